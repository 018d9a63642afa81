#include "shell/Cores.h"

#include <QColor>

#include <gtest/gtest.h>

#include <stdexcept>

// A number in ORVCores.txt carries one sign at most: a second one (which once let the
// lowest 64-bit value be negated past its range) or a blank after the sign is no colour.
TEST(Cores, ANumberTakesOneSignAtMost)
{
    for (const char* texto :
         {"--5", "+-5", "--9223372036854775808", "-$-1", "- 5", "$ 1F", "-", "$", "0x"})
        EXPECT_THROW(textoParaCor(QString::fromLatin1(texto)), std::runtime_error) << texto;

    const QList<QPair<QString, QColor>> aceitos = {
        {QStringLiteral("-16777201"), QColor(0xD4, 0xD0, 0xC8)},
        {QStringLiteral("+255"), QColor(0xFF, 0, 0)},
        {QStringLiteral(" 0x00FF00 "), QColor(0, 0xFF, 0)},
    };
    for (const auto& [texto, cor] : aceitos)
        EXPECT_EQ(textoParaCor(texto), cor) << texto.toStdString();
}
