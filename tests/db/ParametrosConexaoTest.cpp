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
    EXPECT_EQ(linhas.size(), 14);
    EXPECT_EQ(linhas[0], QStringLiteral("DriverName=Interbase"));
    EXPECT_EQ(linhas[1], QStringLiteral("Database=servidor:C:\\dados\\ORVA.FDB"));
    EXPECT_EQ(QFile::permissions(ini)
                  & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                     | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    const auto lido = db::ParametrosConexao::carrega(ini);
    EXPECT_EQ(lido.itens(), p.itens());
    EXPECT_THROW(db::ParametrosConexao::carrega(dir.filePath(QStringLiteral("NADA.INI"))),
                 db::DbError);
}
