/*
 * Tests the connection parameter list: the built-in defaults in their fixed order, lookup without
 * regard to case, saving as name=value lines with owner-only permissions, and loading back. It
 * also checks that files are read as UTF-8 whatever their leading bytes. Each save is checked by
 * loading it again and comparing the item lists.
 */
#include "db/DbError.h"
#include "db/ParametrosConexao.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ParametrosConexao, BuiltInListInItsOrder)
{
    const auto p = db::ParametrosConexao::padrao();
    QStringList nomes;
    for (const auto& item : p.itens())
        nomes.append(item.first);
    EXPECT_EQ(nomes, (QStringList{"DriverName", "Database", "RoleName", "User_Name", "Password",
                                  "ServerCharSet", "SQLDialect", "ErrorResourceFile", "LocaleCode",
                                  "BlobSize", "CommitRetain", "WaitOnLocks",
                                  "Interbase TransIsolation", "Trim Char"}));
    EXPECT_EQ(p.valor(QStringLiteral("SQLDialect")), QStringLiteral("1"));
    // Lookup ignores case: 'user_name' finds the User_Name entry.
    EXPECT_EQ(p.valor(QStringLiteral("user_name")), QStringLiteral("sysdba"));
}

TEST(ParametrosConexao, WritesPlainLinesReadableByOwnerOnly)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("ORVA.INI"));
    auto p = db::ParametrosConexao::padrao();
    p.define(QStringLiteral("Database"), QStringLiteral("servidor:C:\\dados\\ORVA.FDB"));
    p.salva(ini);

    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas =
        QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per built-in item, the 14 named in the first test; SkipEmptyParts drops empty lines
    // before counting.
    EXPECT_EQ(linhas.size(), 14);
    EXPECT_EQ(linhas[0], QStringLiteral("DriverName=Interbase"));
    EXPECT_EQ(linhas[1], QStringLiteral("Database=servidor:C:\\dados\\ORVA.FDB"));
    // No group or other read or write bit may be set; the saved list includes the Password entry.
    EXPECT_EQ(QFile::permissions(ini)
                  & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                     | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    const auto lido = db::ParametrosConexao::carrega(ini);
    EXPECT_EQ(lido.itens(), p.itens());
    // A missing file is an error, not an empty list.
    EXPECT_THROW(db::ParametrosConexao::carrega(dir.filePath(QStringLiteral("NADA.INI"))),
                 db::DbError);
}

// The file is UTF-8 whatever its first bytes: four bytes that look like a UTF-32 mark once
// made the list read half a character pair, which saving then turned into another text.
TEST(ParametrosConexao, ReadAsUtf8WhateverItsFirstBytesAndSavedBackUnchanged)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("ORVA.INI"));
    const QString copia = dir.filePath(QStringLiteral("COPIA.INI"));
    // Three raw file contents, the first with the UTF-8 mark and a complete Database line; the
    // explicit lengths given to the second and third keep their embedded zero bytes.
    const QList<QByteArray> arquivos = {
        QByteArray("\xEF\xBB\xBF"
                   "Database=C:\\Dados\\A\xC3\x87\xC3\x83O.FDB\n"),
        QByteArray("\x00\x00\xFE\xFF\xFF\xAB\x00\x00\x00"
                   "D",
                   10),
        QByteArray("\xFF\xFE"
                   "D\x00=\x00x\x00",
                   8),
    };
    for (const QByteArray& bytes : arquivos) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const auto lido = db::ParametrosConexao::carrega(ini);
        lido.salva(copia);
        // Saving what was loaded and loading it again must give the same items, so whatever a read
        // produced survives a save unchanged; the hex of the input names the failing case.
        EXPECT_EQ(db::ParametrosConexao::carrega(copia).itens(), lido.itens())
            << bytes.toHex().data();
    }
    // The byte-order mark of UTF-8 is not part of the first name.
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(arquivos.first());
    f.close();
    // The key is found only if the leading mark was dropped from the first name, and the value
    // matches only if the bytes were read as UTF-8.
    EXPECT_EQ(db::ParametrosConexao::carrega(ini).valor(QStringLiteral("Database")),
              QStringLiteral("C:\\Dados\\AÇÃO.FDB"));
}
