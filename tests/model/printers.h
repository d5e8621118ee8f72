#pragma once

// Readable GoogleTest failure messages for Qt values.

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.left(2000).toStdString() << (bytes.size() > 2000 ? "…" : "") << '"';
}

inline void PrintTo(const QUuid &id, std::ostream *os)
{
    *os << id.toString(QUuid::WithoutBraces).toStdString();
}
