#pragma once

#include <QString>

#include <stdexcept>

// A text that should hold a whole number or a date does not. Thrown by the field checks
// and the record where a conversion is not theirs to judge; callers report it (guard()).
class ErroConversao : public std::runtime_error
{
public:
    explicit ErroConversao(const QString& texto)
        : std::runtime_error(texto.toStdString())
    {}
    QString text() const { return QString::fromStdString(what()); }
};
