#include "db/DataModule1.h"

#include "db/AtualizaEsquema.h"
#include "db/DbError.h"
#include "shell/PastaPrograma.h"

#include <QFile>
#include <QTextStream>

void TDataModule1::AbreConexao()
{
    SQLConn.fecha();
    SQLConn.abre(db::ParametrosConexao::carrega(arquivoPrograma(QStringLiteral("ORVA.INI"))));
}

bool TDataModule1::DataModuleCreate(UserInteraction& user)
{
    const QString barra = arquivoPrograma(QStringLiteral("BARRA.Txt"));
    if (!QFile::exists(barra)) {
        QFile arquivo(barra);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Text))
            throw db::DbError(QStringLiteral("Não foi possível criar %1: %2")
                                  .arg(barra, arquivo.errorString()));
        arquivo.write("True\r\n");
        Barra = QStringLiteral("True");
    }
    QFile arquivo(barra);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        throw db::DbError(
            QStringLiteral("Não foi possível ler %1: %2").arg(barra, arquivo.errorString()));
    Barra = QTextStream(&arquivo).readLine();

    AbreConexao();
    return db::atualizaEsquema(SQLConn, user);
}
