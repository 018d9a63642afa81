#pragma once

// The official reference files as the health authorities publish them: fixed-width
// Windows-1252 text, one record a line, positions counted from 1. Each reader reads the
// whole file, stops at its end-of-data line and checks every line it keeps; a file that
// cannot be used throws ArquivoInvalido naming the file and the line. Values come out as
// they stand in the file: what a table keeps of them is the loaders' business.

#include <QList>
#include <QString>

#include <stdexcept>
#include <vector>

namespace refdata {

// A file that cannot be loaded: missing or unreadable (linha 0) or a line that does not
// fit its layout.
class ArquivoInvalido : public std::runtime_error
{
public:
    ArquivoInvalido(const QString& arquivo, int linha, const QString& motivo);
    QString arquivo; // the file's name, without its folder
    int linha;       // 1-based; 0 for the whole file
    QString motivo;
    // "Arquivo X, linha N: motivo" (or "Arquivo X: motivo").
    QString mensagem() const;
};

struct Linha
{
    int numero = 0; // 1-based line number in the file
    QString texto;
};

// Every line of a Windows-1252 text file (CR LF, LF or CR ends a line; a final line end
// adds no empty line).
QList<Linha> LeArquivo(const QString& caminho);

// The data lines: after `cabecalho` header lines, up to (not including) the first line
// whose first `largura` characters are blank. An empty line ends the data too.
QList<Linha> LinhasDeDados(const QList<Linha>& linhas, int largura, int cabecalho = 0);

// Text of `linha` from position `inicio` (1-based), `tamanho` characters at most.
inline QString Campo(const QString& linha, int inicio, int tamanho)
{
    return linha.mid(inicio - 1, tamanho);
}

// tb_procedimento.txt (national table) and tb_procedimento_nrps.txt (procedures outside it).
struct ProcedimentoArquivo
{
    int linha = 0;
    QString codigo;      // 1-10
    QString nome;        // 11-260, as it stands (blanks included)
    QString sexo;        // 262 (national table only)
    QString idadeMinima; // 275-278 (national table only)
    QString idadeMaxima; // 279-282 (national table only)
};
std::vector<ProcedimentoArquivo> LeProcedimentosNacionais(const QString& caminho);
std::vector<ProcedimentoArquivo> LeProcedimentosForaTabela(const QString& caminho);

// rl_procedimento_registro.txt, rl_procedimento_modalidade.txt (1-10 code, 11-12 value)
// and rl_procedimento_cid.txt (1-10 code, 11-14 ICD-10 code, blanks trimmed).
struct RelacaoArquivo
{
    int linha = 0;
    QString codigo;
    QString valor;
};
std::vector<RelacaoArquivo> LeRelacaoRegistro(const QString& caminho);
std::vector<RelacaoArquivo> LeRelacaoModalidade(const QString& caminho);
std::vector<RelacaoArquivo> LeRelacaoCid(const QString& caminho);

// tb_cid.txt: 1-4 code, 5-104 description, 105 notifiable flag, 106 sex restriction.
struct CidArquivo
{
    int linha = 0;
    QString codigo;
    QString descricao;
    QString agravo;
    QString sexo;
};
std::vector<CidArquivo> LeCids(const QString& caminho);

// Health-plan operators: 1-6 registry, 15-28 company number, 34-80 company name, 81-140
// trade name.
struct OperadoraArquivo
{
    int linha = 0;
    QString registro;
    QString cnpj;
    QString razao;
    QString fantasia;
};
std::vector<OperadoraArquivo> LeOperadoras(const QString& caminho);

// Discharge reasons: 1-2 code, 3-72 description, 73-78 last competence (YYYYMM).
struct MotivoAltaArquivo
{
    int linha = 0;
    QString codigo;
    QString descricao;
    QString competencia;
};
std::vector<MotivoAltaArquivo> LeMotivosAlta(const QString& caminho);

// Municipalities: a header line, then "code;name;state" up to the end of the file. The
// line is split at its first two ";": the code keeps 10 characters at most (and must fit
// the 6 of its column), the name 50, the state the first 2 after the second ";".
struct MunicipioArquivo
{
    int linha = 0;
    QString ibge;
    QString nome;
    QString uf;
};
std::vector<MunicipioArquivo> LeMunicipios(const QString& caminho);

// Programme adhesions (TERMOSADESAOTREG.TXT): a header line, then 1-7 establishment code,
// 8-11 rule, 12-17 first competence, 18-23 last competence (MMYYYY).
struct AdesaoArquivo
{
    int linha = 0;
    QString treg;
    QString regra;
    QString inicial;
    QString final_;
};
std::vector<AdesaoArquivo> LeAdesoes(const QString& caminho);

// The names of the five files of a procedure release, in the order they are read.
inline constexpr const char* ArquivoRegistro = "rl_procedimento_registro.txt";
inline constexpr const char* ArquivoModalidade = "rl_procedimento_modalidade.txt";
inline constexpr const char* ArquivoProcedimentos = "tb_procedimento.txt";
inline constexpr const char* ArquivoForaTabela = "tb_procedimento_nrps.txt";
inline constexpr const char* ArquivoRelacaoCid = "rl_procedimento_cid.txt";

} // namespace refdata
