#include "theme/characterlimit.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

void CharacterLimitValidator::setLimit(int limit)
{
    limit = std::max(limit, 0);
    if (m_limit == limit)
        return;
    m_limit = limit;
    Q_EMIT limitChanged();
    Q_EMIT changed();
}

QValidator::State CharacterLimitValidator::validate(QString &input, int &pos) const
{
    // A character is at least one UTF-16 unit: a text no longer than the limit fits.
    if (m_limit == 0 || input.size() <= m_limit)
        return Acceptable;
    QList<qsizetype> ends; // where each character ends
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, input);
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary())
        ends.append(end);
    const qsizetype excess = ends.size() - m_limit;
    if (excess <= 0)
        return Acceptable;
    // The characters wholly before the cursor: the last `excess` of them are dropped.
    const qsizetype cursor = std::clamp<qsizetype>(pos, 0, input.size());
    const qsizetype before = std::upper_bound(ends.cbegin(), ends.cend(), cursor) - ends.cbegin();
    if (before >= excess) {
        const qsizetype from = before == excess ? 0 : ends.at(before - excess - 1);
        input.remove(from, ends.at(before - 1) - from);
        pos = int(from);
    } else {
        // Not an edit at the cursor (a text set whole): its first characters stay.
        input.truncate(ends.at(m_limit - 1));
        pos = int(std::min<qsizetype>(pos, input.size()));
    }
    return Acceptable;
}

QVariantMap CharacterLimitValidator::fitted(const QString &text, int cursor) const
{
    QString kept = text;
    int pos = cursor;
    validate(kept, pos);
    return {{QStringLiteral("text"), kept}, {QStringLiteral("cursor"), pos}};
}
