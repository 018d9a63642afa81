/*
 * Builds the export window and runs one export for each click of "  Exporta". The month and year
 * fields exist only for the attendance exports. edtMesChange keeps the month at two digits, the
 * event filter steps both fields with Up and Down, and competencia joins them into the period
 * passed to LinhasExportacao. BitBtn1Click blocks re-entry and runs exporta under guard. exporta
 * checks for duplicated consolidated groups, builds the lines, asks for a path and writes the
 * file. The window is accepted only when exporta returns true.
 */
#include "interchange/ui/TfrmExportaTexto.h"

#include "db/DataModule1.h"
#include "remittance/TransmissaoRemessa.h"
#include "remittance/ui/TFrmConsolidadosDuplicados.h"
#include "remittance/ui/Tfrm_Transmissao.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"
#include "validation/FuncoesCampos.h"

#include <QCoreApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace interchange;

namespace {

// Consolidados breaks out of the switch to share the fallback title, which also covers any value
// the switch does not list.
QString tituloExportacao(ExportacaoTexto tipo)
{
    switch (tipo) {
    case ExportacaoTexto::Pacientes:
        return QStringLiteral("EXPORTA PACIENTES");
    case ExportacaoTexto::Individualizados:
        return QStringLiteral("EXPORTA ATENDIMENTO INDIVIDUALIZADO");
    case ExportacaoTexto::Consolidados:
        break;
    }
    return QStringLiteral("EXPORTA ATENDIMENTO CONSOLIDADO");
}

// Year limits: the range of the year's spin button, the only typed years the arrows go on from,
// and the clamp in competencia.
constexpr int ANO_MINIMO = 2005;
constexpr int ANO_MAXIMO = 30000;

} // namespace

TfrmExportaTexto::TfrmExportaTexto(TDataModule1& dados, UserInteraction& user, ExportacaoTexto tipo,
                                   const CoresSistema& cores, QWidget* parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_user(user)
    , m_tipo(tipo)
    , m_cores(cores)
{
    setWindowTitle(tituloExportacao(tipo));
    setMinimumWidth(460);
    QWidget* titulo = criaPainelTitulo(this, "Panel1", tituloExportacao(tipo));

    auto* corpo = named<QWidget>(this, "Panel2");
    auto* corpoLayout = new QVBoxLayout(corpo);
    // The patients' export has no period: edtMes and the other period fields stay null, which
    // later code tests for.
    if (tipo != ExportacaoTexto::Pacientes) {
        auto* campos = new QHBoxLayout;
        auto* rotuloMes = named<QLabel>(corpo, "Label1");
        rotuloMes->setText(QStringLiteral("&Mês:"));
        edtMes = named<QLineEdit>(corpo, "edtMes");
        edtMes->setMaxLength(3);
        edtMes->setFixedWidth(40);
        edtMes->setToolTip(QStringLiteral("1 a 12; setas para cima e para baixo mudam o mês"));
        rotuloMes->setBuddy(edtMes);
        auto* rotuloAno = named<QLabel>(corpo, "Label2");
        rotuloAno->setText(QStringLiteral("&Ano:"));
        edtAno = named<QLineEdit>(corpo, "edtAno");
        edtAno->setMaxLength(5);
        edtAno->setFixedWidth(64);
        edtAno->setToolTip(
            QStringLiteral("2005 a 30000; setas para cima e para baixo mudam o ano"));
        rotuloAno->setBuddy(edtAno);
        UpDown1 = new UpDownEdit(edtMes, 1, 12, corpo);
        // A third digit is typed over the month (see edtMesChange): no two-digit validator.
        edtMes->setValidator(nullptr);
        UpDown1->setObjectName(QStringLiteral("UpDown1"));
        UpDown2 = new UpDownEdit(edtAno, ANO_MINIMO, ANO_MAXIMO, corpo);
        UpDown2->setObjectName(QStringLiteral("UpDown2"));
        campos->addWidget(rotuloMes);
        campos->addWidget(edtMes);
        campos->addWidget(UpDown1);
        campos->addSpacing(24);
        campos->addWidget(rotuloAno);
        campos->addWidget(edtAno);
        campos->addWidget(UpDown2);
        campos->addStretch();
        corpoLayout->addLayout(campos);
        // The year is set first, and the month slot is connected before the month text is set, so
        // the opening month goes through edtMesChange and is formatted like a typed one.
        const QDate hoje = QDate::currentDate();
        UpDown2->setPosition(hoje.year());
        connect(edtMes, &QLineEdit::textChanged, this, &TfrmExportaTexto::edtMesChange);
        edtMes->setText(QString::number(hoje.month()));
        // A year typed within the limits is where the arrows go on from.
        connect(edtAno, &QLineEdit::textEdited, this, [this](const QString& texto) {
            const int ano = texto.toInt();
            if (ano >= ANO_MINIMO && ano <= ANO_MAXIMO)
                UpDown2->setPosition(ano);
        });
        for (QLineEdit* campo : {edtMes, edtAno})
            campo->installEventFilter(this);
    }
    Animate1 = named<QProgressBar>(corpo, "Animate1");
    Animate1->setRange(0, 0); // moves while the lines are built
    Animate1->setTextVisible(false);
    Animate1->hide();
    corpoLayout->addWidget(Animate1);
    corpoLayout->addStretch();

    auto* botoes = named<QWidget>(this, "Panel3");
    marcaPainel(botoes);
    BitBtn1 = named<QPushButton>(botoes, "BitBtn1");
    BitBtn1->setText(QStringLiteral("  Exporta"));
    BitBtn1->setAutoDefault(true);
    BitBtn1->setDefault(true);
    auto* botoesLayout = new QHBoxLayout(botoes);
    botoesLayout->addStretch();
    botoesLayout->addWidget(BitBtn1);
    empilhaPaineis(this, titulo, corpo, botoes);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmExportaTexto::BitBtn1Click);
    // Only the attendance windows set a tab order and start in the month field, with all of it
    // selected so that typing replaces it.
    if (edtMes) {
        setTabOrder(edtMes, edtAno);
        setTabOrder(edtAno, BitBtn1);
        edtMes->setFocus();
        edtMes->selectAll();
    }
}

void TfrmExportaTexto::edtMesChange()
{
    // The setText below emits textChanged again; m_formatando turns that nested call into a no-op.
    if (m_formatando || !edtMes)
        return;
    m_formatando = true;
    // Two digits always: typing after a month keeps the last two digits when they make a
    // month, else the last one ("01" then "2" is "12"; "01" then "3" is "03").
    QString digitos = ExtraiDigitos(edtMes->text());
    if (digitos.size() > 2)
        digitos = digitos.right(2);
    int mes = digitos.toInt();
    if (mes > 12)
        mes = digitos.right(1).toInt();
    // The digits "00", or no digits at all, give 0, which becomes 1.
    mes = qBound(1, mes, 12);
    UpDown1->setPosition(mes);
    edtMes->setText(CompletaZeros(QString::number(mes), 2));
    edtMes->setCursorPosition(2);
    m_formatando = false;
}

// Up and Down on either field. The month steps and is clamped to 1..12, so "12" plus 1 stays 12.
// The year steps from its typed value, or from the current year when the text is below 2005 or not
// a number, and the result goes to the spin button.
void TfrmExportaTexto::passo(QLineEdit* campo, int delta)
{
    if (campo == edtMes) {
        edtMes->setText(QString::number(qBound(1, edtMes->text().toInt() + delta, 12)));
    } else {
        int ano = edtAno->text().toInt();
        if (ano < ANO_MINIMO)
            ano = QDate::currentDate().year();
        UpDown2->setPosition(ano + delta);
    }
    campo->selectAll();
}

bool TfrmExportaTexto::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    if (campo && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        switch (tecla->key()) {
        case Qt::Key_Up:
            passo(campo, 1);
            return true;
        case Qt::Key_Down:
            passo(campo, -1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter moves to the next field, as everywhere in the program.
            focusNextChild();
            if (auto* proximo = qobject_cast<QLineEdit*>(focusWidget()))
                proximo->selectAll();
            return true;
        default:
            break;
        }
    } else if (campo && evento->type() == QEvent::FocusOut && campo == edtAno) {
        const int ano = edtAno->text().toInt();
        if (ano < ANO_MINIMO || ano > ANO_MAXIMO)
            UpDown2->setPosition(ano);
    }
    return QDialog::eventFilter(objeto, evento);
}

// The period is the month followed by the year: "03" and 1999 give "032005", because the year is
// clamped to 2005..30000. It is empty for the patients' window.
QString TfrmExportaTexto::competencia() const
{
    if (!edtMes)
        return QString();
    const int ano = qBound(ANO_MINIMO, edtAno->text().toInt(), ANO_MAXIMO);
    return CompletaZeros(edtMes->text(), 2) + QString::number(ano);
}

// m_executando stops a second export while processEvents runs inside the first. If guard catches
// an exception, fecha stays false, so a failed export keeps the window open. m_resultado is reset
// so that ultimoResultado describes only this click.
void TfrmExportaTexto::BitBtn1Click()
{
    if (m_executando)
        return;
    m_executando = true;
    BitBtn1->setEnabled(false);
    m_resultado = {};
    bool fecha = false;
    guard(m_user, [&] { fecha = exporta(); });
    Animate1->hide();
    BitBtn1->setEnabled(true);
    m_executando = false;
    if (fecha)
        accept();
}

bool TfrmExportaTexto::exporta()
{
    // The consolidated file waits until no group is duplicated, in any month; the window
    // stays open for another try after the correction.
    if (m_tipo == ExportacaoTexto::Consolidados && remittance::HaConsolidadosDuplicados(m_dados)) {
        m_user.information(MensagemDuplicadosTexto());
        TFrmConsolidadosDuplicados duplicados(m_dados, this);
        aplicaCorFormulario(&duplicados, m_cores.form);
        duplicados.exec();
        m_resultado.duplicados = true;
        return false;
    }

    // The animation moves while the lines are built; it stops before the save dialog.
    Animate1->show();
    // The callback lets the event loop run during the build, which is what animates the busy bar;
    // competencia is empty for patients.
    const QStringList linhas = LinhasExportacao(m_dados.SQLConn, m_tipo, competencia(),
                                                [] { QCoreApplication::processEvents(); });
    Animate1->hide();
    // The count is recorded even when no file is saved.
    m_resultado.registros = int(linhas.size());
    const QString caminho = m_user.escolheArquivoGravacao(
        QStringLiteral("Exportar"), QStringLiteral("*.Txt"), NomeArquivoExportacao(m_tipo));
    // An empty path means the save dialog was cancelled: nothing is written and gravado stays
    // false, yet the window still closes.
    if (!caminho.isEmpty()) {
        GravaArquivoTexto(caminho, linhas); // a failure is told by the error handler
        m_resultado.gravado = true;
        m_resultado.caminho = caminho;
    }
    return true;
}
