#include "pm5/advertisedname.h"

std::optional<QString> cleanAdvertisedName(const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    QString out;
    out.reserve(std::min(name->size(), kMaxAdvertisedName));
    const QString &text = *name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(c);
            out.append(text[++i]);
            continue;
        }
        switch (c.category()) {
        case QChar::Other_Control:     // C0/C1 controls, line breaks, tabs
        case QChar::Other_Format:      // direction overrides and invisible characters
        case QChar::Other_Surrogate:   // a lone half of a pair
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            continue;
        default:
            out.append(c);
        }
    }
    out = out.trimmed();
    if (out.size() > kMaxAdvertisedName) {
        qsizetype cut = kMaxAdvertisedName;
        if (out[cut - 1].isHighSurrogate())
            --cut; // never split a pair
        out.truncate(cut);
        out = out.trimmed();
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}
