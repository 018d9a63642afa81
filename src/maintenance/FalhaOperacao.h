#pragma once

#include <QString>

#include <stdexcept>

namespace maintenance {

// A backup, restore or removal that could not be done, with the text for the clerk: what
// happened, what to do, and the engine's own words last as a detail.
class FalhaOperacao : public std::runtime_error
{
public:
    explicit FalhaOperacao(const QString& texto)
        : std::runtime_error(texto.toStdString())
    {}
    QString text() const { return QString::fromStdString(what()); }
};

} // namespace maintenance
