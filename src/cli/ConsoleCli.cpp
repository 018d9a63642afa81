#include "cli/ConsoleCli.h"

#include "remittance/ArquivoTexto.h"

#include <QDir>
#include <QFileInfo>

QString ConsoleCli::escolheArquivoGravacao(const QString&, const QString&,
                                           const QString& nomeProposto)
{
    return QDir(pasta).filePath(QFileInfo(nomeProposto).fileName());
}

void ConsoleCli::listErrors(const QStringList& blocks)
{
    if (arquivoErros.isEmpty()) {
        ConsoleInteraction::listErrors(blocks);
        return;
    }
    remessa::GravaLinhas(arquivoErros, blocks);
    information(QStringLiteral("Erros gravados em ") + arquivoErros);
}
