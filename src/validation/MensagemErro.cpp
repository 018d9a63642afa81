/*
 * Maps two-character error codes to their message texts through one constant table searched from
 * the top, and lists that table's codes in the same order. Both functions read the table only:
 * MensagemErro returns the text of the row whose code equals the given one, or an empty string
 * when none does. CodigosErro copies every code, so a caller can walk the catalogue without
 * knowing which numbers are absent.
 */
#include "validation/MensagemErro.h"

#include <QStringList>

#include <iterator>

namespace {

// One catalogue row: two null-terminated UTF-16 literals with static storage, so a row holds only
// pointers and the table can be constexpr.
struct Linha
{
    const char16_t* codigo;
    const char16_t* mensagem;
};

// Blanks inside the messages are part of them (43, 54, 55, 58, 59 and the two blanks after
// "Data" in 07, 08, 19, 20, 21): screens and listings show them as they are.
constexpr Linha CATALOGO[] = {
    {u"01", u"Prontuário Obrigatório"},
    {u"02", u"Prontuário Já Cadastrado"},
    {u"03", u"Logradouro Obrigatório"},
    {u"04", u"Código do Município Não Encontrado"},
    {u"05", u"UF Não Encontrada"},
    {u"06", u"CEP Obrigatório"},
    {u"07", u"Data  Nascimento obrigatória"},
    {u"08", u"Data  Nascimento não pode ser maior do que a Data Atual"},
    {u"09", u"Sexo obrigatório"},
    {u"10", u"CNPJ obrigatório para Fonte de Remuneração ( 6 ou 9 )"},
    {u"11", u"Registro RSO ou CNPJ obrigatórios para Fonte de Remuneração igual a 1"},
    {u"12", u"Registro RSO não encontrado"},
    {u"13", u"Motivo da alta nao informado ou invalido para a competencia"},
    {u"14", u"Óbito incompatível com o Motivo da Alta"},
    {u"15", u"Documento de Óbito não informado ou Inválido"},
    {u"16", u"Erro na conversão da Data Saída."},
    {u"17", u"Erro na conversão da Data Internação."},
    {u"18", u"Total de Dias de UTI não pode ser maior que o total de dias de internação"},
    {u"19", u"Data  Internação obrigatória"},
    {u"20", u"Data  Internação não pode ser maior que Data Atual"},
    {u"21", u"Data  Internação não pode ser maior do que Data de Saída"},
    {u"22", u"Data Saída obrigatória"},
    {u"23", u"Sobreposição de Internações"},
    {u"24", u"Data Saída não pode ser menor que Data Internação"},
    {u"25", u"Data Saída não pode ser maior que Data Atual"},
    {u"26", u"KAV inválido"},
    {u"27", u"Procedimento não encontrado"},
    {u"28", u"CNPJ Inválido!"},
    {u"29", u"Descrição do Procedimento invalida"},
    {u"30", u"Diagnóstico Principal não encontrado"},
    {u"31", u"Diagnóstico Principal incompatível com o sexo do paciente"},
    {u"32", u"Diagnóstico Secundário não encontrado"},
    {u"33", u"Diagnóstico Secundário incompatível com o sexo do paciente"},
    {u"34", u"Nenhum prontuário foi Encontrado."},
    {u"35", u"Fonte Remuneração não encontrada"},
    {u"36",
     u"Fonte de Remuneração incompatível com dados da operadora preenchidos. Favor Verificar"},
    {u"37",
     u"Fonte de remuneração inválida - Estabelecimento não possui cadastro no programa TESSAL"},
    {u"38", u"Fonte Remuneração não habilitada para este TREG."},
    {u"39", u"Cód.Beneficiário obrigatório para Fonte Remuneração igual a 1"},
    {u"40", u"Cód.Beneficiário deve estar vazio"},
    {u"41", u"Número de Nascidos obrigatório para esse procedimento"},
    {u"42", u"Doc.Nasc.(1) obrigatório"},
    {u"43", u"Doc.Nasc.(1) e (2) obrigatórios "},
    {u"44", u"Doc.Nasc.(1) ao (3) obrigatórios"},
    {u"45", u"Doc.Nasc.(1) ao (4) obrigatórios"},
    {u"46", u"Doc.Nasc.(1) ao (5) obrigatórios"},
    {u"47", u"Procedimento incompatível com o sexo do paciente"},
    {u"49", u"Treg não encontrado"},
    {u"50", u"Nome Obrigatório"},
    {u"51", u"Idade Limite = 110 Anos"},
    {u"52", u"Campo Compt inválido"},
    {u"53", u"CNPJ Obrigatório Para Fonte Remuneração (1 , 6 ou 9)"},
    {u"54", u" Versão Incorreta "},
    {u"55", u" Hospital Não Cadastrado   "},
    {u"56", u"Erro na Importação da Tabela - Refazer o processo"},
    {u"57", u"Parâmetro incorreto"},
    {u"58", u"Descrição do procedimento Obrigatória para o código "},
    {u"59", u"Campo Obrigatório "},
    {u"60", u"TREG Inválido"},
    {u"61", u"Foi Gerado um Arquivo sem Movimento"},
    {u"62", u"Erro de abertura de arquivo Zip"},
    {u"63", u"Arquivo para envio gerado com sucesso"},
    {u"64", u"Erro na compactação (comando add)"},
    {u"65", u"Indique onde se encontra o seu Banco"},
    {u"66", u"Indique onde será Gravado o Backup"},
    {u"67", u"Backup Efetuado com Sucesso"},
    {u"68", u"Indique onde esta o seu Arquivo de Backup"},
    {u"69", u"Indique onde irá Restaurar o seu Backup"},
    {u"70", u"Restauração Efetuada com Sucesso"},
    {u"71", u"Erro ao Limpeza da Tabela - Refazer o processo"},
    {u"72", u"Erro na Importação da Tabela - Refazer o processo"},
    {u"73", u"Fim carga da Tabela"},
    {u"74", u"Erro na Descompactação"},
    {u"75", u"Alta nao compativel com o procedimento de parto realizado"},
    {u"76", u"Alta nao compativel com o procedimento realizado"},
    {u"77", u"Procedimento não compatível com o tipo de atendimento consolidado"},
    {u"78", u"Quantidade Inválida"},
    {u"79", u"Quantidade informada deve ser maior que zero"},
    {u"80", u"Competência inferior a 01/1991"},
    {u"81", u"Atendimento já cadastrado para esta Competência"},
    {u"82", u"Nenhum lançamento consolidado foi encontrado"},
    {u"83", u"Competência superior a atual"},
    {u"84", u"Procedimento não compatível com o tipo do atendimento (individualizado)"},
    {u"85", u"Modalidade não informada"},
    {u"86", u"Modalidade inválida"},
    {u"87", u"Modalidade não compatível com o procedimento"},
    {u"88", u"Quantidade não compatível com o tipo de modalidade"},
    {u"89", u"Sobreposição Ambulatorial"},
    {u"90", u"CEP não corresponde ao municipio informado"},
    {u"91",
     u"Para esta modalidade de atendimento o código do motivo da alta não deve ser preenchido"},
    {u"92", u"Para esta modalidade de atendimento a data de saida/alta não deve ser preenchida"},
    {u"93", u"Procedimento nao pode ser utilizado como principal na internacao"},
    {u"94", u"Procedimento nao pode ser utilizado como principal no atendimento ambulatorial"},
    {u"95", u"Favor Selecionar o Municipio"},
    {u"96", u"CEP inválido, favor corrigir o Municipio ou o CEP"},
    {u"97", u"Número da Guia VONN inválido"},
    {u"98", u"Número do KAV inválido"},
    {u"99",
     u"Fonte de remuneração inválida - Estabelecimento não possui cadastro no programa VALMERA"},
};

} // namespace

QString MensagemErro(const QString& codigo)
{
    // A linear scan over the rows in table order; with a table this short no index is kept, and
    // the first row whose code matches gives the answer.
    for (const Linha& linha : CATALOGO) {
        // QStringView compares the whole text exactly, with no trimming or padding, so "7", "07 "
        // and "48" all fall through to the empty result.
        if (codigo == QStringView(linha.codigo))
            return QString::fromUtf16(linha.mensagem);
    }
    // An unknown code gives an empty string; falha still marks the record as failed with this
    // empty Erro.
    return QString();
}

// The codes come back in table order, which is ascending, with no entry for a number the table
// lacks.
QStringList CodigosErro()
{
    QStringList codigos;
    // Reserving the row count up front avoids regrowing the list while every code is appended.
    codigos.reserve(int(std::size(CATALOGO)));
    for (const Linha& linha : CATALOGO)
        codigos << QString::fromUtf16(linha.codigo);
    return codigos;
}
