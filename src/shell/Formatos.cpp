#include "shell/Formatos.h"

#include <QLocale>

bool AjustaFormatos()
{
    if (QLocale().decimalPoint() != QLatin1String("."))
        return false;
    // pt_BR has exactly these separators and the short date dd/MM/yyyy.
    QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    brasil.setNumberOptions(QLocale().numberOptions());
    QLocale::setDefault(brasil);
    return true;
}
