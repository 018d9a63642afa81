#pragma once

#include <QString>
#include <QStringList>

// The message of a two-character error code ("01" to "99", no "48"); empty for a code
// that is not in the catalogue. The code is compared exactly: "7" and " 07" are not rows.
QString MensagemErro(const QString& codigo);

// Every code of the catalogue, in order (98 rows).
QStringList CodigosErro();
