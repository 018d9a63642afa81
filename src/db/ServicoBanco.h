#pragma once

#include <QString>

#include <functional>

namespace db {

// The database server's backup and restore services, driven like gbak through the
// services interface. A Database without a host ("/path", "C:\path") is served by the
// embedded engine in this process; "host:path" by the services manager of that host.
// Each call attaches, runs and detaches; a failure throws DbError after detaching.
struct ContaServico
{
    QString usuario;
    QString senha;
};

using SaidaServico = std::function<void(const QString& linha)>;

// Backup with the options "ignore transactions in limbo" and "non-transportable".
// Every line of the service's verbose output goes to saida when given.
void BackupBanco(const QString& database, const QString& arquivoBackup, const ContaServico& conta,
                 const SaidaServico& saida = {});

// Restore replacing an existing database, pages filled completely, 3000 page buffers,
// page size 4096.
void RestauraBanco(const QString& arquivoBackup, const QString& database, const ContaServico& conta,
                   const SaidaServico& saida = {});

} // namespace db
