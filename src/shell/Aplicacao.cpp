#include "shell/Aplicacao.h"

namespace {
QString& titulo()
{
    static QString t = QStringLiteral("ORVA01");
    return t;
}
} // namespace

QString tituloAplicacao()
{
    return titulo();
}

void defineTituloAplicacao(const QString& novo)
{
    titulo() = novo;
}
