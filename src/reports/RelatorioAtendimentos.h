#pragma once

#include "reports/BandedReport.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace db {
class Conexao;
}

// The attendance reports of a competence month: individual attendances (kind 1), those
// whose procedure has no registration instrument (kind 2) and consolidated ones (kind 3).
namespace reports {

enum TipoRelatorio : int
{
    Individualizados = 1,
    Genericos = 2,
    Consolidados = 3,
};

// The choices of rdgTipo and rdgFiltro, in the order of their items.
enum class TipoAtendimento
{
    SomenteInternacao,
    SomenteAmbulatorial,
    Todos,
};
enum class FiltroAlta
{
    ComAlta,
    SemAlta,
    Todos,
};

struct FiltroRelatorio
{
    int tipoRelatorio = Individualizados;
    int mes = 1;
    int ano = 2005;
    QString prontuario; // kinds 1 and 2; blank: every patient
    TipoAtendimento tipo = TipoAtendimento::Todos;
    FiltroAlta alta = FiltroAlta::Todos; // applies only to internments

    // Two-digit month followed by the year: "032013".
    QString competencia() const;
};

// A statement and the values bound to its parameters.
struct Instrucao
{
    QString sql;
    QList<std::pair<QString, QVariant>> valores;
};

// The title panel of the selection window for a kind.
QString TituloSelecao(int tipoRelatorio);
// The title printed in the header of the individual attendance report.
QString TituloInternacoes(int tipoRelatorio, TipoAtendimento tipo, FiltroAlta alta);

// Kinds 1 and 2: the listing, ordered by admission, and the total of its quantities.
Instrucao SqlListagemInternacoes(const FiltroRelatorio& filtro);
Instrucao SqlTotalInternacoes(const FiltroRelatorio& filtro);

// Reads the report of the filter's kind and lays it out: Tfrm_Rel_Internacoes for kinds 1
// and 2, Tfrm_Rel_AtendCons for kind 3. Nothing when the listing has no row (the caller
// shows MensagemSemInformacoes()). `agora` is printed in the footers.
std::optional<reports::ReportDef>
RelatorioAtendimentos(db::Conexao& conexao, const FiltroRelatorio& filtro,
                      const QDateTime& agora = QDateTime::currentDateTime());

} // namespace reports
