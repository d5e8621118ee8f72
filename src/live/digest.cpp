/*
 * Turns text of any length into a fixed-length digest.
 */
#include "live/digest.h"

#include <QCryptographicHash>

QString sha256Hex(const QString &text)
{
    // Hex digits are ASCII, so fromLatin1 loses nothing.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}
