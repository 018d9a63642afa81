#pragma once

// Synthetic but valid months for benchmarks and tests: reference tables (the official files
// when a folder of them is given, generated ones otherwise), an establishment, patients,
// individual attendances and consolidated rows that pass every check of the remittance
// export by construction, or fail it in known ways when asked. Everything follows from the
// seed: the same options give the same rows.

#include "base/UserInteraction.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace db {
class Conexao;
}

namespace gerador {

// A small deterministic generator (splitmix64): the same seed gives the same sequence on
// every platform, unlike the standard distributions.
class Aleatorio
{
public:
    explicit Aleatorio(std::uint64_t semente)
        : m_estado(semente)
    {}
    std::uint64_t proximo();
    int entre(int minimo, int maximo); // both included
    bool chance(double probabilidade);
    QString digitos(int quantidade, bool semZeroInicial = false);
    template <typename T> const T& um(const std::vector<T>& valores)
    {
        return valores[std::size_t(entre(0, int(valores.size()) - 1))];
    }

private:
    std::uint64_t m_estado;
};

struct Procedimento
{
    QString codigo;
    QString descricao;
    QString sexo;        // I, N, F, M
    int idadeMinima = 0; // months; 9999 = not applicable
    int idadeMaxima = 9999;
    QString erps = QStringLiteral("S");
    QStringList registros;
    QStringList modalidades;
    QStringList cids;
};

struct Cid
{
    QString codigo;
    QString descricao;
    QString sexo;
    int agravo = 0;
};

struct Operadora
{
    QString registro;
    QString cnpj;
    QString razao;
    QString fantasia;
};

struct Municipio
{
    QString ibge;
    QString uf;
    QString nome;
};

struct Referencias
{
    std::vector<Procedimento> procedimentos;
    std::vector<Cid> cids;
    std::vector<Operadora> operadoras;
    std::vector<Municipio> municipios;
    QString origem; // where the procedure and ICD tables came from
};

// Reads the procedure release in `pastaProcedimentos` (tb_procedimento.txt and its rl_*
// files, tb_cid.txt) and the operator list `arquivoOperadoras` (registro;cnpj;razao;fantasia)
// when they exist; generates tables of the same shape otherwise. Municipalities are always
// generated (5,570 by default, spread over the states as in the country).
Referencias carregaReferencias(const QString& pastaProcedimentos, const QString& arquivoOperadoras,
                               std::uint64_t semente, int municipios = 5570);

// The establishment every synthetic month belongs to.
struct Estabelecimento
{
    QString treg;
    QString nome;
    QString municipio;
    QString uf;
};
Estabelecimento estabelecimentoPadrao(const Referencias& referencias);

// Writes the reference tables, the establishment (DORV100) and its programme adhesions to
// a database already at its current schema, in one transaction.
void gravaReferencias(db::Conexao& conexao, const Referencias& referencias,
                      const Estabelecimento& estabelecimento);

// Creates `caminho` from the schema, runs the start-up upgrade and writes the references.
void criaBancoReferencias(const QString& caminho, const Referencias& referencias);

struct OpcoesMes
{
    std::uint64_t semente = 1;
    QString competencia = QStringLiteral("062022"); // MMYYYY
    int pacientes = 0;                              // 0: about 40 % of the attendances
    int atendimentos = 100;
    int consolidados = 10;
    // Fraction of attendances (and of consolidated rows) made invalid, each in one known
    // way that fails exactly one check of the export.
    double fracaoInvalida = 0.0;
};

// A record made invalid on purpose, and the catalogue code its failure carries.
struct Defeito
{
    bool consolidado = false;
    QString chave; // Pront of the attendance, or the procedure of the consolidated row
    QString codigo;
};

struct ResumoMes
{
    int pacientes = 0;
    int internacoes = 0;
    int ambulatoriais = 0;
    int partos = 0;
    int obitos = 0;
    int consolidados = 0;
    qint64 quantidadeAmbulatorial = 0; // sum of the ambulatory quantities
    qint64 quantidadeConsolidada = 0;
    int notificaveis = 0; // attendances whose main diagnosis is notifiable
    QList<Defeito> defeitos;
};

// Writes a month of patients, attendances discharged in the competence (internments may
// start in earlier months) and consolidated rows, in one transaction, and moves the key
// counters past what it used. The database holds the references of `referencias` and
// nothing of the month yet.
ResumoMes geraMes(db::Conexao& conexao, const Referencias& referencias,
                  const Estabelecimento& estabelecimento, const OpcoesMes& opcoes);

// A user that never sees anything: messages and listings are kept, questions answered
// "yes", the save choice answered with `arquivoGravacao`.
class InteracaoSilenciosa : public UserInteraction
{
public:
    void information(const QString& text) override { mensagens.append(text); }
    void error(const QString& text) override { mensagens.append(text); }
    void MostraAviso(const QString& text) override { mensagens.append(text); }
    void MostraErro(const QString& text) override { mensagens.append(text); }
    bool Pergunta(const QString&, const QString&) override { return true; }
    QString openFileName(const QString&, const QString&) override { return arquivoAbertura; }
    QString saveFileName(const QString&, const QString&) override { return arquivoGravacao; }
    void progress(int, int) override {}
    void listErrors(const QStringList& blocks) override
    {
        if (!blocks.isEmpty())
            listagens.append(blocks);
    }

    QString arquivoAbertura;
    QString arquivoGravacao;
    QStringList mensagens;
    QList<QStringList> listagens;
};

} // namespace gerador
