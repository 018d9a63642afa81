#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// A failure of the database or its client library, carrying the server's message text.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString())
    {}
    QString text() const { return QString::fromStdString(what()); }
};

} // namespace db
