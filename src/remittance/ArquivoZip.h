#pragma once

#include <QByteArray>
#include <QString>

// The password-protected archive that carries the remittance file.
namespace remittance {

enum class ResultadoZip
{
    Gravado,      // archive written
    ErroAbertura, // the archive could not be created (message 62)
    ErroAdicao,   // the member could not be added or the archive not finished (message 64)
};

// Deletes an archive of that name, then writes a new one holding a single member, stored
// under nomeMembro (a bare name) with the traditional ZIP password protection.
ResultadoZip CompactaArquivo(const QString& caminhoZip, const QString& nomeMembro,
                             const QByteArray& conteudo, const QString& senha);
// The same, with the member read from a file already written (caminhoArquivo) while the
// archive is written: its contents never sit in memory whole.
ResultadoZip CompactaArquivoGravado(const QString& caminhoZip, const QString& nomeMembro,
                                    const QString& caminhoArquivo, const QString& senha);

} // namespace remittance
