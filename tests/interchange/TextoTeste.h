#pragma once

#include "db/DataModule1.h"
#include "support/BancoTeste.h"
#include "validation/Relogio.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// A fresh database with the reference rows the test lines need, the shared data module on
// it, and today fixed at 15/06/2024.
class TextoTeste : public BancoTeste
{
protected:
    void SetUp() override;

    // The reference rows, in any database.
    static void referencias(db::Conexao& c);
    // Patients, attendances of May 2024 (and around it) and consolidated rows that pass
    // every check. `extras`: also rows the imports refuse (a patient without birth date,
    // a name longer than its field).
    static void movimento(db::Conexao& c, bool extras);

    // A file in the test folder holding the lines (Windows-1252, CR LF).
    QString arquivo(const QStringList& linhas, const char* nome = "entrada.txt");
    QString arquivoBytes(const QByteArray& bytes, const char* nome = "entrada.txt");

    int conta(const char* tabela);
    int contador(const char* campo);
    // Every row of a statement, each as "value|value|...".
    static QStringList linhas(db::Conexao& c, const QString& sql);
    bool mostrou(const char* tipo, const QString& texto) const;

    RelogioFixo relogio{QDate(2024, 6, 15)};
    TDataModule1 dados;
};

// A line of a layout from field values by name (the others empty).
QString linhaDe(const QString& layout, const QHash<QString, QVariant>& valores);

// Statements that read what the text files carry, blanks and nulls alike as empty.
extern const char* const SQL_PACIENTES;
extern const char* const SQL_ATENDIMENTOS;
extern const char* const SQL_CONSOLIDADOS;
