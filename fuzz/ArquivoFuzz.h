#pragma once

// What the fuzz targets share: the input written to a file of this process (the readers
// take a path, as in the program) and the rules run over a loaded record.

#include "db/DbError.h"
#include "validation/ErroConversao.h"
#include "validation/TValidaCampos.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace fuzz {

// The input as a file named `nome` in a folder of this process.
inline QString gravaEntrada(const QString& nome, const uint8_t* dados, size_t tamanho)
{
    static const QString pasta = [] {
        const QString p =
            QDir::temp().filePath(QStringLiteral("orva-fuzz-%1").arg(QString::number(getpid())));
        QDir().mkpath(p);
        return p;
    }();
    const QString caminho = QDir(pasta).filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    if (tamanho > 0
        && f.write(reinterpret_cast<const char*>(dados), qint64(tamanho)) != qint64(tamanho))
        std::abort();
    return caminho;
}

// A rule as the import runs it: a value it cannot convert or a table it cannot read is a
// refusal, anything else escapes and is a fault.
template <typename Regra> void roda(TValidaCampos& v, Regra regra)
{
    v.StatusErro = STATUS_PASSOU;
    try {
        regra();
    } catch (const ErroConversao&) {
    } catch (const db::DbError&) {
    }
}

// Every rule of the record, with the modes the import and the screens use. The ones that
// read tables stop at their first query (the record has no database).
inline void todasAsRegras(TValidaCampos& v)
{
    const QString sexo = v.Sexo;
    for (const QString& modo : {MODO_ORV01, MODO_ORV01CONS, MODO_CARGABANCO}) {
        roda(v, [&] { v.ValidaPront(modo); });
        roda(v, [&] { v.ValidaComptCons(modo); });
        roda(v, [&] { v.ValidaCodigoMunic(modo); });
        roda(v, [&] { v.ValidaProc(sexo, modo); });
        roda(v, [&] { v.ValidaDescProc(modo); });
        roda(v, [&] { v.ValidaDiagPri(sexo, modo); });
        roda(v, [&] { v.ValidaDiagSec(sexo, modo); });
        roda(v, [&] { v.ValidaFonteRemu(modo); });
        roda(v, [&] { v.ValidaRegRso(modo); });
        roda(v, [&] { v.ValidaTipoAlta(modo); });
        roda(v, [&] { v.ValidaModalidade(modo); });
        roda(v, [&] { v.ValidaDtSai(modo); });
    }
    roda(v, [&] { v.ValidaNome(); });
    roda(v, [&] { v.ValidaLogradoro(); });
    roda(v, [&] { v.ValidaCep(); });
    roda(v, [&] { v.ValidaDtNasc(); });
    roda(v, [&] { v.ValidaSexo(); });
    roda(v, [&] { v.ValidaCnpjOps(); });
    roda(v, [&] { v.ValidaCompt(); });
    roda(v, [&] { v.ValidaKav(); });
    roda(v, [&] { v.ValidaGuiaVonn(); });
    roda(v, [&] { v.ValidaQuantidade(); });
    roda(v, [&] { v.ValidaQuantModalidade(); });
    roda(v, [&] { v.ValidaDtInt(); });
    roda(v, [&] { v.ValidaDiasUti(); });
    roda(v, [&] { v.ValidaCodBen(); });
    roda(v, [&] { v.ValidaDocObito(); });
    roda(v, [&] { v.ValidaNumNasc(); });
    (void)TValidaCampos::DescricaoModalidade(v.Modalidade, v.DescModalidade);
}

} // namespace fuzz
