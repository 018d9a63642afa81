/*
 * Builds a read-only help dialog and the two texts it shows. The constructor stacks a clickable
 * title panel, a fixed-width memo holding the given text and a "Fechar" button that accepts the
 * dialog. A mouse release on the title panel or any of its children toggles the window between
 * maximised and normal. The two factory functions pair an object name and a caption with one of
 * the two texts. The layout text takes its record descriptions, widths and field positions from
 * the remittance layout tables; the export file layouts and the version history are fixed text.
 */
#include "shell/ui/TfrmAjuda.h"

#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"
#include "validation/ConstantesRemessa.h"
#include "validation/LayoutRemessa.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

TfrmAjuda::TfrmAjuda(const char* nomeJanela, const QString& titulo, const QString& texto,
                     QWidget* parent)
    : QDialog(parent)
{
    // The object name comes from the caller, so each help window built by a factory keeps its own
    // name even though both share this class.
    setObjectName(QLatin1String(nomeJanela));
    setWindowTitle(titulo);
    Panel1 = criaPainelTitulo(this, "Panel1", titulo);
    Panel1->setCursor(Qt::PointingHandCursor);
    Panel1->setToolTip(QStringLiteral("Clique para maximizar ou restaurar a janela"));
    // The filter goes on the panel and on every child it has at this point, so a click that lands
    // on the caption label also toggles the window; children added later are not covered.
    Panel1->installEventFilter(this);
    for (QObject* filho : Panel1->children())
        filho->installEventFilter(this);

    Memo1 = named<QPlainTextEdit>(this, "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A monospace font with the TypeWriter hint, together with NoWrap, keeps the column tables of
    // the layout text aligned, since their spacing assumes fixed-width characters.
    QFont fixa(QStringLiteral("Monospace"));
    fixa.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(fixa);
    Memo1->setPlainText(texto);

    auto* Panel2 = named<QWidget>(this, "Panel2");
    marcaPainel(Panel2);
    Fechar = named<QPushButton>(Panel2, "Fechar");
    Fechar->setText(QStringLiteral("Fechar"));
    auto* botoes = new QHBoxLayout(Panel2);
    botoes->addStretch();
    botoes->addWidget(Fechar);

    empilhaPaineis(this, Panel1, Memo1, Panel2);
    resize(860, 600);
    // Fechar accepts the dialog, so a caller running exec() sees QDialog::Accepted.
    connect(Fechar, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmAjuda::Panel1Click()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

bool TfrmAjuda::eventFilter(QObject* objeto, QEvent* event)
{
    // Every mouse release reaching a filtered object toggles the window, whatever the button.
    // Returning true stops the release from reaching the panel's children.
    if (event->type() == QEvent::MouseButtonRelease) {
        Panel1Click();
        return true;
    }
    return QDialog::eventFilter(objeto, event);
}

TfrmAjuda* TfrmAjuda::criaLayoutORV(QWidget* parent)
{
    // Returns a new dialog owned by parent through Qt's parent-child tree; the caller decides how
    // to show it.
    return new TfrmAjuda("frm_layoutORV", QStringLiteral("Lay-Out dos Arquivos"), textoLayout(),
                         parent);
}

TfrmAjuda* TfrmAjuda::criaAlteracoesSistema(QWidget* parent)
{
    return new TfrmAjuda("frm_Alteracoes_sistema", QStringLiteral("Ultimas Alterações"),
                         textoAlteracoes(), parent);
}

// Builds the text in pieces. Each arg call is applied to its own piece before that piece is
// appended, so a placeholder number in one piece cannot be filled by an arg meant for another.
QString TfrmAjuda::textoLayout()
{
    // The layouts of the remittance file come from their tables (validation/LayoutRemessa.h);
    // the version field shows the layout this program writes.
    const remittance::CamposDetalhe& atual =
        remittance::LayoutDetalhe(remittance::NIVEL_LAYOUT_ATUAL);
    const remittance::CamposDetalhe& anterior =
        remittance::LayoutDetalhe(remittance::NIVEL_LAYOUT_103);
    // The same field is looked up in both layouts, so the note on the older layout can state the
    // field's width there and its start in the current layout.
    const CampoFixo& fonte = atual[remittance::detalhe::TP_FREMU];
    const CampoFixo& fonteAnterior = anterior[remittance::detalhe::TP_FREMU];
    QString texto = QStringLiteral(
        "ARQUIVO DE REMESSA (ORV)\n"
        "========================\n"
        "\n"
        "Nome do arquivo: TREG + ANO + MÊS + \".RVA\" (17 caracteres).\n"
        "  Exemplo: estabelecimento 1234567, dezembro de 2013 -> 1234567201312.RVA\n"
        "  O arquivo é compactado em TREG + ANO + MÊS + \".ZIP\", protegido por senha.\n"
        "Texto no código de página Windows Latin-1 (cp1252); cada linha termina com CR LF,\n"
        "inclusive a última. O primeiro caractere de cada linha é o tipo do registro.\n"
        "\n"
        "Tipos de registro:\n"
        "  1 - Cabeçalho (sempre a primeira linha)\n"
        "  2 - Atendimento individualizado - internação\n"
        "  3 - Sem movimento (somente em arquivo sem movimento)\n"
        "  4 - Atendimento individualizado - ambulatorial\n"
        "  5 - Atendimento ambulatorial consolidado\n"
        "\n"
        "Arquivo sem movimento: apenas o cabeçalho e uma linha com o caractere \"3\".\n"
        "\n"
        "REGISTRO 1 - CABEÇALHO\n"
        "Campo           Posição Tamanho Conteúdo\n");
    // The header lines are joined first, and arg then fills the lowest-numbered placeholder in the
    // joined text with VERSAO_LAYOUT; with no placeholder there, Qt leaves the text unchanged and
    // prints a warning.
    texto += DescreveLayout(remittance::LayoutCabecalho(), false, QStringLiteral("12/13"))
                 .join(QLatin1Char('\n'))
                 .arg(remittance::VERSAO_LAYOUT);
    // The %1 in the detail heading is the total width of a current detail line, taken from
    // LarguraLinha.
    texto += QStringLiteral("\n"
                            "\n"
                            "REGISTROS 2, 4 E 5 - DETALHE (%1 caracteres)\n"
                            "A = texto alinhado à esquerda, completado com brancos\n"
                            "Z = número completado com zeros à esquerda\n"
                            "D = data ddmmaaaa     M = data mmaaaa\n"
                            "Campo           Posição Tamanho Tipo Conteúdo\n")
                 .arg(LarguraLinha(atual));
    // The detail fields get the extra type column, which the header table above does not have.
    texto += DescreveLayout(atual, true).join(QLatin1Char('\n'));
    // %1 is the width of TP_FREMU in layout 1.0.3, %2 the start of TP_FREMU in the current layout,
    // and %3 the total width of a 1.0.3 detail line. Changing either layout table updates these
    // numbers without touching the text.
    texto +=
        QStringLiteral(
            "\n"
            "No registro 5 (consolidado) são preenchidos somente PROC_REA, TP_FREMU, REG_RSO,\n"
            "DT_CMPT (competência MMAAAA) e QTD_ATENDIMENTO; NU_NASC e NU_DN1 a NU_DN5 vão com\n"
            "zeros e os demais campos em branco.\n"
            "\n"
            "LAYOUT ANTERIOR (VERSÃO 1.0.3) - AINDA ACEITO NA IMPORTAÇÃO\n"
            "No layout 1.0.3 o campo TP_FREMU tem %1 posição (%2) e todos os campos seguintes\n"
            "começam uma posição antes; as linhas de detalhe têm %3 caracteres.\n"
            "Arquivos com versão anterior à 1.0.3 são recusados pela importação.\n"
            "\n"
            "\n")
            .arg(fonteAnterior.largura)
            .arg(fonte.inicio)
            .arg(LarguraLinha(anterior));
    // The export file tables are written out by hand rather than read from a layout table, so a
    // change to those files needs a matching edit here.
    texto += QStringLiteral(
        "ARQUIVOS TEXTO DE EXPORTAÇÃO (Manutenção / Exportação)\n"
        "======================================================\n"
        "Cada linha termina com CR LF; texto alinhado à esquerda, completado com brancos.\n"
        "\n"
        "ORVA01Pacientes.txt - um paciente por linha (159 caracteres)\n"
        "Campo       Início Tamanho\n"
        "PRONT            1      12  prontuário\n"
        "KAV             13      15  cartão nacional de saúde\n"
        "NOME            28      60  nome\n"
        "DT_NASC         88      10  data de nascimento dd/mm/aaaa\n"
        "SEXO            98       1  M, F ou I\n"
        "LOGR            99      25  logradouro\n"
        "NUMERO         124       5  número\n"
        "COMPL          129      15  complemento\n"
        "COD_MUNIC      144       6  município\n"
        "UF             150       2  UF\n"
        "CEP            152       8  CEP\n"
        "\n"
        "ORVA01AtendInd.txt - um atendimento individualizado por linha (248 caracteres)\n"
        "Campo       Início Tamanho\n"
        "PRONT            1      12  prontuário\n"
        "DT_INT          13      10  data da internação/atendimento dd/mm/aaaa\n"
        "DT_SAI          23      10  data da alta dd/mm/aaaa\n"
        "TIPO_ALTA       33       2  motivo da alta\n"
        "DIAG_PRI        35       4  diagnóstico principal\n"
        "DIAG_SEC        39       4  diagnóstico secundário\n"
        "FONTE_REMU      43       2  fonte de remuneração\n"
        "PROC_REA        45      10  procedimento\n"
        "DESC_PROCE      55      40  descrição do procedimento\n"
        "REG_OPS         95       6  registro da operadora\n"
        "CNPJ_OPS       101      14  CNPJ da operadora\n"
        "COD_BEN        115      30  código do beneficiário\n"
        "DOC_OBITO      145      11  declaração de óbito\n"
        "DIAS_UTI       156       3  diárias de UTI\n"
        "COMPT          159       6  competência MMAAAA\n"
        "NUM_NASC       165       1  número de nascidos\n"
        "DOC_DN1 a 5    166   5x 11  declarações de nascido vivo\n"
        "NU_QUANTIDADE  221       6  quantidade\n"
        "CO_MODALIDADE  227       2  \"01\" ou \"02\"\n"
        "NU_VONN        229      20  número da guia VONN\n"
        "\n"
        "ORVA01AtendCons.txt - um atendimento consolidado por linha (30 caracteres)\n"
        "Campo            Início Tamanho\n"
        "CO_PROCEDIMENTO       1      10  procedimento\n"
        "DT_COMPETENCIA       11       6  competência MMAAAA\n"
        "NU_QUANTIDADE        17       6  quantidade\n"
        "FONTE_REMU           23       2  fonte de remuneração\n"
        "REG_OPS              25       6  registro da operadora\n");
    return texto;
}

QString TfrmAjuda::textoAlteracoes()
{
    // Plain fixed text with the newest entry first; nothing in it is computed.
    return QStringLiteral(
        "VERSÃO 1.0.4.5 - 15/05/2015\n"
        "  - Fonte de remuneração 12 (KORDAN) incluída na tabela de fontes.\n"
        "  - Relatório Paciente-Dia com o total de dias de internação por competência.\n"
        "  - Listagem de atendimentos consolidados duplicados ao iniciar o sistema.\n"
        "\n"
        "VERSÃO 1.0.4.4\n"
        "  - Consulta das remessas geradas e recebidas com estatística e protocolo em PDF.\n"
        "  - Cópia de segurança automática do banco de dados após cada exportação.\n"
        "\n"
        "VERSÃO 1.0.4.3\n"
        "  - Fontes de remuneração 10 e 11 e tabela de adesão a programas (TREG Adesão).\n"
        "  - Campo de fonte de remuneração com duas posições no arquivo de remessa.\n"
        "\n"
        "VERSÃO 1.0.4.2\n"
        "  - Número da guia VONN no atendimento individualizado e no arquivo de remessa.\n"
        "  - Arquivo AGR com os atendimentos de agravos de notificação.\n"
        "\n"
        "VERSÃO 1.0.4.1\n"
        "  - Fonte de remuneração e operadora no atendimento consolidado.\n"
        "  - Competências anteriores a 07/2012 sem fonte de remuneração no consolidado.\n"
        "\n"
        "VERSÃO 1.0.4.0\n"
        "  - Novo layout do arquivo de remessa (1.0.4); o layout 1.0.3 continua aceito na\n"
        "    importação.\n"
        "\n"
        "VERSÃO 1.0.3.0\n"
        "  - Importação e exportação de pacientes e atendimentos em arquivos texto.\n"
        "  - Importação das internações do antigo sistema ORV01.\n"
        "\n"
        "VERSÃO 1.0.2.0\n"
        "  - Atendimento ambulatorial consolidado.\n"
        "  - Atualização das tabelas de procedimentos, operadoras, CID e municípios.\n"
        "\n"
        "VERSÃO 1.0.1.0\n"
        "  - Backup e restauração do banco de dados.\n"
        "  - Remoção de todos os atendimentos de uma competência.\n"
        "\n"
        "VERSÃO 1.0.0.1\n"
        "  - Primeira versão: cadastro do estabelecimento, de pacientes e de atendimentos\n"
        "    individualizados e geração do arquivo de remessa mensal.\n");
}
