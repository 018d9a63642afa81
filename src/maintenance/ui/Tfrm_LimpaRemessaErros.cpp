/*
 * A dialog that reads one competence month from a masked field and passes it, with the data
 * module's connection, to maintenance::ExecutaRemocao. The constructor builds a title panel, a
 * body holding the labelled field, and a row with the Excluir and Sair buttons. BitBtn1Click does
 * the work, and what it does next depends on the ResultadoRemocao it gets back. showEvent puts the
 * cursor in the field each time the dialog opens.
 */
#include "maintenance/ui/Tfrm_LimpaRemessaErros.h"

#include "db/DataModule1.h"
#include "maintenance/RemocaoCompetencia.h"
#include "maintenance/ui/CampoArquivo.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tfrm_LimpaRemessaErros::Tfrm_LimpaRemessaErros(TDataModule1& dados, UserInteraction& user,
                                               QWidget* parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_user(user)
{
    setObjectName(QStringLiteral("frm_LimpaRemessaErros"));
    setWindowTitle(QStringLiteral("Remove  Atendimentos "));
    QWidget* titulo = criaPainelTitulo(
        this, "Panel1", QStringLiteral("REMOVE REGISTROS DE ATENDIMENTO IMPORTADOS "));

    auto* corpo = named<QWidget>(this, "Panel2");
    auto* rotulo = named<QLabel>(corpo, "Label1");
    rotulo->setText(QStringLiteral("&Competência"));
    MaskEdit1 = named<QLineEdit>(corpo, "MaskEdit1");
    // Each digit may stay blank; the checks of the removal judge what was typed.
    MaskEdit1->setInputMask(QStringLiteral("00/0000; "));
    MaskEdit1->setFixedWidth(90);
    // The buddy link lets the "&C" mnemonic on the label move focus to the field.
    rotulo->setBuddy(MaskEdit1);
    auto* campo = new QHBoxLayout(corpo);
    campo->addStretch();
    campo->addWidget(rotulo);
    campo->addWidget(MaskEdit1);
    campo->addStretch();

    auto* botoes = named<QWidget>(this, "Panel3");
    marcaPainel(botoes);
    BitBtn1 = named<QPushButton>(botoes, "BitBtn1");
    BitBtn1->setText(QStringLiteral("Excluir"));
    BitBtn2 = named<QPushButton>(botoes, "BitBtn2");
    BitBtn2->setText(QStringLiteral("Sair"));
    auto* linha = new QHBoxLayout(botoes);
    linha->addStretch();
    linha->addWidget(BitBtn1);
    linha->addWidget(BitBtn2);
    empilhaPaineis(this, titulo, corpo, botoes);
    botoesPorTeclado({BitBtn1, BitBtn2});
    resize(600, 240);

    // Enter in the field goes to "Excluir"; a second Enter presses it.
    connect(MaskEdit1, &QLineEdit::returnPressed, this, [this] { BitBtn1->setFocus(); });
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_LimpaRemessaErros::BitBtn1Click);
    // Sair rejects the dialog, so a modal exec() returns Rejected.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_LimpaRemessaErros::showEvent(QShowEvent* event)
{
    cobreAreaDeTrabalho(this);
    QDialog::showEvent(event);
    // Focus is set after the base class has handled the show, so typing starts in the field every
    // time the dialog appears.
    MaskEdit1->setFocus();
}

void Tfrm_LimpaRemessaErros::BitBtn1Click()
{
    // displayText keeps the mask's blanks and the slash, so CompetenciaDoCampo receives the field
    // in its full shape even when typing is incomplete.
    const QString competencia = maintenance::CompetenciaDoCampo(MaskEdit1->displayText());
    switch (maintenance::ExecutaRemocao(m_user, m_dados.SQLConn, competencia)) {
    // Only a completed removal clears the field so that another month can be typed. An invalid or
    // failed attempt keeps the text for correction. Focus returns to the field in every case.
    case maintenance::ResultadoRemocao::Removida:
        MaskEdit1->clear();
        MaskEdit1->setFocus();
        break;
    case maintenance::ResultadoRemocao::Invalida:
    case maintenance::ResultadoRemocao::Falhou:
        MaskEdit1->setFocus();
        break;
    }
}
