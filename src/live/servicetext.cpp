#include "live/servicetext.h"

#include "model/characters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

QString serviceText(const QString &text)
{
    QString kept;
    kept.reserve(std::min(text.size(), kMaxServiceText * 2));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept.append(c);
            kept.append(text[++i]);
        } else if (c.isSpace()) {
            kept.append(u' ');
        } else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format
                   && c.category() != QChar::Other_Surrogate) {
            kept.append(c);
        }
        // Enough is kept to know the text must be cut, whatever the spaces collapse to.
        if (kept.size() > kMaxServiceText * 4)
            break;
    }
    kept = kept.simplified();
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
