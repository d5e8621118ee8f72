#include "live/servicetext.h"

#include "model/characters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Dropped: control and format characters (terminal escapes, direction overrides, zero-width
// joiners, tags) and the halves of broken surrogate pairs.
bool dropped(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Other_Surrogate;
}

// Kept in the text, but nothing a reader sees on its own: the fillers some scripts use for an
// empty cell, and the selectors and joiners that only change the character before them.
bool invisible(char32_t c)
{
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F)
        || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFFA0 || (c >= 0xE0100 && c <= 0xE01EF);
}

} // namespace

std::optional<QString> serviceText(const QString &text)
{
    QString kept;
    kept.reserve(std::min(text.size(), kMaxServiceText * 2));
    bool seen = false; // a character a reader sees
    // White space collapses as it is read, so that a run of it (a body of line breaks before a
    // sentence) takes no room from what is kept.
    bool spaceDue = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (QChar::isSpace(c)) {
            spaceDue = !kept.isEmpty();
            continue;
        }
        if (dropped(c))
            continue;
        if (spaceDue)
            kept.append(u' ');
        spaceDue = false;
        kept.append(QChar::fromUcs4(c));
        seen = seen || !invisible(c);
        // Enough is kept to know the text must be cut.
        if (kept.size() > kMaxServiceText * 4)
            break;
    }
    if (!seen)
        return std::nullopt;
    if (characterCount(kept, kMaxServiceText) <= kMaxServiceText)
        return kept;
    return prefixCharacters(kept, kMaxServiceText - 1).trimmed() + u'…';
}

std::optional<QString> serviceError(const QByteArray &body)
{
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(u"error"_s);
    if (!error.isString())
        return std::nullopt;
    return serviceText(error.toString());
}
