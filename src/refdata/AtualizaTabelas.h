#pragma once

// The updates of the reference tables from the official files. Each one reads and checks
// every file it needs before it touches a table, then empties and fills its tables inside
// one transaction: any failure, or a cancel, gives everything back and the tables stay as
// they were. Values are bound to statements prepared once per run. Messages, progress and
// the final word go through the interaction port; progress is reported in steps, and the
// cancel flag, when given, is looked at after each of them.

#include <QList>
#include <QPair>
#include <QString>

#include <atomic>

class UserInteraction;

namespace db {
class Conexao;
}

namespace refdata {

struct ResultadoAtualizacao
{
    bool atualizado = false;             // the tables were replaced and committed
    bool cancelado = false;              // the user stopped it; nothing changed
    QList<QPair<QString, int>> gravadas; // rows written per table, in order
    int linhas(const QString& tabela) const;
};

// Asked by a long run at each progress step; true stops it and rolls everything back.
using Cancelamento = std::atomic<bool>;

// The procedure tables (DKPL050, TB_REGISTRO, TB_MODALIDADE, TB_RL_CID) from the five files
// of a release in `pasta`. Ends with the message "Fim carga da Tabela".
ResultadoAtualizacao AtualizaProcedimentos(db::Conexao& conexao, UserInteraction& user,
                                           const QString& pasta,
                                           const Cancelamento* cancelar = nullptr);
// DORV900 from a fixed-width operator file.
ResultadoAtualizacao AtualizaOperadoras(db::Conexao& conexao, UserInteraction& user,
                                        const QString& arquivo,
                                        const Cancelamento* cancelar = nullptr);
// DKPL150 from tb_cid.txt.
ResultadoAtualizacao AtualizaCid(db::Conexao& conexao, UserInteraction& user,
                                 const QString& arquivo, const Cancelamento* cancelar = nullptr);
// DORV700 from a discharge-reason file.
ResultadoAtualizacao AtualizaMotivosAlta(db::Conexao& conexao, UserInteraction& user,
                                         const QString& arquivo,
                                         const Cancelamento* cancelar = nullptr);
// DORV400 from a "code;name;state" file with a header line.
ResultadoAtualizacao AtualizaMunicipios(db::Conexao& conexao, UserInteraction& user,
                                        const QString& arquivo,
                                        const Cancelamento* cancelar = nullptr);
// TB_PROJ_SAUDE from TERMOSADESAOTREG.TXT; any other file name is refused before anything
// is read. Ends with "Importação de TREG adesão concluída com sucesso!".
ResultadoAtualizacao AtualizaAdesao(db::Conexao& conexao, UserInteraction& user,
                                    const QString& arquivo, const Cancelamento* cancelar = nullptr);

// The name the adhesion file must have (compared in upper case).
inline constexpr const char* NomeArquivoAdesao = "TERMOSADESAOTREG.TXT";

// True when a procedure code belongs to the groups the system keeps: "02" to "05",
// "0101" and "0701".
bool GrupoCarregado(const QString& codigo);

} // namespace refdata
