#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The PM5 link's failure: one sentence meant for the operator, which is also its description.
class BLEError : public std::exception
{
public:
    explicit BLEError(QString reason) : m_reason(std::move(reason)), m_utf8(m_reason.toUtf8()) {}

    [[nodiscard]] const QString &reason() const noexcept { return m_reason; }
    [[nodiscard]] const QString &errorDescription() const noexcept { return m_reason; }
    [[nodiscard]] const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_reason;
    QByteArray m_utf8;
};
