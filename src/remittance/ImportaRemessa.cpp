/*
 * Imports a monthly remittance file into the database as a single unit: every line is checked and
 * written inside one transaction, and the transaction is committed only if no line failed. executa
 * first checks the file name and the line count, then reads the header to choose the layout and
 * looks up its TREG. After that it walks the lines, and importaLinha sends each consolidated or
 * individual line through its own check and write pair. A check failure marks the file as refused
 * but the loop keeps going, so every error is listed. An exception instead ends the run with a
 * rollback. The EstadoRemessa counters are shared state updated by the writes, and ErroRemessa
 * stays 1 unless the commit succeeds.
 */
#include "remittance/ImportaRemessa.h"

#include "db/DataModule1.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "remittance/ArquivoTexto.h"
#include "remittance/EstatisticaRemessa.h"
#include "remittance/FormatoRemessa.h"
#include "remittance/LeituraRemessa.h"
#include "remittance/Protocolo.h"
#include "remittance/VerificacoesRemessa.h"
#include "shell/Corrida.h"
#include "base/PontoInterrupcao.h"
#include "base/ListagemErros.h"
#include "base/UserInteraction.h"
#include "validation/ErroConversao.h"
#include "validation/FuncoesCampos.h"
#include "validation/LayoutRemessa.h"
#include "validation/TValidaCampos.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace remittance {

namespace {

// The title of the block shown when the header's TREG has no DORV100 row.
const QString TITULO_ESTABELECIMENTO = QStringLiteral("    CADASTRO DE ESTABELECIMENTO DE SAUDE ");
// The closing sentence added to every message of a run that ended without importing.
const QString NAO_IMPORTADO = QStringLiteral("O arquivo não foi importado.");

// A failure that ends the run at a line: what was being done and the cause.
struct FalhaLinha : std::runtime_error
{
    // numero is the 1-based line of the file. gravando is true when the failure came from writing
    // rather than checking, and it picks the wording of the final message.
    FalhaLinha(int numero, bool gravando, const QString& causa)
        : std::runtime_error(causa.toStdString())
        , numero(numero)
        , gravando(gravando)
    {}
    int numero;
    bool gravando;
};

} // namespace

QString MensagemImportado()
{
    return QStringLiteral("O arquivo foi importado com sucesso.");
}

QString MensagemNaoImportado()
{
    return QStringLiteral("O arquivo não foi importado, favor corrigir os erros.");
}

QString MensagemVersaoIncorreta()
{
    return QStringLiteral("Versão Incorreta ");
}

bool NomeArquivoRemessaValido(const QString& caminho)
{
    // TREG (7 digits) + year (4) + month (01-12) + ".RVA".
    static const QRegularExpression nome(QStringLiteral("^[0-9]{7}[0-9]{4}(0[1-9]|1[0-2])\\.RVA$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Only the file name is matched, case-insensitively. For example, "/dados/1234567202405.rva"
    // passes, while a month of "13" or a 12-digit name fails.
    return nome.match(QFileInfo(caminho).fileName()).hasMatch();
}

QString MensagemNomeInvalido(const QString& caminho)
{
    return QStringLiteral("O nome do arquivo %1 não segue o padrão TREG + AAAA + MM + \".RVA\" "
                          "(por exemplo 1234567202405.RVA): o número da remessa e a competência "
                          "são tirados do nome. Renomeie o arquivo e importe de novo.")
               .arg(QFileInfo(caminho).fileName())
           + QLatin1Char('\r') + NAO_IMPORTADO;
}

// The state of one run.
struct ImportaRemessa::Execucao
{
    // The header is copied, so the run does not depend on the caller's optional outliving it.
    Execucao(db::Transaction& t, TValidaCampos& v, const CabecalhoLido& c)
        : transacao(t)
        , valida(v)
        , cabecalho(c)
    {}
    db::Transaction& transacao;
    TValidaCampos& valida;
    CabecalhoLido cabecalho;
    QString treg; // establishment code of the header
    QString linha;
    int numero = 0; // 1-based line number in the file
    // Reset before each line and set by a check that added blocks. arquivoFalhou, once set, stays
    // set for the rest of the run.
    bool linhaFalhou = false;
    bool arquivoFalhou = false;
    QStringList erros;
    // The blocks each line of the file added: the listing shows that line when asked (a
    // line of a refused file is not stored anywhere).
    QList<ListagemErros::Bloco> blocosDasLinhas;

    // Attributes every block added since inicio to the current line. If the line added nothing,
    // nothing is recorded. For example, with 3 entries before and 7 after, the block is {3, 4,
    // line reference}.
    void marcaBlocos(int inicio)
    {
        if (erros.size() > inicio)
            blocosDasLinhas.append(
                {inicio, int(erros.size()) - inicio, ReferenciaErro::linha(numero, linha)});
    }
    // Interleaves the plain stretches of erros with the referenced blocks in order. This relies on
    // marcaBlocos appending ranges in increasing, non-overlapping order. With blocks {0,3} and
    // {5,2} over 9 entries, the output is 0-2 referenced, 3-4 plain, 5-6 referenced, then 7-8
    // plain.
    ListagemErros listagem() const
    {
        ListagemErros l;
        int feito = 0;
        for (const ListagemErros::Bloco& b : blocosDasLinhas) {
            l.adiciona(erros.mid(feito, b.primeira - feito));
            l.adiciona(erros.mid(b.primeira, b.quantas), b.referencia);
            feito = b.primeira + b.quantas;
        }
        l.adiciona(erros.mid(feito));
        return l;
    }
};

ImportaRemessa::ImportaRemessa(TDataModule1& dados, UserInteraction& user, EstadoRemessa& estado)
    : m_dados(dados)
    , m_user(user)
    , m_estado(estado)
{}

ResultadoImportacao ImportaRemessa::executa(const QString& caminho)
{
    ResultadoImportacao resultado;
    // Every early return leaves this at 1. ImportaArquivoRemessa prints the protocol only after it
    // has been reset to 0.
    m_estado.ErroRemessa = 1; // until the file is committed

    // The remittance number and the competence come from the name: a file named otherwise
    // would print a meaningless identifier on the protocol and in the statistics row.
    if (!NomeArquivoRemessaValido(caminho)) {
        m_user.MostraErro(MensagemNomeInvalido(caminho));
        return resultado;
    }

    // The file is counted first, then read one line at a time: a month of any size keeps
    // one line in memory.
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        m_user.MostraErro(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                              .arg(caminho, arquivo.errorString())
                          + QLatin1Char('\r') + NAO_IMPORTADO);
        return resultado;
    }
    // Counting reads the whole file, so the seek back to the start is needed before the reader can
    // see the header.
    const qint64 quantasLinhas = LeitorLinhas::conta(arquivo);
    arquivo.seek(0);
    LeitorLinhas leitor(arquivo);
    // Past the end, the reader yields nothing, and the line becomes an empty string rather than an
    // error.
    auto proximaLinha = [&] { return LinhaRemessa(leitor.proxima().value_or(QString())); };

    // The identifier is the file name without its extension: TREG + YYYY + MM.
    m_estado.NuRemessa = caminho.left(caminho.size() - 4).right(13);
    m_estado.DtCompetencia = m_estado.NuRemessa.mid(7, 6);

    // A header alone, or an empty file, is refused before any transaction is opened.
    if (quantasLinhas < 2) {
        m_user.MostraErro(
            QStringLiteral("O arquivo %1 não tem linhas de atendimento: são necessários o "
                           "cabeçalho e ao menos mais uma linha.")
                .arg(caminho)
            + QLatin1Char('\r') + NAO_IMPORTADO);
        return resultado;
    }

    // Three digits from 103 on; anything else cannot choose a layout.
    const QString primeiraLinha = proximaLinha();
    const std::optional<CabecalhoLido> cabecalho = LeCabecalhoRemessa(primeiraLinha);
    if (!cabecalho) {
        m_user.MostraErro(MensagemVersaoIncorreta());
        return resultado;
    }

    // Everything the import writes, and everything its checks read, goes through this one
    // transaction; leaving without a commit gives it all back.
    db::Transaction transacao(m_dados.SQLConn);
    // The checks run on the transaction, so they see the rows that earlier lines of this file
    // wrote.
    TValidaCampos valida(db::Contexto{&m_dados.SQLConn, &transacao});
    valida.defineUsuario(&m_user);
    // The reference tables are read once for the file; the rows it writes are read back
    // from the transaction.
    CorridaValidacao corrida(valida);
    // Set before the first detail line is loaded, because the layout the lines are read with
    // depends on it.
    valida.VERSAO = cabecalho->versao;
    Execucao e{transacao, valida, *cabecalho};
    e.treg = cabecalho->treg;

    // The count includes the header, but the progress total and the loop do not.
    m_estado.QtRegLidos = int(quantasLinhas);
    const int total = int(quantasLinhas) - 1;
    m_user.progressCaption(QStringLiteral("PROGRESSO DA IMPORTAÇÃO"));
    m_user.progress(0, total);
    int feito = 0;

    try {
        try {
            db::Query q(m_dados.SQLConn,
                        QStringLiteral("select * from DORV100 Where COD_TREG = :treg"), &transacao);
            q.bind(QStringLiteral("treg"), e.treg);
            q.exec();
            // An unknown TREG refuses the file but does not stop the loop, so the lines are still
            // checked and their errors listed. importaLinha skips every write once arquivoFalhou
            // is set only for lines that themselves failed, so passing lines are still written and
            // later rolled back.
            if (!q.next()) {
                e.erros << TITULO_ESTABELECIMENTO
                        << QStringLiteral("    TREG não cadastrado: ") + e.treg
                        << LinhaSeparadora();
                e.numero = 1;
                e.linha = primeiraLinha;
                e.marcaBlocos(0);
                e.arquivoFalhou = true;
            }
        } catch (const db::DbError& erro) {
            throw FalhaLinha(1, false, erro.text());
        }

        for (int i = 1; i < quantasLinhas; ++i) {
            e.numero = i + 1;
            e.linha = proximaLinha();
            const QString tipo = e.linha.left(1);
            // Set before the line is loaded, because loading and valores() read the line type from
            // valida.
            valida.defineTipoLinha(tipo);
            e.linhaFalhou = false;
            // feito remembers how far the bar got, so the catch below can complete it.
            m_user.progress(feito = i, total);
            const int inicio = int(e.erros.size());
            // A line of any other type is neither checked nor written and adds nothing to the
            // listing.
            if (tipo == TIPO_CONSOLIDADO)
                importaLinha(e, &ImportaRemessa::verificaConsolidada,
                             &ImportaRemessa::gravaConsolidada);
            else if (tipo == TIPO_INTERNACAO || tipo == TIPO_AMBULATORIAL)
                importaLinha(e, &ImportaRemessa::verificaIndividual,
                             &ImportaRemessa::gravaIndividual);
            e.marcaBlocos(inicio);
        }
    } catch (const FalhaLinha& falha) {
        // Completes the progress bar before the listing and the message appear.
        if (feito < total)
            m_user.progress(total, total);
        // Nothing of the file may stay: give everything back before telling the user.
        try {
            transacao.rollback();
        } catch (const db::DbError&) {
            // The connection is gone: the server discards the open transaction itself.
        }
        // The listing shows the errors gathered before the failing line, each block still tied to
        // its line.
        if (!e.erros.isEmpty())
            listaErros(m_user, e.listagem());
        const QString causa = QString::fromStdString(falha.what());
        m_user.MostraErro((falha.gravando
                               ? QStringLiteral("Erro ao gravar a linha %1 do arquivo:")
                               : QStringLiteral("Erro ao verificar a linha %1 do arquivo:"))
                              .arg(falha.numero)
                          + QLatin1Char('\r') + causa + QLatin1Char('\r')
                          + QStringLiteral("Nada do arquivo foi gravado. ") + NAO_IMPORTADO);
        resultado.erros = e.erros;
        return resultado;
    }

    resultado.erros = e.erros;
    // Refused for its records: the listing comes before the rollback, and no statistics row is
    // written.
    if (e.arquivoFalhou) {
        listaErros(m_user, e.listagem());
        transacao.rollback();
        m_user.MostraAviso(MensagemNaoImportado());
        return resultado;
    }
    // The statistics row belongs to the import: committed with its rows or not at all, so a
    // crash can never leave the data without it (a re-import counts nothing and would not
    // write it again).
    m_estado.totaliza();
    // A month with no attendances counted writes no statistics row but is still committed.
    if (m_estado.QtRegLidos != 0 && m_estado.QtTotAt != 0) {
        try {
            GravaEstatisticaRemessa(m_dados.SQLConn, m_estado, QStringLiteral("I"),
                                    QDateTime::currentDateTime(), &transacao);
        } catch (const db::DbError& erro) {
            transacao.rollback();
            m_user.MostraErro(QStringLiteral("Erro na importação: a estatística da remessa não "
                                             "pôde ser gravada.\r")
                              + erro.text() + QStringLiteral("\rNada do arquivo foi gravado. ")
                              + NAO_IMPORTADO);
            resultado.estatisticaFalhou = true;
            return resultado;
        }
    }
    pontoInterrupcao("importacao-estatistica");
    try {
        // If the commit fails, ErroRemessa stays 1, so no protocol is printed.
        transacao.commit();
    } catch (const db::DbError& erro) {
        m_user.MostraErro(QStringLiteral("Erro ao gravar o arquivo no banco de dados:\r")
                          + erro.text() + QLatin1Char('\r') + NAO_IMPORTADO);
        return resultado;
    }
    pontoInterrupcao("importacao-confirmada");
    m_estado.ErroRemessa = 0;
    resultado.importado = true;
    m_user.MostraAviso(MensagemImportado());
    return resultado;
}

namespace {

// The values the checks read: the record as loaded and normalised.
ValoresVerificados valores(const TValidaCampos& v)
{
    // Copies field by field, and TipoLinha is the type set by defineTipoLinha for this line.
    ValoresVerificados r;
    r.Nome = v.Nome;
    r.Logradoro = v.Logradoro;
    r.CodigoMunic = v.CodigoMunic;
    r.Uf = v.Uf;
    r.Cep = v.Cep;
    r.DtNasc = v.DtNasc;
    r.Sexo = v.Sexo;
    r.Kav = v.Kav;
    r.Proc = v.Proc;
    r.DiagPri = v.DiagPri;
    r.DiagSec = v.DiagSec;
    r.DtInt = v.DtInt;
    r.DtSai = v.DtSai;
    r.TipoAlta = v.TipoAlta;
    r.FonteRemu = v.FonteRemu;
    r.DescProc = v.DescProc;
    r.RegRso = v.RegRso;
    r.CnpjOps = v.CnpjOps;
    r.CodBen = v.CodBen;
    r.DocObito = v.DocObito;
    r.NumNasc = v.NumNasc;
    r.DocDN1 = v.DocDN1;
    r.DocDN2 = v.DocDN2;
    r.DocDN3 = v.DocDN3;
    r.DocDN4 = v.DocDN4;
    r.DocDN5 = v.DocDN5;
    r.DiasUti = v.DiasUti;
    r.Quantidade = v.Quantidade;
    r.Pront = v.Pront;
    r.Compt = v.Compt;
    r.Modalidade = v.Modalidade;
    r.GuiaVonn = v.GuiaVonn;
    r.IdInternacao = v.Id_Internacao;
    r.TipoLinha = v.TipoLinha();
    return r;
}

} // namespace

// A line is checked whole, then written only when every check passed. Anything else
// that fails stops the file, told apart by whether the line was being checked or written.
void ImportaRemessa::importaLinha(Execucao& e, void (ImportaRemessa::*verifica)(Execucao&),
                                  void (ImportaRemessa::*grava)(Execucao&))
{
    // An exception thrown while checking ends the whole file, which is different from a failed
    // check. A failed check only adds blocks, sets linhaFalhou and refuses the file at the end.
    try {
        (this->*verifica)(e);
    } catch (const std::exception& erro) {
        throw FalhaLinha(e.numero, false, QString::fromStdString(erro.what()));
    }
    // A line that failed its checks is never written.
    if (e.linhaFalhou) {
        e.arquivoFalhou = true;
        return;
    }
    try {
        (this->*grava)(e);
    } catch (const std::exception& erro) {
        throw FalhaLinha(e.numero, true, QString::fromStdString(erro.what()));
    }
}

void ImportaRemessa::verificaConsolidada(Execucao& e)
{
    TValidaCampos& v = e.valida;
    CarregaDetalheRemessa(v, e.linha, e.cabecalho);

    const QStringList blocos = VerificaConsolidado(v, valores(v), Sentido::Importacao);
    e.erros << blocos;
    // The line fails if the check returned any block, and an empty list means the line passed.
    e.linhaFalhou = e.linhaFalhou || !blocos.isEmpty();
}

void ImportaRemessa::gravaConsolidada(Execucao& e)
{
    TValidaCampos& v = e.valida;
    db::Conexao& conexao = m_dados.SQLConn;
    const QString fonte = Apara(v.FonteRemu);
    // REG_OPS is part of the key only when the source is "1", so with any other source, rows that
    // differ only in REG_OPS are replaced together.
    const bool operadora = v.FonteRemu == QLatin1String("1");
    // The key is compared exactly: a pattern character in a value must not widen it.
    const QString condicoes =
        QStringLiteral(" WHERE co_procedimento = :proc\n"
                       " AND   dt_competencia  = :compt\n"
                       " AND   fonte_remu = :fonte")
        + (operadora ? QStringLiteral("\n  and REG_OPS = :regops") : QString());
    auto chave = [&](db::Query& q) {
        q.bind(QStringLiteral("proc"), v.Proc).bind(QStringLiteral("compt"), v.Compt);
        q.bind(QStringLiteral("fonte"), fonte);
        if (operadora)
            q.bind(QStringLiteral("regops"), v.RegRso);
    };

    int substituidas = 0;
    {
        db::Query q(conexao,
                    QStringLiteral(" SELECT NU_QUANTIDADE FROM tb_a_consolidado\n") + condicoes,
                    &e.transacao);
        chave(q);
        q.exec();
        // The stored quantities are taken off the total before the new one is added, so a replaced
        // row counts once. For example, a stored 10 replaced by 12 gives -10 + 12 = +2.
        while (q.next()) {
            ++substituidas;
            m_estado.QtAtCon -= LeInteiro(q.value(0).toString()).value_or(0);
        }
    }
    // A key that was already stored is deleted and reinserted without counting as inserted.
    if (substituidas > 0) {
        db::Query d(conexao, QStringLiteral(" Delete from tb_a_consolidado\n") + condicoes,
                    &e.transacao);
        chave(d);
        d.exec();
    } else {
        ++m_estado.QtRegInseridos;
    }

    db::Query ins(conexao,
                  QStringLiteral("Insert into tb_a_consolidado (co_procedimento,dt_competencia,"
                                 "nu_quantidade,fonte_remu, reg_ops) values (:proc,:compt,:qtd,"
                                 ":fonte,:regops)"),
                  &e.transacao);
    ins.bind(QStringLiteral("proc"), v.Proc).bind(QStringLiteral("compt"), v.Compt);
    ins.bind(QStringLiteral("qtd"), v.Quantidade.valor()).bind(QStringLiteral("fonte"), fonte);
    ins.bind(QStringLiteral("regops"), v.RegRso);
    ins.exec();
    m_estado.QtAtCon += ConverteInteiro(v.Quantidade);
}

void ImportaRemessa::verificaIndividual(Execucao& e)
{
    TValidaCampos& v = e.valida;
    const QString tipo = e.linha.left(1);
    CarregaDetalheRemessa(v, e.linha, e.cabecalho);
    PreparaIndividual(v, tipo);

    // The description belongs to generic procedures only: the others are stored without.
    if (v.Proc.mid(6, 3) != QLatin1String("000"))
        v.DescProc.clear();

    const QStringList blocos = VerificaIndividual(v, valores(v), Sentido::Importacao);
    e.erros << blocos;
    e.linhaFalhou = e.linhaFalhou || !blocos.isEmpty();
}

void ImportaRemessa::gravaIndividual(Execucao& e)
{
    TValidaCampos& v = e.valida;
    db::Conexao& conexao = m_dados.SQLConn;
    db::Transaction* t = &e.transacao;
    const QDate dtNasc = DataDeTexto(v.DtNasc);
    const QDate dtInt = DataDeTexto(v.DtInt);
    const QDate dtSai = DataDeTexto(v.DtSai);
    const QString proc = MaiusculasWin1252(v.Proc);
    const QString fonte = MaiusculasWin1252(Apara(v.FonteRemu));

    // Patient: updated from the line when the chart number is known, inserted otherwise.
    // Its code is read here, by the exact chart number.
    QString codigo;
    bool existe = false;
    {
        // Only the first matching row is read, and its CODIGO becomes the code of the attendance.
        db::Query q(conexao, QStringLiteral("SELECT * FROM DORV200 WHERE PRONT = :pront"), t);
        q.bind(QStringLiteral("pront"), v.Pront);
        q.exec();
        if (q.next()) {
            existe = true;
            codigo = q.value(QStringLiteral("CODIGO")).toString();
        }
    }
    // The update writes the loaded values as they are, while the insert below trims and uppercases
    // several of them.
    if (existe) {
        db::Query q(conexao,
                    QStringLiteral("Update DORV200 Set \n"
                                   "KAV   = :pKAV,  NOME      = :pNOME, DT_NASC = :pDT_NASC,\n"
                                   "SEXO  = :pSEXO, LOGR      = :pLOGR, NUMERO  = :pNUMERO,\n"
                                   "COMPL = :pCOMPL,COD_MUNIC = :pCOD_MUNIC,\n"
                                   "UF    = :pUF,   CEP       = :pCEP\n"
                                   "Where Pront = :pPront"),
                    t);
        q.bind(QStringLiteral("pKAV"), v.Kav).bind(QStringLiteral("pNOME"), v.Nome);
        q.bind(QStringLiteral("pDT_NASC"), dtNasc).bind(QStringLiteral("pSEXO"), v.Sexo);
        q.bind(QStringLiteral("pLOGR"), v.Logradoro)
            .bind(QStringLiteral("pNUMERO"), v.Numero.valor());
        q.bind(QStringLiteral("pCOMPL"), v.Complemento);
        q.bind(QStringLiteral("pCOD_MUNIC"), v.CodigoMunic).bind(QStringLiteral("pUF"), v.Uf);
        q.bind(QStringLiteral("pCEP"), v.Cep).bind(QStringLiteral("pPront"), v.Pront);
        q.exec();
    } else {
        // A new patient's code is the header's TREG padded to 7 characters followed by the next
        // key padded to 13. The key is drawn inside the transaction, so a rollback also abandons
        // it.
        codigo =
            CompletaZeros(e.treg, 7)
            + CompletaZeros(QString::number(m_dados.ProximaChave(QStringLiteral("Codigo"), t)), 13);
        db::Query q(conexao,
                    QStringLiteral("Insert into DORV200 (PRONT,KAV,NOME,DT_NASC,SEXO,LOGR,NUMERO,"
                                   "COMPL,COD_MUNIC,UF,CEP,Codigo) values (:pront,:kav,:nome,"
                                   ":dtnasc,:sexo,:logr,:numero,:compl,:munic,:uf,:cep,:codigo)"),
                    t);
        q.bind(QStringLiteral("pront"), v.Pront).bind(QStringLiteral("kav"), v.Kav);
        q.bind(QStringLiteral("nome"), MaiusculasWin1252(Apara(v.Nome)));
        q.bind(QStringLiteral("dtnasc"), dtNasc)
            .bind(QStringLiteral("sexo"), MaiusculasWin1252(v.Sexo));
        q.bind(QStringLiteral("logr"), MaiusculasWin1252(Apara(v.Logradoro)));
        q.bind(QStringLiteral("numero"), v.Numero.valor());
        q.bind(QStringLiteral("compl"), MaiusculasWin1252(Apara(v.Complemento)));
        q.bind(QStringLiteral("munic"), v.CodigoMunic)
            .bind(QStringLiteral("uf"), MaiusculasWin1252(v.Uf));
        q.bind(QStringLiteral("cep"), v.Cep).bind(QStringLiteral("codigo"), codigo);
        q.exec();
    }

    // Attendance: every stored row with the line's key is replaced.
    // Found by the chart number's index: the discharge date is compared row by row
    // ("dt_Sai + 0"), its index would go through every discharge of that day.
    const QString condicoes = QStringLiteral(" where pront      = :pront\n"
                                             " And   proc_rea   = :proc\n"
                                             " And   fonte_remu = :fonte\n"
                                             " And   dt_Sai + 0 = :dtsai\n"
                                             " And   dt_int     = :dtint");
    auto chave = [&](db::Query& q) {
        q.bind(QStringLiteral("pront"), v.Pront).bind(QStringLiteral("proc"), proc);
        q.bind(QStringLiteral("fonte"), fonte).bind(QStringLiteral("dtsai"), dtSai);
        q.bind(QStringLiteral("dtint"), dtInt);
    };
    int substituidas = 0;
    qint64 quantidadeSubstituida = 0;
    {
        db::Query q(conexao, QStringLiteral(" select NU_QUANTIDADE from dorv300\n") + condicoes, t);
        chave(q);
        q.exec();
        while (q.next()) {
            ++substituidas;
            quantidadeSubstituida += LeInteiro(q.value(0).toString()).value_or(0);
        }
    }
    // The replaced quantity is taken off the counter of the new line's modality, and only for "01"
    // or "02". Other modalities change neither counter.
    if (substituidas > 0) {
        if (v.Modalidade == QLatin1String("01"))
            m_estado.QtAtAmb -= quantidadeSubstituida;
        else if (v.Modalidade == QLatin1String("02"))
            m_estado.QtAtInt -= quantidadeSubstituida;
        db::Query d(conexao, QStringLiteral(" Delete from dorv300\n") + condicoes, t);
        chave(d);
        d.exec();
    } else {
        ++m_estado.QtRegInseridos;
    }

    // Every inserted attendance gets a new key, even when it replaces a stored row.
    const qint64 id = m_dados.ProximaChave(QStringLiteral("ID_INTERNACAO"), t);
    db::Query ins(
        conexao,
        QStringLiteral("Insert into DORV300 (ID_INTERNACAO,PRONT,CODIGO,DT_INT,DT_SAI,TIPO_ALTA,"
                       "DIAG_PRI,DIAG_SEC,FONTE_REMU, NU_VONN, PROC_REA,DESC_PROCE,REG_OPS,"
                       "DIAS_UTI,COMPT,NUM_NASC,DOC_OBITO,cnpj_ops,Cod_Ben,DOC_DN1,DOC_DN2,DOC_DN3,"
                       "DOC_DN4,DOC_DN5,NU_QUANTIDADE,CO_MODALIDADE) values (:id,:pront,:codigo,"
                       ":dtint,:dtsai,:tipoalta,:diagpri,:diagsec,:fonte,:vonn,:proc,:descproc,"
                       ":regops,:diasuti,:compt,:numnasc,:docobito,:cnpj,:codben,:dn1,:dn2,:dn3,"
                       ":dn4,:dn5,:qtd,:modalidade)"),
        t);
    ins.bind(QStringLiteral("id"), id).bind(QStringLiteral("pront"), v.Pront);
    ins.bind(QStringLiteral("codigo"), codigo);
    ins.bind(QStringLiteral("dtint"), dtInt).bind(QStringLiteral("dtsai"), dtSai);
    ins.bind(QStringLiteral("tipoalta"), MaiusculasWin1252(v.TipoAlta));
    ins.bind(QStringLiteral("diagpri"), MaiusculasWin1252(v.DiagPri));
    ins.bind(QStringLiteral("diagsec"), MaiusculasWin1252(v.DiagSec));
    ins.bind(QStringLiteral("fonte"), fonte)
        .bind(QStringLiteral("vonn"), MaiusculasWin1252(v.GuiaVonn));
    ins.bind(QStringLiteral("proc"), proc)
        .bind(QStringLiteral("descproc"), MaiusculasWin1252(v.DescProc));
    ins.bind(QStringLiteral("regops"), MaiusculasWin1252(v.RegRso));
    ins.bind(QStringLiteral("diasuti"), v.DiasUti.valor()).bind(QStringLiteral("compt"), v.Compt);
    ins.bind(QStringLiteral("numnasc"), v.NumNasc).bind(QStringLiteral("docobito"), v.DocObito);
    ins.bind(QStringLiteral("cnpj"), v.CnpjOps).bind(QStringLiteral("codben"), v.CodBen);
    ins.bind(QStringLiteral("dn1"), v.DocDN1).bind(QStringLiteral("dn2"), v.DocDN2);
    ins.bind(QStringLiteral("dn3"), v.DocDN3).bind(QStringLiteral("dn4"), v.DocDN4);
    ins.bind(QStringLiteral("dn5"), v.DocDN5);
    ins.bind(QStringLiteral("qtd"), v.Quantidade.valor());
    ins.bind(QStringLiteral("modalidade"), v.Modalidade);
    // The counters are updated before the insert runs. If the insert fails, FalhaLinha ends the
    // file and ErroRemessa stays 1.
    const qint64 quantidade = ConverteInteiro(v.Quantidade);
    if (v.Modalidade == QLatin1String("01"))
        m_estado.QtAtAmb += quantidade;
    else if (v.Modalidade == QLatin1String("02"))
        m_estado.QtAtInt += quantidade;
    ins.exec();
}

// Resets the counters, runs the import and totals them again. The protocol, which reads the
// committed statistics, is printed only when ErroRemessa was reset by a successful commit.
ResultadoImportacao ImportaArquivoRemessa(TDataModule1& dados, UserInteraction& user,
                                          EstadoRemessa& estado, const QString& caminho)
{
    // One run at a time; stopping it rolls the file back.
    Corrida corrida(QStringLiteral("PROGRESSO DA IMPORTAÇÃO"));
    estado.reinicia();
    ImportaRemessa importacao(dados, user, estado);
    ResultadoImportacao resultado = importacao.executa(caminho);
    estado.totaliza();
    if (estado.ErroRemessa == 0) {
        // The statistics row was committed with the rows.
        resultado.arquivoProtocolo =
            ImprimeProtocolo(dados.SQLConn, user, QStringLiteral("I"), estado);
    }
    return resultado;
}

ResultadoImportacao EscolheEImportaRemessa(TDataModule1& dados, UserInteraction& user,
                                           EstadoRemessa& estado)
{
    const QString caminho = user.openFileName(QStringLiteral("Importa Arquivo"), QString());
    // A cancelled dialog returns an empty result without touching the state.
    if (caminho.isEmpty())
        return {};
    return ImportaArquivoRemessa(dados, user, estado, caminho);
}

} // namespace remittance
