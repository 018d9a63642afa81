#include "cli/ConsoleCli.h"

#include "remittance/ArquivoTexto.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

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
    try {
        remittance::GravaListagem(arquivoErros, blocks);
    } catch (const std::runtime_error& e) {
        // The listing is what the user needs to correct the data, and the run still has its
        // outcome to say: it goes to the terminal instead.
        error(QString::fromStdString(e.what()));
        ConsoleInteraction::listErrors(blocks);
        return;
    }
    information(QStringLiteral("Erros gravados em ") + arquivoErros);
}
