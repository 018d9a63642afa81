/*
 * Keeps one process-wide date; hoje returns it while it is valid and the system date otherwise.
 */
#include "validation/Relogio.h"

namespace {
QDate& dataFixa()
{
    static QDate data;
    return data;
}
} // namespace

QDate Relogio::hoje()
{
    const QDate& fixa = dataFixa();
    return fixa.isValid() ? fixa : QDate::currentDate();
}

void Relogio::fixa(const QDate& data)
{
    dataFixa() = data;
}
