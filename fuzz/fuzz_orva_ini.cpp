// ORVA.INI: any file is read as a Name=Value list; what is read, saved and read again is
// the same list.

#include "ArquivoFuzz.h"

#include "db/ParametrosConexao.h"

#include <QDebug>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QString caminho = fuzz::gravaEntrada(QStringLiteral("ORVA.INI"), dados, tamanho);
    const db::ParametrosConexao lidos = db::ParametrosConexao::carrega(caminho);
    (void)lidos.valor(QStringLiteral("Database"));
    (void)lidos.usuarioServicos();
    const QString copia = caminho + QStringLiteral(".copia");
    lidos.salva(copia);
    const db::ParametrosConexao relidos = db::ParametrosConexao::carrega(copia);
    if (relidos.itens() != lidos.itens()) {
        qWarning() << "lidos:" << lidos.itens() << "relidos:" << relidos.itens();
        std::abort();
    }
    return 0;
}
