#include "remittance/ExportaRemessa.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "remittance/ArquivoTexto.h"
#include "remittance/ArquivoZip.h"
#include "remittance/FormatoRemessa.h"
#include "remittance/VerificacoesRemessa.h"
#include "base/GravacaoSegura.h"
#include "base/ListagemErros.h"
#include "base/UserInteraction.h"
#include "validation/ConstantesRemessa.h"
#include "validation/ErroConversao.h"
#include "validation/FuncoesCampos.h"
#include "validation/MensagemErro.h"
#include "validation/TValidaCampos.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#include <memory>
#include <stdexcept>
#include <vector>

namespace remittance {

namespace {

// Year and month are bound as integers; the statements keep their shape.
const QString SQL_CONTAGEM = QStringLiteral(
    " Select i.id_internacao, i.co_modalidade, i.nu_quantidade from DORV300 I  Inner Join    "
    "DORV200 P  On P.Pront = I.Pront  Where I.dt_sai IS not NULL And  extract(year from "
    "I.dt_sai)  =  :ano And  extract(month from I.dt_sai) =  :mes Order by i.id_internacao, "
    "I.Pront,i.Dt_Int,i.Dt_Sai");
// The month's attendances with their patients are read in two steps: their keys in order,
// then the rows of each key, found by their identifier's and chart number's indexes (the
// discharge day's index would go through all of that day's discharges). Sorting the whole
// joined rows would hold a large month in the database's sort memory.
const QString SQL_CHAVES_INDIVIDUAIS = QStringLiteral(
    " Select I.ID_INTERNACAO, I.PRONT, I.DT_INT, I.DT_SAI from DORV300 I  Inner Join    DORV200 "
    "P  On P.Pront = I.Pront  Where I.DT_SAI IS not NULL And  extract(year from I.dt_sai)  =  "
    ":ano And  extract(month from I.dt_sai) =  :mes Order by i.id_internacao, I.Pront,Dt_Int,"
    "Dt_Sai");
const QString SQL_INDIVIDUAIS_DA_CHAVE = QStringLiteral(
    " Select * from DORV300 I  Inner Join    DORV200 P  On P.Pront = I.Pront  Where I.DT_SAI "
    "IS not NULL And  extract(year from I.dt_sai)  =  :ano And  extract(month from I.dt_sai) "
    "=  :mes And I.ID_INTERNACAO = :id And I.PRONT = :pront And I.DT_INT is not distinct from "
    ":dtint And I.DT_SAI + 0 = :dtsai");
const QString SQL_CONSOLIDADOS =
    QStringLiteral(" SELECT *  FROM   tb_a_consolidado   WHERE     dt_competencia  = :cmpt "
                   "ORDER by co_procedimento ");
const QString SQL_HOSPITAL = QStringLiteral("select COD_TREG, NOME_HOSP from DORV100");

// The database compares texts without their trailing blanks.
QString semBrancosFinais(QString texto)
{
    while (texto.endsWith(QLatin1Char(' ')))
        texto.chop(1);
    return texto;
}

QString texto(const db::Query& q, const char* coluna)
{
    return q.value(QString::fromLatin1(coluna)).toString();
}

QDate data(const db::Query& q, const char* coluna)
{
    const QVariant v = q.value(QString::fromLatin1(coluna));
    if (v.isNull())
        return QDate();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return v.toDateTime().date();
}

// The quantities are summed as whole numbers; a text that holds none counts nothing (the
// quantity checks refuse such a record).
qint64 inteiro(const QString& valor)
{
    return LeInteiro(Apara(valor)).value_or(0);
}

// A row of the joined statement, as the checks and the line read it.
struct Linha
{
    RegistroIndividual r;
    QString IdInternacao;
    QString Compt;
};

Linha leLinha(const db::Query& q)
{
    Linha l;
    RegistroIndividual& r = l.r;
    r.Nome = texto(q, "NOME");
    r.Logr = texto(q, "LOGR");
    r.Numero = texto(q, "NUMERO");
    r.Compl = texto(q, "COMPL");
    r.CodMunic = texto(q, "COD_MUNIC");
    r.Uf = texto(q, "UF");
    r.Cep = texto(q, "CEP");
    r.DtNasc = data(q, "DT_NASC");
    r.Sexo = texto(q, "SEXO");
    r.Kav = texto(q, "KAV");
    r.ProcRea = texto(q, "PROC_REA");
    r.DiagPri = texto(q, "DIAG_PRI");
    r.DiagSec = texto(q, "DIAG_SEC");
    r.DtInt = data(q, "DT_INT");
    r.DtSai = data(q, "DT_SAI");
    r.TipoAlta = texto(q, "TIPO_ALTA");
    r.FonteRemu = texto(q, "FONTE_REMU");
    r.DescProce = texto(q, "DESC_PROCE");
    r.RegOps = texto(q, "REG_OPS");
    r.CnpjOps = texto(q, "CNPJ_OPS");
    r.CodBen = texto(q, "COD_BEN");
    r.DocObito = texto(q, "DOC_OBITO");
    r.NumNasc = texto(q, "NUM_NASC");
    r.DocDN[0] = texto(q, "DOC_DN1");
    r.DocDN[1] = texto(q, "DOC_DN2");
    r.DocDN[2] = texto(q, "DOC_DN3");
    r.DocDN[3] = texto(q, "DOC_DN4");
    r.DocDN[4] = texto(q, "DOC_DN5");
    r.DiasUti = texto(q, "DIAS_UTI");
    r.Pront = texto(q, "PRONT");
    r.NuQuantidade = texto(q, "NU_QUANTIDADE");
    r.CoModalidade = texto(q, "CO_MODALIDADE");
    r.NuVonn = texto(q, "NU_VONN");
    const QVariant id = q.value(QStringLiteral("ID_INTERNACAO"));
    l.IdInternacao = id.isNull() ? QString() : QString::number(qint64(id.toDouble()));
    l.Compt = texto(q, "COMPT");
    return l;
}

// A date as the rules read it: ddmmyyyy, or empty when the column holds none, so that a
// missing admission or birth date is refused as missing (the entry screens never store
// one, but a row loaded by other means could).
QString dataRegra(const QDate& data)
{
    return data.isValid() ? TextoData(data) : QString();
}

// The values the checks read, from the row.
ValoresVerificados valores(const Linha& l)
{
    const RegistroIndividual& r = l.r;
    ValoresVerificados v;
    v.Nome = r.Nome;
    v.Logradoro = r.Logr;
    v.CodigoMunic = r.CodMunic;
    v.Uf = r.Uf;
    v.Cep = r.Cep;
    v.DtNasc = dataRegra(r.DtNasc);
    v.Sexo = r.Sexo;
    v.Kav = r.Kav;
    v.Proc = r.ProcRea;
    v.DiagPri = r.DiagPri;
    v.DiagSec = r.DiagSec;
    v.DtInt = dataRegra(r.DtInt);
    v.DtSai = dataRegra(r.DtSai);
    v.TipoAlta = r.TipoAlta;
    v.FonteRemu = r.FonteRemu;
    v.DescProc = r.DescProce;
    v.RegRso = r.RegOps;
    v.CnpjOps = r.CnpjOps;
    v.CodBen = r.CodBen;
    v.DocObito = r.DocObito;
    v.NumNasc = r.NumNasc;
    v.DocDN1 = r.DocDN[0];
    v.DocDN2 = r.DocDN[1];
    v.DocDN3 = r.DocDN[2];
    v.DocDN4 = r.DocDN[3];
    v.DocDN5 = r.DocDN[4];
    v.DiasUti = TValidaCampos::normalizaLargura1(r.DiasUti);
    v.Quantidade = TValidaCampos::normalizaLargura1(r.NuQuantidade);
    v.Pront = r.Pront;
    v.Compt = l.Compt;
    v.Modalidade = r.CoModalidade;
    v.GuiaVonn = r.NuVonn;
    v.IdInternacao = l.IdInternacao;
    return v;
}

// The lines of the remittance, written to a temporary file as they are made, so that a month
// of any size keeps one line in memory. They reach the chosen name only through grava(),
// when the month is valid and the user said where; in every other case (a refused month, a
// cancelled save, an exception) the temporary file goes away with this object, and a killed
// run's is removed by the next one. A character without a Windows-1252 code or a failed
// write is reported by grava(), where the whole file used to be encoded and written: a month
// refused for its records never fails on them.
class LinhasRemessa
{
public:
    // Without a file (a validation-only run) the lines are only encoded, so that a character
    // the file could not hold is still found.
    LinhasRemessa(const QString& pasta, bool comArquivo)
        : m_codificador("windows-1252", QStringConverter::Flag::Stateless)
        , m_comArquivo(comArquivo)
    {
        if (!comArquivo)
            return;
        // Beside the proposed file; the system's temporary folder when that one is read-only.
        for (const QString& lugar : {pasta, QDir::tempPath()}) {
            try {
                m_arquivo = std::make_unique<GravacaoSegura>(
                    QDir(lugar).filePath(QStringLiteral("remessa-em-preparo")));
                m_erro.clear();
                return;
            } catch (const std::runtime_error& e) {
                m_erro = QString::fromStdString(e.what());
            }
        }
    }

    void append(const QString& linha)
    {
        QByteArray bytes = m_codificador.encode(linha);
        bytes += "\r\n";
        m_caractereInvalido = m_caractereInvalido || m_codificador.hasError();
        if (m_comArquivo && m_erro.isEmpty() && m_arquivo->arquivo().write(bytes) != bytes.size())
            m_erro = m_arquivo->arquivo().errorString();
    }

    // Why the lines could not be written whatever the destination; empty when they can.
    QString impedimento() const
    {
        if (!m_codificador.isValid())
            return QStringLiteral("Codificação windows-1252 indisponível");
        if (m_caractereInvalido)
            return QStringLiteral("O texto contém caracteres que não existem na página de "
                                  "código Windows-1252");
        return QString();
    }

    // Writes the lines under destino, replacing at once whatever had that name. Throws
    // std::runtime_error with GravaLinhas's messages.
    void grava(const QString& destino)
    {
        if (const QString motivo = impedimento(); !motivo.isEmpty())
            throw std::runtime_error(motivo.toStdString());
        if (m_erro.isEmpty() && !m_arquivo->arquivo().flush())
            m_erro = m_arquivo->arquivo().errorString();
        QFile linhas(m_erro.isEmpty() ? m_arquivo->caminhoTemporario() : QString());
        if (m_erro.isEmpty() && !linhas.open(QIODevice::ReadOnly))
            m_erro = linhas.errorString();
        if (m_erro.isEmpty()) {
            GravacaoSegura final(destino);
            QByteArray pedaco(1 << 16, Qt::Uninitialized);
            while (m_erro.isEmpty() && !linhas.atEnd()) {
                const qint64 lidos = linhas.read(pedaco.data(), pedaco.size());
                if (lidos <= 0)
                    m_erro = linhas.errorString();
                else if (final.arquivo().write(pedaco.constData(), lidos) != lidos)
                    m_erro = final.arquivo().errorString();
            }
            if (m_erro.isEmpty())
                final.conclui();
        }
        if (!m_erro.isEmpty())
            throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                         .arg(destino, m_erro)
                                         .toStdString());
    }

private:
    QStringEncoder m_codificador;
    bool m_comArquivo;
    std::unique_ptr<GravacaoSegura> m_arquivo;
    bool m_caractereInvalido = false;
    QString m_erro; // the first failure to write, reported by grava()
};

bool temConsolidados(db::Conexao& conexao, const QString& competencia)
{
    db::Query q(conexao, SQL_CONSOLIDADOS);
    q.bind(QStringLiteral("cmpt"), competencia);
    q.exec();
    return q.next();
}

std::vector<RegistroConsolidado> leConsolidados(db::Conexao& conexao, const QString& competencia)
{
    db::Query q(conexao, SQL_CONSOLIDADOS);
    q.bind(QStringLiteral("cmpt"), competencia);
    q.exec();
    std::vector<RegistroConsolidado> linhas;
    while (q.next())
        linhas.push_back({texto(q, "CO_PROCEDIMENTO"), texto(q, "DT_COMPETENCIA"),
                          texto(q, "NU_QUANTIDADE"), texto(q, "FONTE_REMU"), texto(q, "REG_OPS")});
    return linhas;
}

} // namespace

QString MensagemArquivoNaoGerado(int registrosComErro)
{
    return QStringLiteral("O arquivo NÃO foi gerado: %1 %2 com erro")
        .arg(registrosComErro)
        .arg(registrosComErro == 1 ? QStringLiteral("registro") : QStringLiteral("registros"));
}

QString MensagemCompetenciaRecusada(int registrosComErro)
{
    return QStringLiteral("Validação concluída: a competência NÃO seria aceita, %1 %2 com erro. "
                          "Nenhum arquivo foi gerado.")
        .arg(registrosComErro)
        .arg(registrosComErro == 1 ? QStringLiteral("registro") : QStringLiteral("registros"));
}

QString MensagemCompetenciaValida(const QString& competencia, int registrosLidos)
{
    return QStringLiteral("Validação concluída: nenhum erro na competência %1/%2 (%3 %4 "
                          "conferidos). O arquivo para envio pode ser gerado.")
        .arg(competencia.left(2), competencia.mid(2))
        .arg(registrosLidos)
        .arg(registrosLidos == 1 ? QStringLiteral("registro") : QStringLiteral("registros"));
}

QString MensagemValidacaoSemMovimento()
{
    return QStringLiteral("Competência sem movimento: o arquivo para envio seria gerado sem "
                          "movimento.");
}

QString MensagemGravacaoCancelada()
{
    return QStringLiteral("Gravação cancelada: o arquivo para envio não foi gerado.");
}

ResultadoExportacao ExportaRemessa(ContextoExportacao& cx, const QString& competencia)
{
    ResultadoExportacao resultado;
    EstadoRemessa& estado = cx.estado;
    UserInteraction& user = cx.user;
    TValidaCampos& valida = cx.valida;
    // The reference tables are read once for the whole run.
    CorridaValidacao corrida(valida);

    // 1. The establishment.
    QString codTreg;
    QString nomeHosp;
    {
        db::Query h(cx.conexao, SQL_HOSPITAL);
        h.exec();
        if (h.next()) {
            codTreg = texto(h, "COD_TREG");
            nomeHosp = texto(h, "NOME_HOSP");
        }
    }
    if (RemoveEspacos(codTreg).isEmpty()) {
        user.information(MensagemErro(QStringLiteral("60")));
        estado.ErroRemessa = 1;
        return resultado;
    }
    if (RemoveEspacos(nomeHosp).isEmpty()) {
        user.information(MensagemErro(QStringLiteral("59")) + QStringLiteral(" - Razão Social"));
        estado.ErroRemessa = 1;
        return resultado;
    }

    const QString mes = competencia.left(2);
    const QString ano = competencia.mid(2, 4);
    const int anoNumero = ano.toInt();
    const int mesNumero = mes.toInt();

    // 2. Counting.
    int totalIndividuais = 0;
    {
        db::Query tabela(cx.conexao, SQL_CONTAGEM);
        tabela.bind(QStringLiteral("ano"), anoNumero).bind(QStringLiteral("mes"), mesNumero);
        tabela.exec();
        while (tabela.next()) {
            if (texto(tabela, "CO_MODALIDADE") == QLatin1String("01"))
                estado.QtAtAmb += inteiro(texto(tabela, "NU_QUANTIDADE"));
            else
                estado.QtAtInt += 1;
            estado.QtRegLidos += 1;
            ++totalIndividuais;
        }
    }

    // 3. Progress.
    const bool validacao = cx.somenteValidacao;
    user.progressCaption(validacao ? QStringLiteral("Progresso da Validação")
                                   : QStringLiteral("Progresso da Exportação"));
    user.progress(0, totalIndividuais);

    // 4. Consolidated rows of the competence.
    const bool comMovimento = totalIndividuais > 0 || temConsolidados(cx.conexao, competencia);

    // 5. Header.
    LinhasRemessa linhas(cx.pastaTrabalho, !validacao);
    linhas.append(CabecalhoRemessa(codTreg, competencia, comMovimento));
    if (!comMovimento) {
        linhas.append(LINHA_SEM_MOVIMENTO);
        user.information(validacao ? MensagemValidacaoSemMovimento()
                                   : MensagemErro(QStringLiteral("61")));
    }

    // Each block names its record: the patient for the patient's own data, else the
    // attendance; the error-log window opens it.
    ListagemErros erros;
    QStringList agr;
    bool exportacaoFalhou = false;
    int registrosComErro = 0;

    // 6. Individual attendances, key by key (rows of equal keys, which the database takes as
    // equal, come together).
    {
        db::Transaction leitura(cx.conexao);
        db::Query chaves(cx.conexao, SQL_CHAVES_INDIVIDUAIS, &leitura);
        chaves.bind(QStringLiteral("ano"), anoNumero).bind(QStringLiteral("mes"), mesNumero);
        chaves.exec();
        db::Query q(cx.conexao, SQL_INDIVIDUAIS_DA_CHAVE, &leitura);
        QVariantList anterior;
        int feitos = 0;
        while (chaves.next()) {
            const QVariantList chave{chaves.value(0), semBrancosFinais(chaves.value(1).toString()),
                                     chaves.value(2), chaves.value(3)};
            if (chave == anterior)
                continue;
            anterior = chave;
            q.bind(QStringLiteral("ano"), anoNumero).bind(QStringLiteral("mes"), mesNumero);
            q.bind(QStringLiteral("id"), chaves.value(0))
                .bind(QStringLiteral("pront"), chaves.value(1))
                .bind(QStringLiteral("dtint"), chaves.value(2))
                .bind(QStringLiteral("dtsai"), chaves.value(3));
            q.exec();
            while (q.next()) {
                user.progress(++feitos, totalIndividuais);
                const Linha l = leLinha(q);
                const ReferenciaErro doPaciente = ReferenciaErro::paciente(l.r.Pront);
                const ReferenciaErro doAtendimento =
                    ReferenciaErro::individual(l.IdInternacao, l.r.Pront);

                QString agravo;
                bool notificavel = false;
                if (const auto d = valida.LeDiagnostico(Apara(l.r.DiagPri));
                    d && inteiro(d->agravo) >= 1) {
                    agravo = d->descricao;
                    notificavel = true;
                }

                bool linhaFalhou = false;
                for (const BlocoVerificacao& b :
                     VerificaIndividualPorBloco(valida, valores(l), Sentido::Exportacao)) {
                    erros.adiciona(b.linhas, b.doPaciente ? doPaciente : doAtendimento);
                    linhaFalhou = true;
                }
                if (notificavel)
                    agr += LinhasAgr(l.r.Nome, l.r.DtInt, agravo);
                if (linhaFalhou) {
                    exportacaoFalhou = true;
                    ++registrosComErro;
                } else if (!exportacaoFalhou) // once refused, the month writes no file
                    linhas.append(LinhaIndividual(TipoRegistro(l.r.CoModalidade), l.r));
            }
        }
    }

    // 7. Consolidated attendances.
    const std::vector<RegistroConsolidado> consolidados = leConsolidados(cx.conexao, competencia);
    for (const RegistroConsolidado& c : consolidados) {
        estado.QtAtCon += inteiro(c.NuQuantidade);
        estado.QtRegLidos += 1;
    }
    const int totalConsolidados = int(consolidados.size());
    user.progress(0, totalConsolidados);
    int feitos = 0;
    for (const RegistroConsolidado& c : consolidados) {
        user.progress(++feitos, totalConsolidados);
        ValoresVerificados v;
        v.Proc = c.CoProcedimento;
        v.Compt = c.DtCompetencia;
        v.Quantidade = TValidaCampos::normalizaLargura1(c.NuQuantidade);
        v.FonteRemu = c.FonteRemu;
        v.RegRso = c.RegOps;
        const QStringList blocos = VerificaConsolidado(valida, v, Sentido::Exportacao);
        // The blocks of one row all name it.
        erros.adiciona(blocos, ReferenciaErro::consolidado(c.DtCompetencia, c.CoProcedimento,
                                                           c.FonteRemu, c.RegOps));
        const bool linhaFalhou = !blocos.isEmpty();
        if (linhaFalhou) {
            exportacaoFalhou = true;
            ++registrosComErro;
        } else if (!exportacaoFalhou)
            linhas.append(LinhaConsolidado(c));
    }

    // 8. Ending.
    const QString identificador = IdentificadorRemessa(codTreg, competencia);
    QString pastaAgr = cx.pastaTrabalho;
    resultado.registrosComErro = registrosComErro;
    if (exportacaoFalhou) {
        estado.ErroRemessa = 1;
        listaErros(user, erros);
        // Said plainly before the backup's notice, which is the last thing the clerk reads.
        user.information(validacao ? MensagemCompetenciaRecusada(registrosComErro)
                                   : MensagemArquivoNaoGerado(registrosComErro));
    } else if (validacao) {
        // What would stop the file being written, whatever the folder chosen.
        if (const QString motivo = linhas.impedimento(); !motivo.isEmpty()) {
            estado.ErroRemessa = 1;
            user.error(motivo);
        } else {
            resultado.aceita = true;
            user.information(MensagemCompetenciaValida(competencia, estado.QtRegLidos));
        }
    } else {
        resultado.aceita = true;
        estado.NuRemessa = identificador;
        estado.DtCompetencia = identificador.mid(7, 6);
        const QString proposto = QDir(cx.pastaTrabalho).filePath(NomeArquivoRemessa(identificador));
        const QString escolhido = user.escolheArquivoGravacao(
            QStringLiteral("Salvar Arquivo para Envio"), QStringLiteral("*.Txt"), proposto);
        if (escolhido.isEmpty()) {
            user.information(MensagemGravacaoCancelada());
        } else {
            linhas.grava(escolhido);
            resultado.arquivoGravado = true;
            resultado.arquivoRemessa = QFileInfo(escolhido).absoluteFilePath();
            pastaAgr = QFileInfo(escolhido).absolutePath();
            // The archive goes beside the file and carries exactly the bytes written, under
            // the remittance's own name whatever name the user gave the file.
            const QString zip = QDir(pastaAgr).filePath(NomeArquivoZip(identificador));
            switch (CompactaArquivoGravado(zip, NomeArquivoRemessa(identificador), escolhido,
                                           SENHA_ZIP)) {
            case ResultadoZip::ErroAbertura:
                user.information(MensagemErro(QStringLiteral("62")));
                user.progress(totalConsolidados, totalConsolidados);
                return resultado;
            case ResultadoZip::ErroAdicao:
                user.information(MensagemErro(QStringLiteral("64")));
                break;
            case ResultadoZip::Gravado:
                resultado.arquivoZip = zip;
                user.information(MensagemErro(QStringLiteral("63")));
                break;
            }
        }
    }
    if (!agr.isEmpty() && !validacao) {
        resultado.arquivoAgr = QDir(pastaAgr).filePath(NomeArquivoAgr(identificador));
        GravaLinhas(resultado.arquivoAgr, agr);
    }
    return resultado;
}

ResultadoExportacao ProcessaRemessa(ContextoExportacao& contexto, const QString& caminho,
                                    const QString& modo, const QString& edicao,
                                    const QString& competencia)
{
    (void)caminho;
    (void)edicao;
    if (modo == QLatin1String("V"))
        contexto.somenteValidacao = true;
    else if (modo != QLatin1String("E"))
        throw std::invalid_argument("ProcessaRemessa: modo não suportado");
    return ExportaRemessa(contexto, competencia);
}

} // namespace remittance
