/*
 * Lays out labelled path fields on grid rows and changes what Enter does in a window: in a field
 * it acts as Tab and moves the focus, on a focused button it clicks that button. Buttons also lose
 * their default role, so Enter typed in a field presses none of them.
 */
#include "maintenance/ui/CampoArquivo.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

void adicionaCampoArquivo(QGridLayout* grade, int linha, QWidget* pai, const QString& rotulo,
                          QLineEdit* campo, QToolButton* botao)
{
    auto* label = new QLabel(rotulo, pai);
    label->setBuddy(campo);
    botao->setText(QStringLiteral("..."));
    botao->setToolTip(QStringLiteral("Procura o arquivo"));
    campo->setMinimumWidth(480);
    grade->addWidget(label, linha, 0);
    grade->addWidget(campo, linha, 1);
    grade->addWidget(botao, linha, 2);
    // The field is the connection's context, so the connection goes away with the field.
    QObject::connect(campo, &QLineEdit::returnPressed, campo, [campo] {
        // Enter goes on, as Tab would; it never presses a button by surprise.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(campo, &tab);
    });
}

namespace {

class EnterPressiona : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                // The cast holds only because botoesPorTeclado installs this filter on QPushButton
                // objects alone.
                static_cast<QPushButton*>(objeto)->click();
                return true;
            }
        }
        return QObject::eventFilter(objeto, event);
    }
};

} // namespace

void botoesPorTeclado(const QList<QPushButton*>& botoes)
{
    for (QPushButton* b : botoes) {
        // Left as default or auto-default, a button would be pressed by a QDialog whenever Enter
        // is typed in a field.
        b->setAutoDefault(false);
        b->setDefault(false);
        // The filter's parent is the button, so it is deleted along with it.
        b->installEventFilter(new EnterPressiona(b));
    }
}
