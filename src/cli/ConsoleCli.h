#pragma once

#include "cli/ConsoleInteraction.h"

// The port as the commands use it: the save dialog answers with the output folder, and the error
// listing goes to a file when one was named (--erros), to the terminal otherwise.
class ConsoleCli : public ConsoleInteraction
{
public:
    QString pasta;
    QString arquivoErros;

    QString escolheArquivoGravacao(const QString& caption, const QString& filter,
                                   const QString& nomeProposto) override;
    void listErrors(const QStringList& blocks) override;
};
