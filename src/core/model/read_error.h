#pragma once

#include <QtCore/QString>

#include <exception>

namespace nodara {

// A broken reading rule of a record or file, with a message that names the key.
class ReadError : public std::exception {
public:
    explicit ReadError(QString message) : m_message(std::move(message)) {}

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return "nodara::ReadError"; }

    // The same error seen from an enclosing value, e.g. `nodes[2]: ...`.
    ReadError within(const QString &context) const
    {
        return ReadError(context + QLatin1String(": ") + m_message);
    }

private:
    QString m_message;
};

} // namespace nodara
