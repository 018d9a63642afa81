/*
 * Drives a window the way a clerk would. SetUp builds the upgraded database, connects the shared
 * data module, routes its boxes to `user` and captures previewed reports. Every step (digita,
 * escreve, tecla, clica) sends real key or click events and then calls assenta, which processes
 * pending events and makes the screen active again once a modal window has closed. Lookup dialogs
 * are met by polling timers set up by naProximaJanela. TearDown removes the timers and the window
 * before it closes the datasets and the connection, then hands over to the base class.
 */
#include "support/TelaTeste.h"

#include "reports/Preview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <stdexcept>

void TelaTeste::SetUp()
{
    BancoTeste::SetUp();
    // Uses the default atualizado, so the schema is upgraded before the data module connects.
    criaBanco();
    dados.SQLConn.abre(parametros());
    dados.setInteracao(user);
    // The hook captures this; TearDown clears it so that no later preview pushes into this
    // fixture's vector.
    reports::setPreviewHook([this](const reports::ReportDef& r) { relatorios.push_back(r); });
}

void TelaTeste::TearDown()
{
    // QPointer reads null for timers that already removed themselves with deleteLater, and
    // deleting null does nothing.
    for (const QPointer<QTimer>& t : m_esperas)
        delete t.data();
    m_esperas.clear();
    // The window goes before the datasets and the connection close, while what it uses is still
    // open.
    delete m_janela.data();
    reports::setPreviewHook({});
    for (db::ClientDataset* ds : dados.datasets())
        ds->fecha();
    dados.SQLConn.fecha();
    BancoTeste::TearDown();
}

void TelaTeste::mostra(QWidget* janela)
{
    // A window already shown is replaced and deleted.
    delete m_janela.data();
    m_janela = janela;
    janela->show();
    janela->activateWindow();
    // Waits up to 2000 ms; a failure is recorded, but the test goes on.
    if (!QTest::qWaitForWindowActive(janela, 2000))
        ADD_FAILURE() << "the window did not become active";
    assenta();
}

void TelaTeste::assenta() const
{
    // Lets whatever a key or click posted run before the next step looks at the screen.
    QCoreApplication::processEvents();
    // A modal window that closed leaves no window active on this platform: the screen
    // takes the keys again, as on the desktop.
    if (!QApplication::activeModalWidget() && m_janela && m_janela->isVisible()
        && !m_janela->isActiveWindow()) {
        m_janela->activateWindow();
        if (!QTest::qWaitForWindowActive(m_janela, 2000))
            ADD_FAILURE() << "the window did not become active again";
    }
}

QWidget* TelaTeste::procura(const QString& nome) const
{
    // The modal window is searched first, so a name found in both windows resolves to the dialog.
    for (QWidget* raiz : {QApplication::activeModalWidget(), m_janela.data()}) {
        if (!raiz)
            continue;
        if (raiz->objectName() == nome)
            return raiz;
        if (auto* w = raiz->findChild<QWidget*>(nome))
            return w;
    }
    return nullptr;
}

void TelaTeste::falta(const QString& nome) const
{
    ADD_FAILURE() << "no control named " << nome.toStdString();
    // The throw leaves the test body, so the steps after a missing control do not run on a null
    // pointer.
    throw std::runtime_error("missing control " + nome.toStdString());
}

void TelaTeste::digita(const QString& nome, const QString& texto)
{
    QWidget* c = controle(nome);
    // A mouse reason, as a click would give, so the control's focus handling runs as it does on
    // the desktop.
    c->setFocus(Qt::MouseFocusReason);
    assenta();
    // Text is selected only if the control really took the focus, so that typing replaces the text
    // rather than adding to it.
    if (auto* campo = qobject_cast<QLineEdit*>(c); campo && QApplication::focusWidget() == c)
        campo->selectAll();
    // A list searches its items by the letters typed within the keyboard interval: the
    // clerk's choice starts a search of its own.
    if (qobject_cast<QComboBox*>(c))
        QTest::qWait(QApplication::keyboardInputInterval() + 20);
    if (texto.isEmpty())
        tecla(Qt::Key_Delete); // the selection goes
    else
        escreve(texto);
}

void TelaTeste::escreve(const QString& texto)
{
    for (const QChar c : texto) {
        // The focus is read again for each character, since a key such as Return can move it;
        // typing stops when no control has it.
        QWidget* w = QApplication::focusWidget();
        if (!w)
            break;
        // ASCII characters go through keyClick; any other character is sent as Key_unknown
        // carrying its text.
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, char(c.unicode()));
        } else { // an accented letter: a key that types it
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        assenta();
    }
}

void TelaTeste::tecla(Qt::Key k, Qt::KeyboardModifiers modificadores, int vezes)
{
    for (int i = 0; i < vezes; ++i) {
        // Read again on each repetition, because every key may move the focus.
        QWidget* w = QApplication::focusWidget();
        if (!w) {
            ADD_FAILURE() << "no control has the focus";
            return;
        }
        QTest::keyClick(w, k, modificadores);
        assenta();
    }
}

void TelaTeste::clica(const QString& nome)
{
    auto* botao = controle<QAbstractButton>(nome);
    // Only buttons that take the focus on a click get it, as under the mouse.
    if (botao->focusPolicy() & Qt::ClickFocus)
        botao->setFocus(Qt::MouseFocusReason);
    assenta();
    botao->click();
    assenta();
}

QString TelaTeste::foco() const
{
    assenta();
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

QStringList TelaTeste::mensagens()
{
    const QStringList t = user.textos();
    // Cleared so that the next call returns only the boxes raised after this one.
    user.mensagens.clear();
    return t;
}

void TelaTeste::naProximaJanela(std::function<void(QDialog&)> acao)
{
    // The timer has no parent; m_esperas keeps track of it so TearDown can delete it. It polls
    // every 5 ms.
    auto* espera = new QTimer;
    espera->setInterval(5);
    m_esperas.push_back(espera);
    QObject::connect(espera, &QTimer::timeout, espera, [this, espera, acao = std::move(acao)] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Ticks are ignored while there is no dialog, or while the modal widget is the screen
        // itself or is not yet visible.
        if (!d || d == m_janela || !d->isVisible())
            return;
        // Stopped before the action, so that an event loop run inside the action cannot fire this
        // handler again.
        espera->stop();
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d, 2000))
            ADD_FAILURE() << "the modal window did not become active";
        acao(*d);
        if (d->isVisible())
            d->reject();
        // deleteLater rather than delete, because this code runs inside the timer's own signal;
        // its QPointer later reads null.
        espera->deleteLater();
    });
    espera->start();
}

void TelaTeste::fotografa(const QString& nome) const
{
    const QString pasta = qEnvironmentVariable("ORVA01_TELAS");
    // Does nothing unless ORVA01_TELAS is set.
    if (pasta.isEmpty())
        return;
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        w = m_janela;
    if (w)
        w->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
}
