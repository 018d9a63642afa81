#pragma once

#include "db/Conexao.h"

#include <QString>

class UserInteraction;

// The shared data module: owns the connection and everything the screens share.
class TDataModule1
{
public:
    TDataModule1() = default;
    TDataModule1(const TDataModule1&) = delete;
    TDataModule1& operator=(const TDataModule1&) = delete;

    // Close the connection, load ORVA.INI from the program folder and open it again.
    // Throws when the file is missing or the database cannot be reached.
    void AbreConexao();

    // The creation handler: toolbar flag, connection, schema upgrade. A failure of an
    // unguarded step is thrown to the caller, which reports it; the module stays usable.
    // Returns false when a fatal step stopped it (the user has been told).
    bool DataModuleCreate(UserInteraction& user);

    db::Conexao SQLConn;
    QString Barra; // first line of BARRA.Txt: "True" shows the tool panel
};
