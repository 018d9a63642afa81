/*
 * Helpers shared by the registration forms: building captions, lookup buttons and page layouts,
 * running table lookups through TF_ConsultaQuery, copying row values into TValidaCampos, running
 * its save rules one at a time and writing a record. A save sets one input of the TValidaCampos
 * and then runs its rule through RegraSalvar, which reads StatusErro only after the rule returns,
 * so each input has to be set before its own rule. A refused write leaves the dataset in edit so
 * the form stays usable.
 */
#include "entry/ui/Formulario.h"

#include "base/AlreadyReported.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "db/DataModule1.h"
#include "db/DbError.h"
#include "entry/ConsultasCadastro.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"
#include "shell/ui/TF_ConsultaQuery.h"
#include "validation/TValidaCampos.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

using db::ClientDataset;

// Text with no " | " is used whole for both tips: "Código | Informe o código" gives the tool tip
// "Código".
void defineDica(QWidget* w, const QString& dica)
{
    w->setToolTip(dica.section(QStringLiteral(" | "), 0, 0));
    w->setStatusTip(dica);
}

QToolButton* botaoConsulta(QWidget* pai, const char* nome)
{
    auto* b = named<QToolButton>(pai, nome);
    b->setIcon(b->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setToolTip(QStringLiteral("Consulta Tabela"));
    // Out of the focus chain the button is skipped by Tab and by the Enter navigation; it is
    // reached by the mouse or F2.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

GradeFormulario::GradeFormulario(QWidget* pagina)
    : grade(new QGridLayout)
    , m_pagina(pagina)
{}

// Needs at least one control, since the caption's buddy is the first of them.
void GradeFormulario::adiciona(const QString& legenda, std::initializer_list<QWidget*> controles)
{
    auto* l = new QLabel(legenda, m_pagina);
    l->setBuddy(*controles.begin());
    grade->addWidget(l, linha, 0, Qt::AlignRight);
    auto* h = new QHBoxLayout;
    for (QWidget* w : controles)
        h->addWidget(w);
    h->addStretch();
    // The post-increment moves the next adiciona to a new row; setting linha before a call places
    // that row elsewhere.
    grade->addLayout(h, linha++, 1);
}

std::pair<QPushButton*, QPushButton*> montaPagina(QWidget* pagina, QLayout* campos, QWidget* abaixo,
                                                  const char* nomeSalvar,
                                                  const QString& textoSalvar)
{
    auto* salvar = named<QPushButton>(pagina, nomeSalvar);
    salvar->setText(textoSalvar);
    salvar->setToolTip(QStringLiteral("Salva Alterações"));
    auto* cancelar = named<QPushButton>(pagina, "Cancelar");
    cancelar->setText(QStringLiteral("&Cancelar"));
    cancelar->setToolTip(QStringLiteral("Cancela Alterações"));
    // Without auto-default neither button turns into the default one when it takes the focus.
    for (QPushButton* b : {salvar, cancelar})
        b->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(salvar);
    botoes->addWidget(cancelar);
    // Constructed with the page as parent, this becomes the page's layout, so the page must not
    // have one yet.
    auto* paginaLayout = new QVBoxLayout(pagina);
    paginaLayout->setContentsMargins(24, 18, 24, 18);
    paginaLayout->addLayout(campos);
    if (abaixo)
        paginaLayout->addWidget(abaixo);
    // The stretch pushes the buttons to the bottom of the page.
    paginaLayout->addStretch();
    paginaLayout->addLayout(botoes);
    return {salvar, cancelar};
}

QDate dataDe(const QVariant& valor)
{
    if (valor.isNull())
        return QDate();
    return valor.typeId() == QMetaType::QDate ? valor.toDate() : valor.toDateTime().date();
}

Consulta consultaFontes()
{
    Consulta fontes(QStringLiteral("Consulta Tabela da DORV600"), CONSULTA_FONTES,
                    QStringLiteral("COD_FONTE"), QStringLiteral("DESC_FONTE"));
    // Setting chaveNumerica makes the lookup search the code as a number.
    fontes.chaveNumerica = QStringLiteral("COD_FONTE");
    return fontes;
}

Consulta consultaOperadoras()
{
    return {QStringLiteral("Consulta Tabela da DORV900"), CONSULTA_OPERADORAS,
            QStringLiteral("CO_OPERADO"), QStringLiteral("NO_RAZAO")};
}

// Every key, including an empty chave3, is copied over whatever the window held; exec() returns
// only when the window closes.
void executaConsulta(TF_ConsultaQuery& consulta, const Consulta& definicao)
{
    consulta.setWindowTitle(definicao.titulo);
    consulta.defineComando(definicao.comando);
    consulta.Chave1 = definicao.chave1;
    consulta.Chave2 = definicao.chave2;
    consulta.Chave3 = definicao.chave3;
    consulta.ChaveNumerica = definicao.chaveNumerica;
    consulta.TemWhere = definicao.temWhere;
    consulta.exec();
}

void consultaCodigo(TDataModule1& dados, UserInteraction& user, QWidget* pai,
                    const Consulta& definicao, const QString& coluna, QLineEdit* campo)
{
    guard(user, [&] {
        TF_ConsultaQuery consulta(dados.SQLConn, user, pai);
        executaConsulta(consulta, definicao);
        const QVariant codigo = consulta.valorCampo(coluna);
        // A null value means nothing was chosen, and the field keeps its text.
        if (!codigo.isNull())
            campo->setText(codigo.toString().trimmed());
    });
    // Outside the guard, so the focus returns to the field even after a failure.
    FocoSeguro(campo);
}

void consultaMotivoAlta(TDataModule1& dados, UserInteraction& user, QWidget* pai,
                        QLineEdit* Cod_Alta)
{
    // The description is the first key and the code the second, but the value written back is
    // COD_ALTA.
    consultaCodigo(dados, user, pai,
                   {QStringLiteral("Consulta Tabela da DORV700"), CONSULTA_MOTIVOS_ALTA,
                    QStringLiteral("DESC_ALTA"), QStringLiteral("COD_ALTA")},
                   QStringLiteral("COD_ALTA"), Cod_Alta);
}

bool RegraSalvar::operator()(const std::function<void()>& executa, QWidget* foco) const
{
    // Only STATUS_FALHOU counts as a failure; any other status after the rule lets the save go on.
    executa();
    if (m_valida.StatusErro != STATUS_FALHOU)
        return true;
    m_user.information(m_valida.Erro);
    FocoSeguro(foco);
    return false;
}

// A null or invalid date gives an empty string rather than a malformed ddMMyyyy.
QString dataDaLinha(const ClientDataset& ds, const char* campo)
{
    const QDate d = dataDe(ds.value(QLatin1String(campo)));
    return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QString();
}

void lePeriodoInternacao(TValidaCampos& valida, const ClientDataset& ds)
{
    valida.Pront = ds.texto(QStringLiteral("PRONT"));
    valida.Id_Internacao = ds.texto(QStringLiteral("ID_INTERNACAO"));
    valida.Proc = ds.texto(QStringLiteral("PROC_REA"));
    // Only the source of payment is trimmed.
    valida.FonteRemu = ds.texto(QStringLiteral("FONTE_REMU")).trimmed();
    valida.Modalidade = ds.texto(QStringLiteral("CO_MODALIDADE"));
    valida.DtInt = dataDaLinha(ds, "DT_INT");
    valida.DtSai = dataDaLinha(ds, "DT_SAI");
}

void leDocumentosNascidos(TValidaCampos& valida, const ClientDataset& ds)
{
    valida.DocDN1 = ds.texto(QStringLiteral("DOC_DN1"));
    valida.DocDN2 = ds.texto(QStringLiteral("DOC_DN2"));
    valida.DocDN3 = ds.texto(QStringLiteral("DOC_DN3"));
    valida.DocDN4 = ds.texto(QStringLiteral("DOC_DN4"));
    valida.DocDN5 = ds.texto(QStringLiteral("DOC_DN5"));
}

// The checks stop at the first failure, so a later field is never checked while an earlier one is
// wrong.
bool confereDadosDoPaciente(const RegraSalvar& regra, TValidaCampos& valida,
                            const CamposPaciente& campos, const QString& dtNasc,
                            const QString& sexo)
{
    valida.DtNasc = dtNasc;
    if (!regra([&] { valida.ValidaDtNasc(); }, campos.Dt_Nasc))
        return false;
    valida.Logradoro = campos.Logradoro->text();
    if (!regra([&] { valida.ValidaLogradoro(); }, campos.Logradoro))
        return false;
    valida.CodigoMunic = campos.codmun->text();
    if (!regra([&] { valida.ValidaCodigoMunic(MODO_ORV01); }, campos.codmun))
        return false;
    // Uf is set before ValidaCep because the postcode is checked against the state.
    valida.Uf = campos.uf->text();
    valida.Cep = campos.Cep->text();
    if (!regra([&] { valida.ValidaCep(); }, campos.Cep))
        return false;
    valida.Sexo = sexo;
    if (!regra([&] { valida.ValidaSexo(); }, campos.Sexo))
        return false;
    valida.Kav = campos.kav->text();
    return regra([&] { valida.ValidaKav(); }, campos.kav);
}

bool gravaOuContinuaEditando(TDataModule1& dados, UserInteraction& user, ClientDataset& ds,
                             const QString& naoGravado)
{
    try {
        dados.GravaRegistro(ds);
        return true;
    } catch (const db::DbError& e) {
        // An error already shown to the user is not shown a second time.
        if (!dynamic_cast<const AlreadyReported*>(&e))
            user.information(naoGravado
                             + QStringLiteral(": o banco de dados recusou a gravação.\rVerifique "
                                              "os dados e salve de novo, ou cancele.\r\rDetalhe: ")
                             + e.text());
        // Only a dataset that left edit or insert is put back in edit, so a new record stays an
        // insertion.
        if (ds.estado() != ClientDataset::Estado::Edicao
            && ds.estado() != ClientDataset::Estado::Insercao)
            dados.EditaRegistro(ds);
        return false;
    }
}
