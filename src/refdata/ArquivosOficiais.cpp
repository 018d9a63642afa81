/*
 * Reads the official fixed-width reference files into plain records. LeArquivo decodes a whole
 * file and splits it into numbered lines. LinhasDeDados drops the header lines and stops at the
 * first line with a blank key. Each public reader then checks a line's length with exigeTamanho
 * before cutting its fields with Campo, so a short line is reported rather than read as empty
 * fields. LeMunicipios is the exception: it walks every line after the header and splits on ";".
 * All failures throw ArquivoInvalido, so a reader either returns every data line or nothing.
 */
#include "refdata/ArquivosOficiais.h"

#include "validation/FuncoesCampos.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace refdata {

namespace {

bool vazio(const QString& texto)
{
    // Whitespace alone counts as empty, so a line of spaces ends the data just as an empty line
    // does.
    return texto.trimmed().isEmpty();
}

// A data line shorter than the last position its layout needs.
void exigeTamanho(const QString& arquivo, const Linha& l, int tamanho)
{
    // Campo uses mid, which would quietly return a shorter or empty string past the end of the
    // line. Checking the last position needed first turns a truncated line into an error with its
    // line number.
    if (l.texto.size() < tamanho)
        throw ArquivoInvalido(
            arquivo, l.numero,
            QStringLiteral("a linha tem %1 caracteres; o leiaute exige ao menos %2")
                .arg(l.texto.size())
                .arg(tamanho));
}

void exigeCompetencia(const QString& arquivo, const Linha& l, const QString& valor,
                      const QString& campo)
{
    if (valor.size() != 6 || !TodosDigitos(valor))
        throw ArquivoInvalido(
            arquivo, l.numero,
            QStringLiteral("%1 \"%2\" não é uma competência de 6 dígitos").arg(campo, valor));
}

QString nome(const QString& caminho)
{
    return QFileInfo(caminho).fileName();
}

std::vector<ProcedimentoArquivo> leProcedimentos(const QString& caminho, bool nacional)
{
    const QString arquivo = nome(caminho);
    std::vector<ProcedimentoArquivo> saida;
    // The key width of 10 covers the procedure code, columns 1-10. The first line with a blank
    // code ends the data.
    for (const Linha& l : LinhasDeDados(LeArquivo(caminho), 10)) {
        // 282 is the last column of idadeMaxima (279 + 4 - 1). Outside the national table, 11 asks
        // only for the code plus the first character of the name.
        exigeTamanho(arquivo, l, nacional ? 282 : 11);
        ProcedimentoArquivo p;
        p.linha = l.numero;
        p.codigo = Campo(l.texto, 1, 10);
        p.nome = Campo(l.texto, 11, 250);
        if (nacional) {
            p.sexo = Campo(l.texto, 262, 1);
            p.idadeMinima = Campo(l.texto, 275, 4);
            p.idadeMaxima = Campo(l.texto, 279, 4);
        }
        saida.push_back(std::move(p));
    }
    return saida;
}

std::vector<RelacaoArquivo> leRelacao(const QString& caminho, int fimDados, int largura, int minimo)
{
    const QString arquivo = nome(caminho);
    std::vector<RelacaoArquivo> saida;
    for (const Linha& l : LinhasDeDados(LeArquivo(caminho), fimDados)) {
        exigeTamanho(arquivo, l, minimo);
        // minimo is the last column the record needs. For registry and modality it is 12: a
        // 10-character code and a 2-character value.
        saida.push_back({l.numero, Campo(l.texto, 1, 10), Campo(l.texto, 11, largura)});
    }
    return saida;
}

} // namespace

ArquivoInvalido::ArquivoInvalido(const QString& arquivo_, int linha_, const QString& motivo_)
    : std::runtime_error((linha_ > 0
                              ? QStringLiteral("Arquivo %1, linha %2: %3").arg(arquivo_).arg(linha_)
                              : QStringLiteral("Arquivo %1: %2").arg(arquivo_))
                             .arg(motivo_)
                             .toStdString())
    , arquivo(arquivo_)
    , linha(linha_)
    , motivo(motivo_)
{}

QString ArquivoInvalido::mensagem() const
{
    // The text is converted to std::string by toStdString and read back by fromStdString, both in
    // UTF-8, so accented reasons survive the trip.
    return QString::fromStdString(what());
}

QList<Linha> LeArquivo(const QString& caminho)
{
    QFile f(caminho);
    // isFile is checked before opening. A missing path or a folder is therefore reported as "not
    // found", along with the folder where it was looked for.
    if (!QFileInfo(caminho).isFile())
        throw ArquivoInvalido(nome(caminho), 0,
                              QStringLiteral("não encontrado em ")
                                  + QFileInfo(caminho).absolutePath());
    if (!f.open(QIODevice::ReadOnly))
        throw ArquivoInvalido(nome(caminho), 0,
                              QStringLiteral("não pode ser lido (%1)").arg(f.errorString()));
    QStringDecoder decoder("windows-1252");
    const QString texto = decoder(f.readAll());
    // readAll signals a read failure only through the device's error state, so that state is
    // checked after reading.
    if (f.error() != QFileDevice::NoError)
        throw ArquivoInvalido(nome(caminho), 0,
                              QStringLiteral("não pode ser lido (%1)").arg(f.errorString()));

    QList<Linha> linhas;
    qsizetype inicio = 0;
    int numero = 0;
    const qsizetype n = texto.size();
    // A lone LF, a lone CR, or a CR LF pair each end one line. For example, "a\r\n\nb\n" gives
    // "a", "", "b" numbered 1 to 3. No empty line follows the final LF because inicio then equals
    // n.
    while (inicio < n) {
        qsizetype fim = inicio;
        while (fim < n && texto[fim] != QLatin1Char('\n') && texto[fim] != QLatin1Char('\r'))
            ++fim;
        linhas.append({++numero, texto.mid(inicio, fim - inicio)});
        // The LF of a CR LF pair is skipped so the pair counts as a single line end.
        if (fim < n && texto[fim] == QLatin1Char('\r') && fim + 1 < n
            && texto[fim + 1] == QLatin1Char('\n'))
            ++fim;
        inicio = fim + 1;
    }
    return linhas;
}

QList<Linha> LinhasDeDados(const QList<Linha>& linhas, int largura, int cabecalho)
{
    QList<Linha> dados;
    // Lines keep their numbers from the file, so errors point at the real line even after the
    // header is skipped.
    for (qsizetype i = cabecalho; i < linhas.size(); ++i) {
        // Everything after the first blank key is ignored, even if data follows it.
        if (vazio(linhas[i].texto.left(largura)))
            break;
        dados.append(linhas[i]);
    }
    return dados;
}

std::vector<ProcedimentoArquivo> LeProcedimentosNacionais(const QString& caminho)
{
    return leProcedimentos(caminho, true);
}

std::vector<ProcedimentoArquivo> LeProcedimentosForaTabela(const QString& caminho)
{
    return leProcedimentos(caminho, false);
}

std::vector<RelacaoArquivo> LeRelacaoRegistro(const QString& caminho)
{
    return leRelacao(caminho, 10, 2, 12);
}

std::vector<RelacaoArquivo> LeRelacaoModalidade(const QString& caminho)
{
    return leRelacao(caminho, 10, 2, 12);
}

std::vector<RelacaoArquivo> LeRelacaoCid(const QString& caminho)
{
    // For the ICD relation, the end-of-data test looks at only the first 2 columns. The minimum of
    // 13 lets the last of the four ICD columns be missing, and the value is trimmed afterwards.
    std::vector<RelacaoArquivo> saida = leRelacao(caminho, 2, 4, 13);
    for (RelacaoArquivo& r : saida)
        r.valor = Apara(r.valor);
    return saida;
}

std::vector<CidArquivo> LeCids(const QString& caminho)
{
    const QString arquivo = nome(caminho);
    std::vector<CidArquivo> saida;
    for (const Linha& l : LinhasDeDados(LeArquivo(caminho), 4)) {
        // 106 is the sex-restriction column, the last one the record uses.
        exigeTamanho(arquivo, l, 106);
        saida.push_back({l.numero, Campo(l.texto, 1, 4), Campo(l.texto, 5, 100),
                         Campo(l.texto, 105, 1), Campo(l.texto, 106, 1)});
    }
    return saida;
}

std::vector<OperadoraArquivo> LeOperadoras(const QString& caminho)
{
    const QString arquivo = nome(caminho);
    std::vector<OperadoraArquivo> saida;
    for (const Linha& l : LinhasDeDados(LeArquivo(caminho), 4)) {
        // The names may have lost their padding; the registry and company number may not.
        exigeTamanho(arquivo, l, 34);
        saida.push_back({l.numero, Campo(l.texto, 1, 6), Campo(l.texto, 15, 14),
                         Campo(l.texto, 34, 47), Campo(l.texto, 81, 60)});
    }
    return saida;
}

std::vector<MotivoAltaArquivo> LeMotivosAlta(const QString& caminho)
{
    const QString arquivo = nome(caminho);
    std::vector<MotivoAltaArquivo> saida;
    for (const Linha& l : LinhasDeDados(LeArquivo(caminho), 2)) {
        // 78 is the last column of the competence (73 + 6 - 1). The competence is checked after
        // slicing so that its message can quote the value.
        exigeTamanho(arquivo, l, 78);
        MotivoAltaArquivo m{l.numero, Campo(l.texto, 1, 2), Campo(l.texto, 3, 70),
                            Campo(l.texto, 73, 6)};
        exigeCompetencia(arquivo, l, m.competencia, QStringLiteral("a competência final"));
        saida.push_back(std::move(m));
    }
    return saida;
}

std::vector<MunicipioArquivo> LeMunicipios(const QString& caminho)
{
    const QString arquivo = nome(caminho);
    const QList<Linha> linhas = LeArquivo(caminho);
    std::vector<MunicipioArquivo> saida;
    // Index 1 skips the header. Unlike LinhasDeDados, a blank line is skipped here instead of
    // ending the data.
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const Linha& l = linhas[i];
        // A blank line (the last one, usually) holds no municipality.
        if (vazio(l.texto))
            continue;
        const qsizetype p1 = l.texto.indexOf(QLatin1Char(';'));
        const qsizetype p2 = p1 < 0 ? -1 : l.texto.indexOf(QLatin1Char(';'), p1 + 1);
        if (p2 < 0)
            throw ArquivoInvalido(
                arquivo, l.numero,
                QStringLiteral("são esperados três campos separados por \";\" (código;nome;UF)"));
        // Example: "355030;SAO PAULO;SP" gives p1 = 6 and p2 = 16. The code is "355030", the name
        // is mid(7, 9) = "SAO PAULO", and the state is mid(17, 2) = "SP". Anything after those two
        // characters is ignored.
        MunicipioArquivo m{l.numero, l.texto.left(p1).left(10),
                           l.texto.mid(p1 + 1, p2 - p1 - 1).left(50), l.texto.mid(p2 + 1, 2)};
        // The code was already cut to 10 characters. A code of 7 or more characters is refused,
        // and one longer than 10 is quoted in its cut form.
        if (m.ibge.size() > 6)
            throw ArquivoInvalido(
                arquivo, l.numero,
                QStringLiteral("o código \"%1\" tem mais de 6 caracteres").arg(m.ibge));
        saida.push_back(std::move(m));
    }
    return saida;
}

std::vector<AdesaoArquivo> LeAdesoes(const QString& caminho)
{
    const QString arquivo = nome(caminho);
    std::vector<AdesaoArquivo> saida;
    // One header line is skipped, and the 7 columns of the establishment code decide where the
    // data ends.
    for (const Linha& l : LinhasDeDados(LeArquivo(caminho), 7, 1)) {
        // 23 is the last column of the final competence (18 + 6 - 1).
        exigeTamanho(arquivo, l, 23);
        AdesaoArquivo a{l.numero, Campo(l.texto, 1, 7), Campo(l.texto, 8, 4), Campo(l.texto, 12, 6),
                        Campo(l.texto, 18, 6)};
        exigeCompetencia(arquivo, l, a.inicial, QStringLiteral("a competência inicial"));
        exigeCompetencia(arquivo, l, a.final_, QStringLiteral("a competência final"));
        saida.push_back(std::move(a));
    }
    return saida;
}

} // namespace refdata
