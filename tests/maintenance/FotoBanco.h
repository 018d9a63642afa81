/*
 * fotografa opens its own connection and lists the user tables, leaving out system tables and
 * views. For each table it reads every row with SELECT *. Each row is hashed with SHA-1, the row
 * hashes are sorted, and they are combined into one hex sum, so row order does not matter. Two
 * pictures compare equal through FotoTabela's defaulted ==.
 */
#pragma once

#include "db/Conexao.h"
#include "db/ParametrosConexao.h"
#include "db/Query.h"

#include <QCryptographicHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>

// Every user table of a database: its row count and a checksum of every row (order-free).
// Two databases with the same picture hold the same rows.
struct FotoTabela
{
    int linhas = 0;
    QByteArray soma;
    bool operator==(const FotoTabela&) const = default;
};
using FotoBanco = QMap<QString, FotoTabela>;

inline FotoBanco fotografa(const db::ParametrosConexao& parametros)
{
    db::Conexao c;
    c.abre(parametros);
    QStringList tabelas;
    {
        db::Query q(c, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                      "RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL"));
        q.exec();
        while (q.next())
            tabelas.append(q.value(0).toString());
    }
    FotoBanco foto;
    for (const QString& tabela : std::as_const(tabelas)) {
        db::Query q(c, QStringLiteral("SELECT * FROM ") + tabela);
        q.exec();
        QList<QByteArray> linhas;
        while (q.next()) {
            QStringList valores;
            for (int i = 0; i < q.columnCount(); ++i) {
                const QVariant v = q.value(i);
                // A null becomes "<null>", so it does not match an empty string.
                valores.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            // The 0x1f separator keeps the values "ab","c" from hashing the same as "a","bc".
            linhas.append(QCryptographicHash::hash(valores.join(QChar(0x1f)).toUtf8(),
                                                   QCryptographicHash::Sha1));
        }
        std::sort(linhas.begin(), linhas.end());
        QCryptographicHash soma(QCryptographicHash::Sha1);
        for (const QByteArray& l : std::as_const(linhas))
            soma.addData(l);
        foto.insert(tabela, {int(linhas.size()), soma.result().toHex()});
    }
    return foto;
}
