#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

class QIODevice;

// Text files of the remittance and the interchange: Windows-1252, no byte-order mark,
// CR LF after every line, the last one included.
namespace remittance {

// Writes the lines, replacing the file only once they are all on disk (GravacaoSegura:
// readable by the owner only). Throws std::runtime_error when the file cannot be written or
// a character has no Windows-1252 code.
void GravaLinhas(const QString& caminho, const QStringList& linhas);
// The bytes GravaLinhas would write.
QByteArray CodificaLinhas(const QStringList& linhas);

// The error listing saved as text: as GravaLinhas, but a character without a Windows-1252
// code is written as "?", so that the listing of a refused run is never lost to one
// character. Throws std::runtime_error only when the file cannot be written.
void GravaListagem(const QString& caminho, const QStringList& linhas);

// Reads a Windows-1252 file as lines (CR LF, LF or CR ends a line; a final line end does
// not add an empty line). Throws std::runtime_error when the file cannot be read.
QStringList LeLinhas(const QString& caminho);
// The same on the file's bytes.
QStringList DecodificaLinhas(const QByteArray& bytes);

// The lines of an open file one at a time, read and split as DecodificaLinhas reads them: a
// file of any size keeps one line in memory. Windows-1252 gives each byte a character of its
// own, so a line decodes alone exactly as within the whole file.
class LeitorLinhas
{
public:
    explicit LeitorLinhas(QIODevice& arquivo);
    // The next line; none after the last.
    std::optional<QString> proxima();
    // How many lines the file holds from where it is, read to its end without decoding.
    static qint64 conta(QIODevice& arquivo);

private:
    QIODevice& m_arquivo;
    QStringDecoder m_decodificador;
    QByteArray m_bytes;
    qsizetype m_inicio = 0; // the next line starts here in m_bytes
    bool m_fim = false;     // m_bytes holds the rest of the file
};

} // namespace remittance
