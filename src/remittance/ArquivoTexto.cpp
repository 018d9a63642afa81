/*
 * Converts between lines of text and Windows-1252 bytes ending each line in CR LF, and reads and
 * writes them as files. Writing goes from GravaLinhas or GravaListagem through CodificaLinhas to
 * grava, which puts the bytes down through GravacaoSegura; GravaListagem first turns each
 * unencodable character into '?'. Reading either decodes a whole file with DecodificaLinhas or
 * streams one through LeitorLinhas, which keeps a buffer of read bytes and the offset of the next
 * line. conta counts lines by the same line-end rules without decoding, and failures surface as
 * std::runtime_error through falha.
 */
#include "remittance/ArquivoTexto.h"

#include "base/GravacaoSegura.h"
#include "validation/FuncoesCampos.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <stdexcept>

namespace remittance {

namespace {

[[noreturn]] void falha(const QString& texto)
{
    // toStdString yields UTF-8, so what() carries accented messages as UTF-8 bytes.
    throw std::runtime_error(texto.toStdString());
}

} // namespace

QByteArray CodificaLinhas(const QStringList& linhas)
{
    QStringEncoder codificador("windows-1252", QStringConverter::Flag::Stateless);
    if (!codificador.isValid())
        falha(QStringLiteral("Codificação windows-1252 indisponível"));
    QByteArray bytes;
    for (const QString& linha : linhas) {
        bytes += codificador.encode(linha);
        // Every line, the last included, gets CR LF: {"A", "B"} becomes the six bytes A CR LF B CR
        // LF, and an empty list gives no bytes.
        bytes += "\r\n";
    }
    // Checked once after all lines, so one unencodable character anywhere refuses the whole output
    // and no bytes are returned.
    if (codificador.hasError())
        falha(QStringLiteral("O texto contém caracteres que não existem na página de código "
                             "Windows-1252"));
    return bytes;
}

namespace {

void grava(const QString& caminho, const QByteArray& bytes)
{
    // A half-written file must never be left behind under its final name.
    GravacaoSegura gravacao(caminho);
    // A short write counts as failure; the throw skips conclui, so the bytes are never made final.
    if (gravacao.arquivo().write(bytes) != bytes.size())
        falha(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                  .arg(caminho, gravacao.arquivo().errorString()));
    gravacao.conclui();
}

} // namespace

void GravaLinhas(const QString& caminho, const QStringList& linhas)
{
    grava(caminho, CodificaLinhas(linhas));
}

void GravaListagem(const QString& caminho, const QStringList& linhas)
{
    QStringList codificaveis = linhas;
    for (QString& linha : codificaveis) {
        for (QChar& c : linha) {
            // Only the copy is changed, so CodificaLinhas then finds every character encodable.
            if (!CaractereWin1252(c))
                c = QLatin1Char('?');
        }
    }
    grava(caminho, CodificaLinhas(codificaveis));
}

QStringList DecodificaLinhas(const QByteArray& bytes)
{
    QStringDecoder decodificador("windows-1252");
    const QString texto = decodificador.decode(bytes);
    QStringList linhas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        linhas.append(texto.mid(inicio, i - inicio));
        // A CR followed by LF ends one line, not two: "a\r\nb\n\rc" yields "a", "b", "" and "c".
        if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n'))
            ++i;
        inicio = i + 1;
    }
    // Text after the last line end becomes a final line; a trailing line end adds nothing, and no
    // bytes give no lines.
    if (inicio < texto.size())
        linhas.append(texto.mid(inicio));
    return linhas;
}

namespace {

// Each read asks for 65536 bytes.
constexpr qint64 PEDACO = 1 << 16;

} // namespace

LeitorLinhas::LeitorLinhas(QIODevice& arquivo)
    : m_arquivo(arquivo)
    , m_decodificador("windows-1252")
{}

std::optional<QString> LeitorLinhas::proxima()
{
    for (;;) {
        const char* d = m_bytes.constData();
        const qsizetype n = m_bytes.size();
        qsizetype fim = m_inicio;
        while (fim < n && d[fim] != '\r' && d[fim] != '\n')
            ++fim;
        // A CR at the end of what was read may be the first half of a CR LF.
        if (fim < n && (d[fim] == '\n' || fim + 1 < n || m_fim)) {
            QString linha = m_decodificador.decode(QByteArrayView(d + m_inicio, fim - m_inicio));
            m_inicio = fim + (d[fim] == '\r' && fim + 1 < n && d[fim + 1] == '\n' ? 2 : 1);
            return linha;
        }
        if (m_fim) {
            if (m_inicio >= n)
                return std::nullopt;
            QString linha = m_decodificador.decode(QByteArrayView(d + m_inicio, n - m_inicio));
            m_inicio = n;
            return linha;
        }
        // Drops consumed bytes, so the buffer holds only the unfinished line plus the next chunk.
        m_bytes.remove(0, m_inicio);
        m_inicio = 0;
        const QByteArray mais = m_arquivo.read(PEDACO);
        // An empty read is taken as end of file.
        if (mais.isEmpty())
            m_fim = true;
        else
            m_bytes += mais;
    }
}

qint64 LeitorLinhas::conta(QIODevice& arquivo)
{
    qint64 linhas = 0;
    bool abertaNoFim = false; // the last byte read left a line without its end
    bool crAntes = false;
    for (;;) {
        const QByteArray pedaco = arquivo.read(PEDACO);
        if (pedaco.isEmpty())
            break;
        for (const char c : pedaco) {
            // crAntes survives between chunks, so a CR ending one read and an LF starting the next
            // count as one line end.
            if (c == '\n' && crAntes) {
                crAntes = false; // the LF of a CR LF: the line was counted at the CR
                continue;
            }
            crAntes = c == '\r';
            if (c == '\r' || c == '\n') {
                ++linhas;
                abertaNoFim = false;
            } else {
                abertaNoFim = true;
            }
        }
    }
    // "a\r\nb" counts 1 at the CR, skips the LF, then 'b' leaves a line open: 2, as
    // DecodificaLinhas gives; an empty file gives 0.
    return linhas + (abertaNoFim ? 1 : 0);
}

QStringList LeLinhas(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        falha(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                  .arg(caminho, arquivo.errorString()));
    // The whole file is held in memory; LeitorLinhas reads one line at a time instead.
    return DecodificaLinhas(arquivo.readAll());
}

} // namespace remittance
