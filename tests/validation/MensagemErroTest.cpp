/*
 * Checks the error catalogue. CodigosErro lists the two-digit codes in order, and MensagemErro
 * gives each code's exact text, which the rule tests map back to codes.
 */
#include "validation/MensagemErro.h"
#include "support/QtGtest.h"

#include <gtest/gtest.h>

namespace {

// Codes run from 01 to 99 with 48 skipped, 98 in all, each padded to two digits and matched
// exactly, so "7", " 07" and unknown codes give a null QString.
TEST(MensagemErro, NoventaEOitoLinhasSemO48)
{
    const QStringList codigos = CodigosErro();
    ASSERT_EQ(codigos.size(), 98);
    int esperado = 1;
    for (const QString& codigo : codigos) {
        if (esperado == 48)
            ++esperado;
        EXPECT_EQ(codigo, QStringLiteral("%1").arg(esperado, 2, 10, QLatin1Char('0')));
        EXPECT_FALSE(MensagemErro(codigo).isEmpty()) << codigo.toStdString();
        ++esperado;
    }
    EXPECT_EQ(MensagemErro(t("48")), QString());
    EXPECT_EQ(MensagemErro(t("00")), QString());
    EXPECT_EQ(MensagemErro(t("7")), QString()); // codes are compared exactly
    EXPECT_EQ(MensagemErro(t(" 07")), QString());
}

// Texts are compared with their doubled and trailing blanks, because the rule tests recover a code
// by matching the whole message. Codes 56 and 72 share one text, so a failure with that text maps
// back to 56, the first in the list.
TEST(MensagemErro, TextosComSeusBrancos)
{
    const struct
    {
        const char* codigo;
        const char* mensagem;
    } casos[] = {
        {"01", "Prontuário Obrigatório"},
        {"07", "Data  Nascimento obrigatória"},
        {"08", "Data  Nascimento não pode ser maior do que a Data Atual"},
        {"19", "Data  Internação obrigatória"},
        {"20", "Data  Internação não pode ser maior que Data Atual"},
        {"21", "Data  Internação não pode ser maior do que Data de Saída"},
        {"22", "Data Saída obrigatória"},
        {"43", "Doc.Nasc.(1) e (2) obrigatórios "},
        {"51", "Idade Limite = 110 Anos"},
        {"54", " Versão Incorreta "},
        {"55", " Hospital Não Cadastrado   "},
        {"58", "Descrição do procedimento Obrigatória para o código "},
        {"59", "Campo Obrigatório "},
        {"72", "Erro na Importação da Tabela - Refazer o processo"},
        {"99", "Fonte de remuneração inválida - Estabelecimento não possui cadastro no programa "
               "VALMERA"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MensagemErro(t(c.codigo)), t(c.mensagem)) << c.codigo;
    EXPECT_EQ(MensagemErro(t("72")), MensagemErro(t("56")));
}

} // namespace
