/*
 * A dialog that takes a competence, MM/YYYY, in a masked box and previews the patient-day report
 * for it, above a chart of twelve months ending at a given month. mostraAno fills the chart once
 * at construction, ending at the date UltimaCompetenciaInternacao returns (or today when that date
 * is not valid), and again each time the box holds a complete, valid month. Printing refuses an
 * incomplete box with a message and returns the focus to it. Every database read, for the chart or
 * the report, runs inside guard with m_user.
 */
#include "reports/ui/TFrm_Rel_PacienteDia.h"

#include "reports/DozeMeses.h"
#include "reports/Preview.h"
#include "reports/RelatorioPacienteDia.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "shell/ui/GraficoMeses.h"
#include "shell/ui/Named.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFrm_Rel_PacienteDia::TFrm_Rel_PacienteDia(db::Conexao& conexao, UserInteraction& user,
                                           QWidget* parent)
    : QDialog(parent)
    , m_conexao(conexao)
    , m_user(user)
{
    setObjectName(QStringLiteral("Frm_Rel_PacienteDia"));
    setWindowTitle(QStringLiteral("Gerar Relatório de Paciente-Dia"));

    GroupBox1 = named<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(
        QStringLiteral("Preencha a Competência e clique em imprimir para gerar o Relatório"));
    MkeCmpt = named<QLineEdit>(GroupBox1, "MkeCmpt");
    // Digits only, each one optional, so that an incomplete box can be refused with its
    // message.
    MkeCmpt->setInputMask(QStringLiteral("00/0000;_"));
    MkeCmpt->setFixedWidth(90);
    MkeCmpt->setToolTip(QStringLiteral("Mês e ano da competência, MM/AAAA"));
    btnImprimir = named<QPushButton>(GroupBox1, "btnImprimir");
    btnImprimir->setText(QStringLiteral("Imprimir"));
    btnImprimir->setDefault(true);

    auto* linha = new QHBoxLayout(GroupBox1);
    linha->setContentsMargins(16, 16, 16, 16);
    linha->addWidget(MkeCmpt);
    linha->addSpacing(12);
    linha->addWidget(btnImprimir);
    linha->addStretch();
    GrafAno =
        new GraficoMeses(QStringLiteral("Paciente-dia e internações - últimos 12 meses"), this);
    GrafAno->setObjectName(QStringLiteral("GrafAno"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GrafAno, 1);
    resize(720, 440);

    connect(btnImprimir, &QPushButton::clicked, this, &TFrm_Rel_PacienteDia::btnImprimirClick);
    // A complete competence typed moves the year shown to end with it.
    connect(MkeCmpt, &QLineEdit::textChanged, this, [this] {
        // The box text with blanks as spaces is prefixed with day 01 and parsed, e.g. "03/2024"
        // gives 1 March 2024; a box that is incomplete or does not parse leaves the chart as it
        // is.
        const QString caixa = competenciaDigitada();
        const QDate mes =
            QDate::fromString(QStringLiteral("01/") + caixa, QStringLiteral("dd/MM/yyyy"));
        if (reports::CompetenciaPreenchida(caixa) && mes.isValid())
            mostraAno(mes);
    });
    guard(m_user, [this] {
        const QDate ultimo = reports::UltimaCompetenciaInternacao(m_conexao);
        // Falls back to the current date when the returned date is not valid.
        mostraAno(ultimo.isValid() ? ultimo : QDate::currentDate());
    });
}

void TFrm_Rel_PacienteDia::mostraAno(const QDate& ultimo)
{
    guard(m_user, [&] {
        // The three lists grow in step, one entry per month that PacienteDiaDozeMeses returns, so
        // meses, dias.valores and internacoes.valores keep the same length and order.
        GraficoMeses::Serie dias{QStringLiteral("Paciente-dia"), {}, QColor(0x3d, 0xae, 0xe9)};
        GraficoMeses::Serie internacoes{
            QStringLiteral("Internações (escala à direita)"), {}, QColor(0xe9, 0x64, 0x3a)};
        QList<QDate> meses;
        for (const reports::MesPacienteDia& m : reports::PacienteDiaDozeMeses(m_conexao, ultimo)) {
            meses << m.mes;
            dias.valores << m.pacienteDia;
            internacoes.valores << m.internacoes;
        }
        // dias is passed in the first series list with false and internacoes in the second with
        // true, matching the caption that puts internments on the right scale.
        GrafAno->mostra(meses, {dias}, false, {internacoes}, true);
    });
}

void TFrm_Rel_PacienteDia::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres on the screen's available area after the base show; when screen() is null the window
    // is not moved.
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    MkeCmpt->setFocus();
    // Cursor at the start so typing begins with the month digits.
    MkeCmpt->setCursorPosition(0);
}

QString TFrm_Rel_PacienteDia::competenciaDigitada() const
{
    // displayText shows the mask's untyped places as '_'; as spaces they form the string
    // CompetenciaPreenchida and LeFigurasPacienteDia receive, e.g. "03/2___" becomes "03/2   ".
    return MkeCmpt->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
}

void TFrm_Rel_PacienteDia::btnImprimirClick()
{
    const QString caixa = competenciaDigitada();
    if (!reports::CompetenciaPreenchida(caixa)) {
        m_user.information(reports::MensagemCompetenciaIncompleta());
        MkeCmpt->setFocus();
        return;
    }
    guard(m_user, [&] {
        // The figures for the typed competence are read, turned into the report and previewed in
        // one guarded step.
        reports::preview(
            reports::RelatorioPacienteDia(reports::LeFigurasPacienteDia(m_conexao, caixa)));
    });
}
