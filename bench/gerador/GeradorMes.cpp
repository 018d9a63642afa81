/*
 * Builds synthetic data for the benchmark: reference tables, then one month of hospital activity.
 * Procedures and operators are read from official files when present and generated otherwise;
 * municipalities are always generated. criaBancoReferencias writes the references through
 * gravaReferencias into a new database. geraMes builds a Mes over those references, which in one
 * transaction inserts patients, then attendances that draw on them, then consolidated rows. It
 * returns a ResumoMes of counts and of the rows made invalid, each marked with a code. Every
 * random choice comes from Aleatorio, so the same seed and inputs give the same data.
 */
#include "gerador/GeradorMes.h"

#include "db/AtualizaEsquema.h"
#include "db/BancoPadrao.h"
#include "db/Conexao.h"
#include "db/ParametrosConexao.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "refdata/ArquivosOficiais.h"
#include "validation/FuncoesCampos.h"
#include "validation/TValidaCampos.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <optional>
#include <stdexcept>

namespace gerador {

// ---------------------------------------------------------------- random numbers

std::uint64_t Aleatorio::proximo()
{
    // Advances the state by a fixed odd increment, then scrambles it with two xor-shift-multiply
    // rounds and a final xor-shift. The same starting state always yields the same sequence.
    std::uint64_t z = (m_estado += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Returns an integer in [minimo, maximo], both ends included: entre(1, 9) adds 1 to proximo() mod
// 9. An empty or single-value range returns minimo without drawing, so the sequence does not
// advance.
int Aleatorio::entre(int minimo, int maximo)
{
    if (maximo <= minimo)
        return minimo;
    const std::uint64_t faixa = std::uint64_t(maximo - minimo) + 1;
    return minimo + int(proximo() % faixa);
}

// The top 53 bits of a draw, scaled by 2^-53, give a double in [0, 1). The event happens when that
// value is below probabilidade, so chance(0) never fires and chance(1) always does.
bool Aleatorio::chance(double probabilidade)
{
    return double(proximo() >> 11) * (1.0 / 9007199254740992.0) < probabilidade;
}

// Each character costs one entre draw. With semZeroInicial the first digit is 1 to 9, so the text
// never starts with 0.
QString Aleatorio::digitos(int quantidade, bool semZeroInicial)
{
    QString texto;
    texto.reserve(quantidade);
    for (int i = 0; i < quantidade; ++i)
        texto += QChar('0' + (i == 0 && semZeroInicial ? entre(1, 9) : entre(0, 9)));
    return texto;
}

namespace {

// Decodes the literal as UTF-8, so the accented names below keep their letters.
QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// ---------------------------------------------------------------- fixed lists

const QStringList PARTOS = {t("0310010039"), t("0310010047"), t("0310010055"),
                            t("0411010026"), t("0411010034"), t("0411010042")};
const QString PSIQUIATRIA = t("0303170093");

struct Estado
{
    const char* uf;
    int ibge;
    int municipios;
    // paciente draws a five-digit postcode prefix between cepDe and cepAte and appends three
    // random digits.
    int cepDe; // first postcode of the state, in thousands
    int cepAte;
};

// States with their statistics-institute code, their number of municipalities and the
// first range of their postcodes.
const Estado ESTADOS[] = {
    {"RO", 11, 52, 76800, 76999},  {"AC", 12, 22, 69900, 69999},  {"AM", 13, 62, 69000, 69299},
    {"RR", 14, 15, 69300, 69399},  {"PA", 15, 144, 66000, 68899}, {"AP", 16, 16, 68900, 68999},
    {"TO", 17, 139, 77000, 77999}, {"MA", 21, 217, 65000, 65999}, {"PI", 22, 224, 64000, 64999},
    {"CE", 23, 184, 60000, 63999}, {"RN", 24, 167, 59000, 59999}, {"PB", 25, 223, 58000, 58999},
    {"PE", 26, 185, 50000, 56999}, {"AL", 27, 102, 57000, 57999}, {"SE", 28, 75, 49000, 49999},
    {"BA", 29, 417, 40000, 48999}, {"MG", 31, 853, 30000, 39999}, {"ES", 32, 78, 29000, 29999},
    {"RJ", 33, 92, 20000, 28999},  {"SP", 35, 645, 1000, 19999},  {"PR", 41, 399, 80000, 87999},
    {"SC", 42, 295, 88000, 89999}, {"RS", 43, 497, 90000, 99999}, {"MS", 50, 79, 79000, 79999},
    {"MT", 51, 141, 78000, 78899}, {"GO", 52, 246, 72800, 72999}, {"DF", 53, 1, 70000, 72799},
};

// Linear search; an unknown UF falls back to ESTADOS[19], the SP entry.
const Estado& estadoDe(const QString& uf)
{
    for (const Estado& e : ESTADOS) {
        if (uf == QLatin1String(e.uf))
            return e;
    }
    return ESTADOS[19];
}

const std::vector<QString> NOMES_F = {
    t("MARIA"),   t("ANA"),       t("FRANCISCA"), t("ANTÔNIA"),  t("ADRIANA"),
    t("JULIANA"), t("MÁRCIA"),    t("FERNANDA"),  t("PATRÍCIA"), t("ALINE"),
    t("SANDRA"),  t("CAMILA"),    t("AMANDA"),    t("BRUNA"),    t("JÉSSICA"),
    t("LETÍCIA"), t("CONCEIÇÃO"), t("RAIMUNDA"),  t("LÚCIA"),    t("BEATRIZ"),
};
const std::vector<QString> NOMES_M = {
    t("JOSÉ"),  t("JOÃO"),    t("ANTÔNIO"), t("FRANCISCO"), t("CARLOS"),
    t("PAULO"), t("PEDRO"),   t("LUCAS"),   t("LUIZ"),      t("MARCOS"),
    t("LUÍS"),  t("GABRIEL"), t("RAFAEL"),  t("DANIEL"),    t("MARCELO"),
    t("BRUNO"), t("EDUARDO"), t("FELIPE"),  t("RAIMUNDO"),  t("SEBASTIÃO"),
};
const std::vector<QString> SOBRENOMES = {
    t("SILVA"),   t("SANTOS"),   t("OLIVEIRA"),  t("SOUZA"),   t("RODRIGUES"),  t("FERREIRA"),
    t("ALVES"),   t("PEREIRA"),  t("LIMA"),      t("GOMES"),   t("COSTA"),      t("RIBEIRO"),
    t("MARTINS"), t("CARVALHO"), t("ALMEIDA"),   t("LOPES"),   t("SOARES"),     t("FERNANDES"),
    t("VIEIRA"),  t("BARBOSA"),  t("ROCHA"),     t("DIAS"),    t("NASCIMENTO"), t("ANDRADE"),
    t("MOREIRA"), t("NUNES"),    t("MARQUES"),   t("MACHADO"), t("MENDES"),     t("FREITAS"),
    t("CARDOSO"), t("RAMOS"),    t("GONÇALVES"), t("SANTANA"), t("TEIXEIRA"),   t("ARAÚJO"),
};
const std::vector<QString> LOGRADOUROS = {t("RUA"),     t("AVENIDA"), t("TRAVESSA"),
                                          t("ALAMEDA"), t("ESTRADA"), t("PRAÇA")};
// The three empty entries make "no complement" the likeliest draw, three times in seven.
const std::vector<QString> COMPLEMENTOS = {QString(),   QString(),    QString(),  t("APTO 12"),
                                           t("CASA 2"), t("BLOCO B"), t("FUNDOS")};
const std::vector<QString> SILABAS = {
    t("SA"),  t("NTA"), t("RI"), t("TA"),  t("BO"), t("CA"),  t("MPO"), t("GRAN"),
    t("DE"),  t("LA"),  t("GO"), t("VER"), t("ME"), t("LHO"), t("PA"),  t("RA"),
    t("ÍSO"), t("BE"),  t("LO"), t("NO"),  t("VA"), t("ITA"), t("JU"),  t("ÇU"),
};

// ---------------------------------------------------------------- check digits

QString digitoProcedimento(const QString& nove)
{
    // Appends a mod-11 check digit to nine digits, using weights 10 down to 2; a result of 10 or
    // 11 becomes 0. For "031001003" the sum is 46, and 46 % 11 = 2 gives digit 9, so the code is
    // "0310010039".
    int soma = 0;
    for (int i = 0; i < 9; ++i)
        soma += (nove[i].unicode() - '0') * (10 - i);
    int dv = 11 - soma % 11;
    if (dv >= 10)
        dv = 0;
    return nove + QString::number(dv);
}

QString cnpjComDigitos(const QString& doze)
{
    // Two mod-11 passes: the first weighs the twelve digits and appends one digit, and the second
    // weighs those thirteen and appends another. A remainder below 2 gives 0; otherwise the digit
    // is 11 minus the remainder.
    static const int P1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int P2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    QString texto = doze;
    for (const int* pesos : {P1, P2}) {
        int soma = 0;
        for (int i = 0; i < texto.size(); ++i)
            soma += (texto[i].unicode() - '0') * pesos[i];
        const int r = soma % 11;
        texto += QString::number(r < 2 ? 0 : 11 - r);
    }
    return texto;
}

QString kavValido(Aleatorio& a)
{
    // Draws an 11-digit base starting with 1 or 2 and computes a check digit with weights 15 down
    // to 5. When that digit would be 10, a "001" infix and a digit from soma + 2 are used instead.
    // A result of 11 there makes 16 characters, which the length test rejects. Any candidate
    // KavValido refuses is also dropped, and the loop draws again.
    for (;;) {
        const QString base = QString::number(a.entre(1, 2)) + a.digitos(10);
        int soma = 0;
        for (int i = 0; i < 11; ++i)
            soma += (base[i].unicode() - '0') * (15 - i);
        const int resto = soma % 11;
        const int dv = resto == 0 ? 0 : 11 - resto;
        const QString kav = dv == 10 ? base + t("001") + QString::number(11 - ((soma + 2) % 11))
                                     : base + t("000") + QString::number(dv);
        if (kav.size() == 15 && KavValido(kav))
            return kav;
    }
}

// ---------------------------------------------------------------- official files

// The official files are read by the loaders' readers: the same layouts, end-of-data rules and
// checks as a real update. The generator keeps every procedure, whatever its group.
void leProcedimentos(const QString& pasta, Referencias& r)
{
    const QDir dir(pasta);
    const auto caminho = [&](const char* nome) { return dir.filePath(QLatin1String(nome)); };
    // Maps each procedure code to its position in r.procedimentos. A repeated code keeps the later
    // position, so its relations attach to that entry.
    QHash<QString, int> indice;
    for (const refdata::ProcedimentoArquivo& a :
         refdata::LeProcedimentosNacionais(caminho(refdata::ArquivoProcedimentos))) {
        Procedimento p;
        p.codigo = a.codigo.trimmed();
        p.descricao = a.nome.trimmed().left(74);
        p.sexo = a.sexo.trimmed();
        p.idadeMinima = a.idadeMinima.toInt();
        p.idadeMaxima = a.idadeMaxima.toInt();
        indice.insert(p.codigo, int(r.procedimentos.size()));
        r.procedimentos.push_back(p);
    }
    // Each relation line whose code names a known procedure has its value added by poe. Lines for
    // unknown codes are dropped.
    auto relacao = [&](const std::vector<refdata::RelacaoArquivo>& linhas, auto poe) {
        for (const refdata::RelacaoArquivo& l : linhas) {
            const auto it = indice.constFind(l.codigo.trimmed());
            if (it != indice.constEnd())
                poe(r.procedimentos[std::size_t(*it)], l.valor.trimmed());
        }
    };
    relacao(refdata::LeRelacaoRegistro(caminho(refdata::ArquivoRegistro)),
            [](Procedimento& p, const QString& v) {
                // Only register types 01, 02, 03 and 06 are kept on the procedure.
                if (v == QLatin1String("01") || v == QLatin1String("02") || v == QLatin1String("03")
                    || v == QLatin1String("06"))
                    p.registros.append(v);
            });
    relacao(refdata::LeRelacaoModalidade(caminho(refdata::ArquivoModalidade)),
            [](Procedimento& p, const QString& v) { p.modalidades.append(v); });
    relacao(refdata::LeRelacaoCid(caminho(refdata::ArquivoRelacaoCid)),
            [](Procedimento& p, const QString& v) { p.cids.append(v); });
    for (const refdata::CidArquivo& a : refdata::LeCids(caminho("tb_cid.txt"))) {
        Cid c;
        c.codigo = a.codigo.trimmed();
        c.descricao = a.descricao.trimmed().left(50);
        c.agravo = a.agravo.toInt();
        c.sexo = a.sexo.trimmed();
        r.cids.push_back(c);
    }
}

void leOperadoras(const QString& arquivo, Referencias& r)
{
    const QList<refdata::Linha> linhas = refdata::LeArquivo(arquivo);
    // Starts at 1, so the first line is never read as an operator. Lines with fewer than four ';'
    // fields are skipped, and both names are cut to 60 characters.
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QStringList c = linhas[i].texto.split(QLatin1Char(';'));
        if (c.size() < 4)
            continue;
        r.operadoras.push_back(
            {c[0].trimmed(), c[1].trimmed(), c[2].trimmed().left(60), c[3].trimmed().left(60)});
    }
}

// ---------------------------------------------------------------- generated tables

QString nomeLugar(Aleatorio& a, int silabas)
{
    // Concatenates silabas random syllables; nomeLugar(a, 3) can give "SALOBO".
    QString nome;
    for (int i = 0; i < silabas; ++i)
        nome += a.um(SILABAS);
    return nome;
}

void geraProcedimentos(Aleatorio& a, Referencias& r)
{
    // ICD-10: letters and numbers as the real table has them, a few notifiable or sex-bound.
    QSet<QString> vistos;
    while (r.cids.size() < 14000) {
        const QString codigo = QChar('A' + a.entre(0, 25)) + a.digitos(a.chance(0.15) ? 2 : 3);
        if (vistos.contains(codigo))
            continue;
        vistos.insert(codigo);
        Cid c;
        c.codigo = codigo;
        c.descricao = t("DOENÇA ") + nomeLugar(a, 3) + QLatin1Char(' ') + codigo;
        c.agravo = a.chance(0.03) ? a.entre(1, 2) : 0;
        c.sexo = a.chance(0.05) ? t("F") : a.chance(0.01) ? t("M") : t("I");
        r.cids.push_back(c);
    }
    auto novo = [&](const QString& codigo, const QStringList& registros,
                    const QStringList& modalidades, const QString& sexo) {
        Procedimento p;
        p.codigo = codigo;
        p.descricao = t("PROCEDIMENTO ") + nomeLugar(a, 4);
        p.sexo = sexo;
        p.idadeMinima = 0;
        // serve compares these limits with an age in months, so every generated procedure accepts
        // ages 0 to 1571.
        p.idadeMaxima = 1571;
        p.registros = registros;
        p.modalidades = modalidades;
        // 40% of procedures get no ICD links; the rest get 1 to 8 draws, which may repeat a code.
        const int vinculos = a.chance(0.4) ? 0 : a.entre(1, 8);
        for (int i = 0; i < vinculos; ++i)
            p.cids.append(a.um(r.cids).codigo);
        r.procedimentos.push_back(p);
    };
    for (const QString& parto : PARTOS)
        novo(parto, {t("03")}, {t("02")}, t("F"));
    novo(PSIQUIATRIA, {t("03")}, {t("02")}, t("I"));
    // The set starts with the birth codes, so no drawn code can repeat one of them.
    QSet<QString> codigos(PARTOS.begin(), PARTOS.end());
    while (r.procedimentos.size() < 4700) {
        const int grupo = a.entre(2, 4);
        // "0", the group 2 to 4, seven digits and a check digit make ten characters.
        const QString codigo = digitoProcedimento(QStringLiteral("0%1").arg(grupo) + a.digitos(7));
        if (codigos.contains(codigo))
            continue;
        codigos.insert(codigo);
        const int tipo = a.entre(0, 3);
        // Group 2 gets register 01 or 02 alone. Other groups get 01+02, 02+06, or 03, the last
        // half of the time. Register 03 makes the modality 02; anything else gets 01.
        const QStringList registros = grupo == 2  ? QStringList{t(tipo ? "02" : "01")}
                                      : tipo == 0 ? QStringList{t("01"), t("02")}
                                      : tipo == 1 ? QStringList{t("02"), t("06")}
                                                  : QStringList{t("03")};
        const QStringList modalidades =
            registros.contains(t("03")) ? QStringList{t("02")} : QStringList{t("01")};
        novo(codigo, registros, modalidades, a.chance(0.03) ? t("F") : t("I"));
    }
}

void geraOperadoras(Aleatorio& a, Referencias& r)
{
    QSet<QString> registros;
    while (r.operadoras.size() < 1000) {
        // Registrations are six digits, never starting with 0, and duplicates are redrawn until
        // there are 1000.
        const QString registro = a.digitos(6, true);
        if (registros.contains(registro))
            continue;
        registros.insert(registro);
        const QString nome = t("OPERADORA ") + nomeLugar(a, 3) + t(" SAÚDE");
        r.operadoras.push_back(
            {registro, cnpjComDigitos(a.digitos(8, true) + t("0001")), nome + t(" S/A"), nome});
    }
}

void geraMunicipios(Aleatorio& a, Referencias& r, int total)
{
    // The municipality counts in ESTADOS add up to 5570. With total 1000, SP gets 645·1000/5570 =
    // 115 and DF gets 0, which is raised to 1. Because of truncation and the floor of one, the
    // list need not hold exactly total entries.
    int soma = 0;
    for (const Estado& e : ESTADOS)
        soma += e.municipios;
    for (const Estado& e : ESTADOS) {
        const int n = std::max(1, int(qint64(e.municipios) * total / soma));
        QSet<int> usados;
        for (int i = 0; i < n; ++i) {
            int numero = 0;
            do {
                // Numbers are unique within a state, so this loop ends only while a state needs at
                // most 9999. The code is the state's two-digit number followed by the number
                // padded to four digits: 35 and 42 give "350042".
                numero = a.entre(1, 9999);
            } while (usados.contains(numero));
            usados.insert(numero);
            r.municipios.push_back(
                {QStringLiteral("%1%2").arg(e.ibge).arg(numero, 4, 10, QLatin1Char('0')), t(e.uf),
                 nomeLugar(a, a.entre(2, 4))});
        }
    }
}

// ---------------------------------------------------------------- writing

template <typename Preenche>
void insere(db::Conexao& c, db::Transaction& tr, const QString& sql, Preenche preenche)
{
    // Prepares sql inside tr, lets preenche bind it and runs it once.
    db::Query q(c, sql, &tr);
    preenche(q);
    q.exec();
}

} // namespace

Referencias carregaReferencias(const QString& pastaProcedimentos, const QString& arquivoOperadoras,
                               std::uint64_t semente, int municipios)
{
    Referencias r;
    // Seeded from semente mixed with a fixed constant, whereas Mes uses semente as it is. One
    // generator serves all three steps, so reading procedures from files instead of generating
    // them changes the draws that produce the operators and municipalities.
    Aleatorio a(semente ^ 0x5EEDull);
    // The official files are used only when the folder holds tb_procedimento.txt; r.origem records
    // which source was used.
    if (!pastaProcedimentos.isEmpty()
        && QFile::exists(pastaProcedimentos + t("/tb_procedimento.txt"))) {
        leProcedimentos(pastaProcedimentos, r);
        r.origem = QDir(pastaProcedimentos).absolutePath();
    } else {
        geraProcedimentos(a, r);
        r.origem = t("tabelas geradas");
    }
    if (!arquivoOperadoras.isEmpty() && QFile::exists(arquivoOperadoras))
        leOperadoras(arquivoOperadoras, r);
    else
        geraOperadoras(a, r);
    geraMunicipios(a, r, municipios);
    return r;
}

Estabelecimento estabelecimentoPadrao(const Referencias& referencias)
{
    Estabelecimento e;
    e.treg = DigitoModulo11(t("351234"), 6, t("765432"));
    e.nome = t("HOSPITAL SINTÉTICO SÃO LUCAS");
    e.uf = t("SP");
    // The first SP municipality in the list becomes the hospital's. If there is none, municipio
    // keeps its default value.
    for (const Municipio& m : referencias.municipios) {
        if (m.uf == e.uf) {
            e.municipio = m.ibge;
            break;
        }
    }
    return e;
}

void gravaReferencias(db::Conexao& c, const Referencias& r, const Estabelecimento& e)
{
    // All reference rows go into one transaction; if any insert throws, the commit at the end is
    // never reached.
    db::Transaction tr(c);
    for (const Procedimento& p : r.procedimentos) {
        insere(c, tr,
               t("insert into DKPL050 (CODIGO, DESCR, SEXO, IDMIN, IDMAX, ERPS) values (:c, :d, "
                 ":s, :mi, :ma, :e)"),
               [&](db::Query& q) {
                   q.bind(t("c"), p.codigo)
                       .bind(t("d"), p.descricao)
                       .bind(t("s"), p.sexo)
                       .bind(t("mi"), QStringLiteral("%1").arg(p.idadeMinima, 4, 10, QChar('0')))
                       .bind(t("ma"), QStringLiteral("%1").arg(p.idadeMaxima, 4, 10, QChar('0')))
                       .bind(t("e"), p.erps);
               });
        for (const QString& reg : p.registros)
            insere(c, tr,
                   t("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values (:p, :r)"),
                   [&](db::Query& q) { q.bind(t("p"), p.codigo).bind(t("r"), reg); });
        for (const QString& mod : p.modalidades)
            insere(c, tr,
                   t("insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values (:p, :m)"),
                   [&](db::Query& q) { q.bind(t("p"), p.codigo).bind(t("m"), mod); });
        for (const QString& cid : p.cids)
            insere(c, tr, t("insert into TB_RL_CID (CO_PROCEDIMENTO, CO_CID) values (:p, :c)"),
                   [&](db::Query& q) { q.bind(t("p"), p.codigo).bind(t("c"), cid); });
    }
    // Procedures outside the national table: one catch-all code per group.
    for (const char* codigo : {"0199999996", "0299999998", "0399999990", "0499999991"}) {
        insere(c, tr,
               t("insert into DKPL050 (CODIGO, DESCR, SEXO, IDMIN, IDMAX, ERPS) values (:c, "
                 "'PROCEDIMENTO NAO CONSTANTE DA TABELA', 'I', '0000', '1571', 'N')"),
               [&](db::Query& q) { q.bind(t("c"), t(codigo)); });
    }
    for (const Cid& cid : r.cids) {
        insere(c, tr,
               t("insert into DKPL150 (CID10, DESCR, RESTRSEXO, AGRAVO) values (:c, :d, :s, :a)"),
               [&](db::Query& q) {
                   q.bind(t("c"), cid.codigo)
                       .bind(t("d"), cid.descricao)
                       .bind(t("s"), cid.sexo)
                       .bind(t("a"), QString::number(cid.agravo));
               });
    }
    for (const Operadora& o : r.operadoras) {
        insere(c, tr,
               t("insert into DORV900 (CO_OPERADO, NU_CNPJ, NO_RAZAO, NO_FANTASI) values (:r, :c, "
                 ":n, :f)"),
               [&](db::Query& q) {
                   q.bind(t("r"), o.registro)
                       .bind(t("c"), o.cnpj)
                       .bind(t("n"), o.razao)
                       .bind(t("f"), o.fantasia);
               });
    }
    for (const Municipio& m : r.municipios) {
        insere(
            c, tr, t("insert into DORV400 (MN_IBGE, MN_UF, MN_NOME) values (:i, :u, :n)"),
            [&](db::Query& q) { q.bind(t("i"), m.ibge).bind(t("u"), m.uf).bind(t("n"), m.nome); });
    }
    insere(c, tr,
           t("insert into DORV100 (CGC_HOSP, COD_TREG, NOME_HOSP, LOGR_HOSP, NUM_HOSP, BAIR_HOSP, "
             "CEP_HOSP, MUN_HOSP, UF_HOSP) values (:cgc, :treg, :nome, 'AVENIDA PAULISTA', "
             "'1000', 'BELA VISTA', '01310100', :mun, :uf)"),
           [&](db::Query& q) {
               // The hospital's CNPJ is twelve fixed digits plus their two computed check digits.
               q.bind(t("cgc"), cnpjComDigitos(t("612345670001")))
                   .bind(t("treg"), e.treg)
                   .bind(t("nome"), e.nome)
                   .bind(t("mun"), e.municipio)
                   .bind(t("uf"), e.uf);
           });
    // Two rule rows for the hospital's registration, each covering competences "012012" to
    // "122099".
    for (const char* regra : {"0914", "0915"}) {
        insere(c, tr,
               t("insert into TB_PROJ_SAUDE (NU_TREG, CO_REGRA, CMPT_INICIAL, CMPT_FINAL) values "
                 "(:treg, :regra, '012012', '122099')"),
               [&](db::Query& q) { q.bind(t("treg"), e.treg).bind(t("regra"), t(regra)); });
    }
    tr.commit();
}

void criaBancoReferencias(const QString& caminho, const Referencias& referencias)
{
    db::ParametrosConexao p = db::ParametrosConexao::padrao();
    p.define(t("Database"), caminho);
    // The database is created with its schema using the default user and password. The schema
    // update then runs, and on failure the messages gathered by InteracaoSilenciosa become the
    // exception text.
    db::criaBancoComEsquema(caminho, p.valor(t("User_Name")), p.valor(t("Password")));
    db::Conexao c;
    c.abre(p);
    InteracaoSilenciosa silencio;
    if (!db::atualizaEsquema(c, silencio))
        throw std::runtime_error("a atualização do esquema falhou: "
                                 + silencio.mensagens.join(u'\n').toStdString());
    gravaReferencias(c, referencias, estabelecimentoPadrao(referencias));
}

// ---------------------------------------------------------------- the month

namespace {

struct Paciente
{
    QString pront;
    QString codigo;
    QString nome;
    QDate nascimento;
    QString sexo;
    // Admission and discharge dates of the stays already given to this patient; livre tests new
    // stays against them.
    QList<QPair<QDate, QDate>> internacoes;
};

struct Fonte
{
    QString fonte;
    QString regOps;
    QString cnpjOps;
    QString codBen;
    QString guia;
};

class Mes
{
public:
    Mes(const Referencias& r, const Estabelecimento& e, const OpcoesMes& o)
        : ref(r)
        , est(e)
        , op(o)
        , a(o.semente)
    {
        // competencia is "MMYYYY": "062022" gives ano 2022 and mes 6.
        ano = o.competencia.mid(2, 4).toInt();
        mes = o.competencia.left(2).toInt();
        primeiroDia = QDate(ano, mes, 1);
        for (std::size_t i = 0; i < ref.cids.size(); ++i)
            cidIndice.insert(ref.cids[i].codigo, int(i));
        // Files each procedure by index. Birth codes go only to partos, and only with register 03
        // and an inpatient modality. Other procedures may land in both internacao and ambulatorio.
        // A procedure goes to consolidado when it has register 01, or to semConsolidado when it
        // has registers but not 01.
        for (std::size_t i = 0; i < ref.procedimentos.size(); ++i) {
            const Procedimento& p = ref.procedimentos[i];
            auto tem = [&](const QStringList& l, std::initializer_list<const char*> v) {
                for (const char* x : v) {
                    if (l.contains(QLatin1String(x)))
                        return true;
                }
                return false;
            };
            if (PARTOS.contains(p.codigo)) {
                if (tem(p.registros, {"03"}) && tem(p.modalidades, {"02", "03", "04", "06"}))
                    partos.push_back(int(i));
                continue;
            }
            if (tem(p.registros, {"03"}) && tem(p.modalidades, {"02", "03", "04", "06"}))
                internacao.push_back(int(i));
            if (tem(p.registros, {"02", "06"}) && tem(p.modalidades, {"01", "05", "06"}))
                ambulatorio.push_back(int(i));
            if (tem(p.registros, {"01"}))
                consolidado.push_back(int(i));
            else if (!p.registros.isEmpty())
                semConsolidado.push_back(int(i));
        }
        // Stores pointers into ref.municipios, so the references must outlive this object.
        for (const Municipio& m : ref.municipios) {
            if (m.uf == est.uf)
                municipiosLocais.push_back(&m);
        }
        // Without these three kinds no attendance or consolidated row could be drawn, so
        // construction fails at once.
        if (internacao.empty() || ambulatorio.empty() || consolidado.empty())
            throw std::runtime_error("as tabelas de procedimentos não têm procedimentos de "
                                     "internação, ambulatoriais e consolidados");
    }

    ResumoMes gera(db::Conexao& c)
    {
        db::Transaction tr(c);
        // Without an explicit count, patients are 40% of the attendances with a minimum of one:
        // 1000 attendances give 400 patients, and 1 gives 1.
        const int nPacientes =
            op.pacientes > 0 ? op.pacientes : std::max(1, int(op.atendimentos * 0.4));
        // Patients must exist before the attendances, since each attendance picks one of them.
        for (int i = 0; i < nPacientes; ++i)
            paciente(c, tr, i);
        for (int i = 0; i < op.atendimentos; ++i)
            atendimento(c, tr, i + 1);
        consolidados(c, tr);
        // The CONTROLE counters receive the number of patients and the last attendance id, which
        // equals op.atendimentos because ids run from 1.
        insere(c, tr, t("update CONTROLE set VALOR = :v where CAMPO = 'CODIGO'"),
               [&](db::Query& q) { q.bind(t("v"), nPacientes); });
        insere(c, tr, t("update CONTROLE set VALOR = :v where CAMPO = 'ID_INTERNACAO'"),
               [&](db::Query& q) { q.bind(t("v"), op.atendimentos); });
        tr.commit();
        resumo.pacientes = nPacientes;
        return resumo;
    }

private:
    int idadeEmMeses(const Paciente& p, const QDate& dia) const
    {
        // Born 2000-03-15, on 2022-06-01: 22·12 + 6 − 3 = 267, minus one because day 1 is before
        // day 15, gives 266 months.
        int meses = (dia.year() - p.nascimento.year()) * 12 + dia.month() - p.nascimento.month();
        if (dia.day() < p.nascimento.day())
            --meses;
        return meses;
    }

    bool serve(const Procedimento& proc, const Paciente& p, const QDate& dia) const
    {
        if ((p.sexo == QLatin1String("M") && proc.sexo == QLatin1String("F"))
            || (p.sexo == QLatin1String("F") && proc.sexo == QLatin1String("M")))
            return false;
        // 9999 in both limits means any age, and 9999 as the maximum alone means no upper bound.
        if (proc.idadeMinima == 9999 && proc.idadeMaxima == 9999)
            return true;
        const int meses = idadeEmMeses(p, dia);
        return meses >= proc.idadeMinima && (proc.idadeMaxima == 9999 || meses <= proc.idadeMaxima);
    }

    bool sexoAceita(const QString& restricao, const QString& sexo) const
    {
        return !((sexo == QLatin1String("M") && restricao == QLatin1String("F"))
                 || (sexo == QLatin1String("F") && restricao == QLatin1String("M")));
    }

    // A diagnosis the procedure accepts for the patient; empty when it may be left out
    // and the draw says so, or when none fits (the procedure is then not used).
    std::optional<QString> diagnostico(const Procedimento& proc, const Paciente& p)
    {
        std::vector<int> vinculados;
        for (const QString& c : proc.cids) {
            const auto it = cidIndice.constFind(c);
            if (it != cidIndice.constEnd() && sexoAceita(ref.cids[std::size_t(*it)].sexo, p.sexo))
                vinculados.push_back(*it);
        }
        // A diagnosis may be left out for codes starting with 02 or 0301, or for procedures
        // without ICD links; in those cases it is left out 35% of the time. Otherwise a linked ICD
        // compatible with the patient's sex is drawn. A required diagnosis with links but no
        // fitting one returns nullopt so the caller draws again; any other case takes a compatible
        // ICD from the whole table.
        const bool opcional = proc.codigo.startsWith(QLatin1String("02"))
                              || proc.codigo.startsWith(QLatin1String("0301"))
                              || proc.cids.isEmpty();
        if (opcional && a.chance(0.35))
            return QString();
        if (!vinculados.empty())
            return ref.cids[std::size_t(a.um(vinculados))].codigo;
        if (!proc.cids.isEmpty() && !opcional)
            return std::nullopt;
        return cidQualquer(p);
    }

    QString cidQualquer(const Paciente& p)
    {
        // Redraws until the ICD's sex restriction accepts the patient, which needs at least one
        // such code in ref.cids.
        for (;;) {
            const Cid& c = a.um(ref.cids);
            if (sexoAceita(c.sexo, p.sexo))
                return c.codigo;
        }
    }

    Fonte fonte(bool individual)
    {
        // Sources 1 to 12 with roughly the weights a private hospital sees.
        static const int PESOS[] = {30, 12, 8, 5, 6, 6, 3, 8, 6, 4, 4, 8};
        // PESOS add up to 100, so a draw from 1 to 100 walks through them: with 35, subtracting 30
        // leaves 5 and subtracting 12 goes below zero, giving source 2.
        int sorteio = a.entre(1, 100);
        int codigo = 1;
        for (int i = 0; i < 12; ++i) {
            sorteio -= PESOS[i];
            if (sorteio <= 0) {
                codigo = i + 1;
                break;
            }
        }
        Fonte f;
        f.fonte = QString::number(codigo);
        // The operator is drawn on every call, even when the source does not use it.
        const Operadora& o = a.um(ref.operadoras);
        // Source 1 carries the operator's registration. Individual rows with source 1 also get the
        // CNPJ 70% of the time, plus beneficiary and guide numbers of 8 to 20 digits. For
        // individual rows, sources 6 and 9 carry the CNPJ, and source 6 half the time also gets a
        // ten-digit beneficiary code.
        if (codigo == 1) {
            f.regOps = o.registro;
            if (individual) {
                f.cnpjOps = a.chance(0.7) ? o.cnpj : QString();
                f.codBen = a.digitos(a.entre(8, 20), true);
                f.guia = a.digitos(a.entre(8, 20), true);
            }
        } else if (individual && (codigo == 6 || codigo == 9)) {
            f.cnpjOps = o.cnpj;
            if (codigo == 6 && a.chance(0.5))
                f.codBen = a.digitos(10, true);
        }
        return f;
    }

    void paciente(db::Conexao& c, db::Transaction& tr, int i)
    {
        Paciente p;
        p.pront = QString::number(100000 + i);
        // The code is the registration right-justified to 7 characters followed by i + 1
        // right-justified to 13, 20 characters in all; patient 0 ends in "0000000000001".
        p.codigo = est.treg.rightJustified(7, QLatin1Char('0'))
                   + QString::number(i + 1).rightJustified(13, QLatin1Char('0'));
        const int s = a.entre(0, 199);
        p.sexo = s < 104 ? t("F") : s < 199 ? t("M") : t("I");
        const std::vector<QString>& nomes = p.sexo == QLatin1String("M") ? NOMES_M : NOMES_F;
        p.nome =
            a.um(nomes) + QLatin1Char(' ') + a.um(SOBRENOMES) + QLatin1Char(' ') + a.um(SOBRENOMES);
        // 8% of patients are 0 or 1 year old; the rest are 0 to 95. The birth date goes back 365
        // days per year plus another 100 to 364 days.
        const int idade = a.chance(0.08) ? a.entre(0, 1) : a.entre(0, 95);
        p.nascimento = primeiroDia.addDays(-idade * 365 - a.entre(100, 364));
        // 85% of patients live in the hospital's own state when any municipality there exists; the
        // rest come from the whole list.
        const Municipio& m =
            a.chance(0.85) && !municipiosLocais.empty()
                ? *municipiosLocais[std::size_t(a.entre(0, int(municipiosLocais.size()) - 1))]
                : a.um(ref.municipios);
        const Estado& e = estadoDe(m.uf);
        // The prefix is zero-padded to five digits, so SP's 1000 becomes "01000", and three random
        // digits follow.
        const QString cep =
            QStringLiteral("%1").arg(a.entre(e.cepDe, e.cepAte), 5, 10, QChar('0')) + a.digitos(3);
        const QString logr = (a.um(LOGRADOUROS) + QLatin1Char(' ') + a.um(SOBRENOMES)).left(25);
        insere(c, tr,
               t("insert into DORV200 (PRONT, KAV, NOME, DT_NASC, SEXO, LOGR, NUMERO, COMPL, "
                 "COD_MUNIC, UF, CEP, CODIGO) values (:pront, :kav, :nome, :nasc, :sexo, :logr, "
                 ":num, :compl, :mun, :uf, :cep, :codigo)"),
               [&](db::Query& q) {
                   q.bind(t("pront"), p.pront)
                       .bind(t("kav"), a.chance(0.7) ? kavValido(a) : QString())
                       .bind(t("nome"), p.nome)
                       .bind(t("nasc"), p.nascimento)
                       .bind(t("sexo"), p.sexo)
                       .bind(t("logr"), logr)
                       .bind(t("num"),
                             a.chance(0.1) ? QString() : QString::number(a.entre(1, 4999)))
                       .bind(t("compl"), a.um(COMPLEMENTOS))
                       .bind(t("mun"), m.ibge)
                       .bind(t("uf"), m.uf)
                       .bind(t("cep"), cep)
                       .bind(t("codigo"), p.codigo);
               });
        pacientes.push_back(p);
        const int anos = idadeEmMeses(p, primeiroDia) / 12;
        // Women aged 15 to 45 whole years on the first day of the month are the only candidates
        // for births.
        if (p.sexo == QLatin1String("F") && anos >= 15 && anos <= 45)
            gestantes.push_back(int(pacientes.size()) - 1);
    }

    struct Linha
    {
        int id = 0;
        // Points into pacientes, which stops growing before the first attendance, so the pointer
        // stays valid.
        Paciente* paciente = nullptr;
        QDate dtInt;
        QDate dtSai;
        QString tipoAlta;
        QString diagPri;
        QString diagSec;
        Fonte fonte;
        QString proc;
        QString diasUti = t("0");
        QString numNasc;
        QString docObito;
        // Newborn documents; a birth fills one slot or two.
        QString docDn[5];
        QString quantidade = t("1");
        QString modalidade;
    };

    bool livre(const Paciente& p, const QDate& de, const QDate& ate) const
    {
        // A new stay conflicts unless it ends at least two days before an existing admission or
        // starts at least two days after its discharge. Against a stay from the 10th to the 12th,
        // one ending on the 8th passes and one ending on the 9th does not.
        for (const auto& [i, s] : p.internacoes) {
            if (!(ate < i.addDays(-1) || de > s.addDays(1)))
                return false;
        }
        return true;
    }

    void atendimento(db::Conexao& c, db::Transaction& tr, int id)
    {
        Linha l;
        l.id = id;
        const int diasNoMes = primeiroDia.daysInMonth();
        // The defect is decided once, before either branch, so the fraction applies to every
        // attendance.
        const bool defeito = a.chance(op.fracaoInvalida);
        if (a.chance(0.35)) {
            // Internment: a stay of one day to a few months ending in the month.
            const bool parto = !gestantes.empty() && !partos.empty() && a.chance(0.12);
            const int estadia = a.chance(0.1) ? a.entre(15, 90) : a.entre(1, 10);
            // Each try draws the patient, the discharge day and the procedure anew. After 20
            // failed tries, admission equals discharge: a one-day stay fits more of the patients'
            // free days.
            for (int tentativa = 0;; ++tentativa) {
                Paciente& p = parto ? pacientes[std::size_t(a.um(gestantes))]
                                    : pacientes[std::size_t(a.entre(0, int(pacientes.size()) - 1))];
                l.dtSai = primeiroDia.addDays(a.entre(0, diasNoMes - 1));
                l.dtInt = l.dtSai.addDays(-(tentativa > 20 ? 0 : estadia - 1));
                if (!livre(p, l.dtInt, l.dtSai))
                    continue;
                const std::vector<int>& grupo = parto ? partos : internacao;
                const Procedimento& proc = ref.procedimentos[std::size_t(a.um(grupo))];
                if (!serve(proc, p, l.dtInt))
                    continue;
                const auto diag = diagnostico(proc, p);
                if (!diag)
                    continue;
                l.paciente = &p;
                l.proc = proc.codigo;
                l.diagPri = *diag;
                break;
            }
            l.paciente->internacoes.append({l.dtInt, l.dtSai});
            l.modalidade = t("02");
            // Both ends count: admission on the 3rd and discharge on the 5th make 3 days, and UTI
            // days are drawn up to that.
            const int estadiaReal = int(l.dtInt.daysTo(l.dtSai)) + 1;
            if (a.chance(0.12))
                l.diasUti = QString::number(a.entre(1, estadiaReal));
            if (PARTOS.contains(l.proc)) {
                ++resumo.partos;
                static const char* ALTAS[] = {"61", "61", "61", "61", "62", "63", "64", "66"};
                l.tipoAlta = t(ALTAS[a.entre(0, 7)]);
                // 3% of births have two newborns, each with an 11-digit document.
                const int filhos = a.chance(0.03) ? 2 : 1;
                l.numNasc = QString::number(filhos);
                for (int f = 0; f < filhos; ++f)
                    l.docDn[f] = a.digitos(11, true);
            } else if (a.chance(0.04)) {
                ++resumo.obitos;
                static const char* ALTAS[] = {"41", "41", "41", "42", "43"};
                l.tipoAlta = t(ALTAS[a.entre(0, 4)]);
                l.docObito = a.digitos(11, true);
            } else if (l.proc == PSIQUIATRIA && a.chance(0.5)) {
                l.tipoAlta = t("19");
            } else {
                static const char* ALTAS[] = {"11", "12", "12", "12", "12", "14", "15", "15", "16",
                                              "18", "21", "22", "26", "28", "31", "32", "51"};
                l.tipoAlta = t(ALTAS[a.entre(0, 16)]);
            }
            l.fonte = fonte(true);
            // Defects rotate on how many have been recorded so far, including ambulatory and
            // consolidated ones. Case 0 sets UTI days one above the stay; case 1 gives a death
            // discharge with no certificate; case 2 gives discharge "13" with the certificate
            // cleared; the last case is a source defect. Birth stays never get one.
            if (defeito && !PARTOS.contains(l.proc)) {
                switch (resumo.defeitos.size() % 4) {
                case 0:
                    l.diasUti = QString::number(estadiaReal + 1);
                    marca(l, "18");
                    break;
                case 1:
                    l.tipoAlta = t("41");
                    l.docObito.clear();
                    marca(l, "15");
                    break;
                case 2:
                    l.tipoAlta = t("13");
                    l.docObito.clear();
                    marca(l, "13");
                    break;
                default:
                    defeitoFonte(l);
                    break;
                }
            }
            ++resumo.internacoes;
        } else {
            // Ambulatory attendance: one day, reason 18, never twice the same procedure and
            // source for a patient on one day.
            for (;;) {
                Paciente& p = pacientes[std::size_t(a.entre(0, int(pacientes.size()) - 1))];
                l.dtInt = l.dtSai = primeiroDia.addDays(a.entre(0, diasNoMes - 1));
                const Procedimento& proc = ref.procedimentos[std::size_t(a.um(ambulatorio))];
                if (!serve(proc, p, l.dtInt))
                    continue;
                const auto diag = diagnostico(proc, p);
                if (!diag)
                    continue;
                l.fonte = fonte(true);
                // The key patient|procedure|source|date may occur once; a key already taken throws
                // the whole draw away.
                const QString chave = p.pront + QLatin1Char('|') + proc.codigo + QLatin1Char('|')
                                      + l.fonte.fonte + QLatin1Char('|')
                                      + l.dtInt.toString(Qt::ISODate);
                if (chavesAmbulatoriais.contains(chave))
                    continue;
                chavesAmbulatoriais.insert(chave);
                l.paciente = &p;
                l.proc = proc.codigo;
                l.diagPri = *diag;
                break;
            }
            l.modalidade = t("01");
            l.tipoAlta = t("18");
            l.quantidade = QString::number(a.chance(0.8) ? 1 : a.entre(2, 10));
            resumo.quantidadeAmbulatorial += l.quantidade.toInt();
            // The defect changes the source to 9, so the key with source 9 must also be free. If
            // the patient already has it, no defect is made and the row stays valid.
            if (defeito) {
                // Only sources the patient does not already have this day for the procedure.
                const QString chave = l.paciente->pront + QLatin1Char('|') + l.proc + t("|9|")
                                      + l.dtInt.toString(Qt::ISODate);
                if (!chavesAmbulatoriais.contains(chave)) {
                    chavesAmbulatoriais.insert(chave);
                    defeitoFonte(l);
                }
            }
            ++resumo.ambulatoriais;
        }
        // 20% of rows get a secondary ICD, drawn from any code the patient's sex allows.
        if (a.chance(0.2))
            l.diagSec = cidQualquer(*l.paciente);
        // A row counts as notifiable when its principal ICD has agravo 1 or more; rows with no
        // principal ICD are skipped.
        if (!l.diagPri.isEmpty()) {
            const Cid& cid = ref.cids[std::size_t(cidIndice.value(l.diagPri))];
            if (cid.agravo >= 1)
                ++resumo.notificaveis;
        }
        grava(c, tr, l);
    }

    void marca(const Linha& l, const char* codigo)
    {
        // Individual defects carry false and the patient's record number; consolidated ones carry
        // true and the procedure code.
        resumo.defeitos.append({false, l.paciente->pront, t(codigo)});
    }

    // Source 9 forbids a beneficiary code: the only check that fails is the one of the
    // beneficiary code.
    void defeitoFonte(Linha& l)
    {
        // Starting from an empty Fonte also clears the registration and the guide number.
        l.fonte = Fonte();
        l.fonte.fonte = t("9");
        l.fonte.cnpjOps = a.um(ref.operadoras).cnpj;
        l.fonte.codBen = a.digitos(10, true);
        marca(l, "40");
    }

    void grava(db::Conexao& c, db::Transaction& tr, const Linha& l)
    {
        insere(c, tr,
               t("insert into DORV300 (ID_INTERNACAO, PRONT, CODIGO, DT_INT, DT_SAI, TIPO_ALTA, "
                 "DIAG_PRI, DIAG_SEC, FONTE_REMU, NU_VONN, PROC_REA, DESC_PROCE, REG_OPS, "
                 "CNPJ_OPS, COD_BEN, DIAS_UTI, COMPT, NUM_NASC, DOC_OBITO, DOC_DN1, DOC_DN2, "
                 "DOC_DN3, DOC_DN4, DOC_DN5, NU_QUANTIDADE, CO_MODALIDADE) values (:id, :pront, "
                 ":codigo, :dtint, :dtsai, :alta, :diagpri, :diagsec, :fonte, :vonn, :proc, '', "
                 ":regops, :cnpj, :codben, :uti, :compt, :numnasc, :obito, :dn1, :dn2, :dn3, "
                 ":dn4, :dn5, :qt, :mod)"),
               [&](db::Query& q) {
                   // COMPT comes from the discharge date: 2022-06-15 gives "062022".
                   q.bind(t("id"), l.id)
                       .bind(t("pront"), l.paciente->pront)
                       .bind(t("codigo"), l.paciente->codigo)
                       .bind(t("dtint"), l.dtInt)
                       .bind(t("dtsai"), l.dtSai)
                       .bind(t("alta"), l.tipoAlta)
                       .bind(t("diagpri"), l.diagPri)
                       .bind(t("diagsec"), l.diagSec)
                       .bind(t("fonte"), l.fonte.fonte)
                       .bind(t("vonn"), l.fonte.guia)
                       .bind(t("proc"), l.proc)
                       .bind(t("regops"), l.fonte.regOps)
                       .bind(t("cnpj"), l.fonte.cnpjOps)
                       .bind(t("codben"), l.fonte.codBen)
                       .bind(t("uti"), l.diasUti)
                       .bind(t("compt"), l.dtSai.toString(t("MMyyyy")))
                       .bind(t("numnasc"), l.numNasc)
                       .bind(t("obito"), l.docObito)
                       .bind(t("dn1"), l.docDn[0])
                       .bind(t("dn2"), l.docDn[1])
                       .bind(t("dn3"), l.docDn[2])
                       .bind(t("dn4"), l.docDn[3])
                       .bind(t("dn5"), l.docDn[4])
                       .bind(t("qt"), l.quantidade)
                       .bind(t("mod"), l.modalidade);
               });
    }

    void consolidados(db::Conexao& c, db::Transaction& tr)
    {
        // The key procedure|source|registration may occur once a month; only source 1 fills the
        // registration part.
        QSet<QString> chaves;
        for (int i = 0; i < op.consolidados; ++i) {
            // A defective row takes a procedure without register 01 and is marked "77". When
            // semConsolidado is empty, no consolidated row is defective.
            const bool defeito = !semConsolidado.empty() && a.chance(op.fracaoInvalida);
            for (;;) {
                const std::vector<int>& grupo = defeito ? semConsolidado : consolidado;
                const Procedimento& proc = ref.procedimentos[std::size_t(a.um(grupo))];
                const Fonte f = fonte(false);
                const QString chave =
                    proc.codigo + QLatin1Char('|') + f.fonte + QLatin1Char('|') + f.regOps;
                if (chaves.contains(chave))
                    continue;
                chaves.insert(chave);
                // 70% of quantities are 1 to 50; the rest are 51 to 2000.
                const int quantidade = a.chance(0.7) ? a.entre(1, 50) : a.entre(51, 2000);
                resumo.quantidadeConsolidada += quantidade;
                if (defeito)
                    resumo.defeitos.append({true, proc.codigo, t("77")});
                insere(c, tr,
                       t("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, "
                         "NU_QUANTIDADE, FONTE_REMU, REG_OPS) values (:p, :c, :q, :f, :r)"),
                       [&](db::Query& q) {
                           q.bind(t("p"), proc.codigo)
                               .bind(t("c"), op.competencia)
                               .bind(t("q"), QString::number(quantidade))
                               .bind(t("f"), f.fonte)
                               .bind(t("r"), f.regOps);
                       });
                break;
            }
            ++resumo.consolidados;
        }
    }

    // Refers to the caller's objects; geraMes keeps them alive for the whole generation.
    const Referencias& ref;
    const Estabelecimento& est;
    const OpcoesMes& op;
    // Seeded from o.semente, and every choice above draws from it in a fixed order.
    Aleatorio a;
    int ano = 0;
    int mes = 0;
    QDate primeiroDia;
    QHash<QString, int> cidIndice;
    // Entries in this and the next four lists are indices into ref.procedimentos.
    std::vector<int> internacao;
    std::vector<int> ambulatorio;
    std::vector<int> partos;
    std::vector<int> consolidado;
    std::vector<int> semConsolidado;
    std::vector<const Municipio*> municipiosLocais;
    std::vector<Paciente> pacientes;
    // Indices into pacientes of the women who may be given a birth.
    std::vector<int> gestantes;
    // Ambulatory keys used so far, shared by the normal draws and the source-9 defects.
    QSet<QString> chavesAmbulatoriais;
    ResumoMes resumo;
};

} // namespace

ResumoMes geraMes(db::Conexao& conexao, const Referencias& referencias,
                  const Estabelecimento& estabelecimento, const OpcoesMes& opcoes)
{
    // Each call builds a fresh Mes, so repeated calls with the same options repeat the same draws.
    Mes mes(referencias, estabelecimento, opcoes);
    return mes.gera(conexao);
}

} // namespace gerador
