/*
 * A dialog that takes an initial and a final chart number, preset to "0" and "999999999", and
 * previews the patient list for that range when Imprimir is clicked. Both boxes' text goes to
 * RelatorioPacientes as typed, and the build and preview run inside guard with m_user. In either
 * box, Return, Enter and the down arrow move the focus forward and the up arrow moves it back.
 */
#include "reports/ui/Tfrm_chamaRel_Paciente.h"

#include "reports/Preview.h"
#include "reports/RelatorioPacientes.h"
#include "base/Guard.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

Tfrm_chamaRel_Paciente::Tfrm_chamaRel_Paciente(db::Conexao& conexao, UserInteraction& user,
                                               QWidget* parent)
    : QDialog(parent)
    , m_conexao(conexao)
    , m_user(user)
{
    setObjectName(QStringLiteral("frm_chamaRel_Paciente"));
    setWindowTitle(QStringLiteral("Relatórios do Sistema"));

    Panel1 =
        criaPainelTitulo(this, "Panel1", QStringLiteral("                RELATÓRIO DE PACIENTES"));
    // The caption's leading blanks indent it from the left edge.
    Panel1->findChild<QLabel*>()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Panel2 = named<QWidget>(this, "Panel2");
    Label1 = named<QLabel>(Panel2, "Label1");
    Label1->setText(QStringLiteral("Informe o Prontuário"));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    Label2 = named<QLabel>(Panel2, "Label2");
    Label2->setText(QStringLiteral("Inicial"));
    edtPront1 = named<QLineEdit>(Panel2, "edtPront1");
    edtPront1->setText(QStringLiteral("0"));
    edtPront1->setMaxLength(12);
    Label2->setBuddy(edtPront1);
    Label3 = named<QLabel>(Panel2, "Label3");
    Label3->setText(QStringLiteral("Final"));
    edtPront2 = named<QLineEdit>(Panel2, "edtPront2");
    edtPront2->setText(QStringLiteral("999999999"));
    edtPront2->setMaxLength(12);
    Label3->setBuddy(edtPront2);
    auto* grade = new QGridLayout(Panel2);
    grade->setContentsMargins(16, 12, 16, 12);
    grade->addWidget(Label1, 0, 0, 1, 2);
    grade->addWidget(Label2, 1, 0);
    grade->addWidget(edtPront1, 1, 1);
    grade->addWidget(Label3, 2, 0);
    grade->addWidget(edtPront2, 2, 1);
    grade->setColumnStretch(1, 1);

    Panel3 = named<QWidget>(this, "Panel3");
    btnImprimir = named<QPushButton>(Panel3, "btnImprimir");
    btnImprimir->setText(QStringLiteral("Imprimir"));
    btnFechar = named<QPushButton>(Panel3, "btnFechar");
    btnFechar->setText(QStringLiteral("Fechar"));
    btnFechar->setAutoDefault(false);
    auto* botoes = new QHBoxLayout(Panel3);
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnFechar);

    empilhaPaineis(this, Panel1, Panel2, Panel3);
    resize(400, 200);

    // Only the two range boxes get the key handling; the buttons keep the dialog's usual keys.
    for (QLineEdit* e : {edtPront1, edtPront2})
        e->installEventFilter(this);
    connect(btnImprimir, &QPushButton::clicked, this, &Tfrm_chamaRel_Paciente::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_chamaRel_Paciente::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres on the screen's available area after the base show; when screen() is null the window
    // is not moved.
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    edtPront1->setFocus();
    // The first box gets the focus with its text selected, so typing replaces the preset "0".
    edtPront1->selectAll();
}

void Tfrm_chamaRel_Paciente::btnImprimirClick()
{
    guard(m_user, [this] {
        // The texts are passed without checks; an empty or reversed range reaches
        // RelatorioPacientes as it is.
        reports::preview(
            reports::RelatorioPacientes(m_conexao, edtPront1->text(), edtPront2->text()));
    });
}

bool Tfrm_chamaRel_Paciente::eventFilter(QObject* objeto, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        // Consuming these keys keeps them from reaching the dialog, so Return or Enter in a box
        // moves on instead of pressing a button.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (tecla == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    // Every other event and key goes to the base filter.
    return QDialog::eventFilter(objeto, event);
}
