#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Bytes written the way the monitor's documentation writes them: "F1 76 04 13 02 01 02 60 F2".
inline QByteArray hexBytes(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', QByteArray()));
}

inline std::vector<std::uint8_t> hexVector(const char *text)
{
    const QByteArray raw = hexBytes(text);
    return {reinterpret_cast<const std::uint8_t *>(raw.data()),
            reinterpret_cast<const std::uint8_t *>(raw.data()) + raw.size()};
}
