#pragma once

#include <QString>
#include <QStringList>

// Text files of the remittance and the interchange: Windows-1252, no byte-order mark,
// CR LF after every line, the last one included.
namespace remessa {

// Writes the lines, replacing the file. Throws std::runtime_error when the file cannot be
// written or a character has no Windows-1252 code.
void GravaLinhas(const QString& caminho, const QStringList& linhas);
// The bytes GravaLinhas would write.
QByteArray CodificaLinhas(const QStringList& linhas);

// Reads a Windows-1252 file as lines (CR LF, LF or CR ends a line; a final line end does
// not add an empty line). Throws std::runtime_error when the file cannot be read.
QStringList LeLinhas(const QString& caminho);

} // namespace remessa
