#pragma once

#include <QString>

namespace maintenance {

// A name for a file being written, in the folder of `final` (so the rename that publishes
// it never crosses a file system): final + "." + random letters + ".tmp". No file of that
// name exists when it is returned.
QString nomeTemporario(const QString& final);

// Creates `caminho` empty and readable by its owner only, so whatever is written into it
// later is never readable by others. Throws FalhaOperacao when it cannot be created.
void criaArquivoProtegido(const QString& caminho);

// Makes a completely written file readable by its owner only and renames it over `final`
// in one step: `final` is either the previous file or the new one, never a part. A file
// that belongs to another account (written by a database server) is first copied into one
// of ours. Throws FalhaOperacao, leaving `final` untouched, when it cannot.
void publicaArquivo(const QString& temporario, const QString& final);

} // namespace maintenance
