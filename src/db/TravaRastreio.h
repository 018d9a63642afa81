#pragma once

#include <QString>

namespace db {

// The embedded engine keeps its trace settings in one file of the lock folder shared by every
// process of the user (fb12_trace), guarded by a process-shared mutex that is not robust: a
// process killed while holding it (it is taken at every process's first connection) leaves it
// taken, and while any other process keeps the file open nobody takes it again — every later
// connection, of any database, waits forever.
//
// Removes that file when its mutex is held by a thread that no longer exists; the engine then
// starts a new one. Processes that map the old file keep it. Anything unexpected (another
// layout, a living or unknown owner) leaves the file alone. True when it was removed.
bool removeRastreioTravado(const QString& pastaTravas);

} // namespace db
