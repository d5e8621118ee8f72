#include "model/characters.h"

#include <QTextBoundaryFinder>

QString prefixCharacters(const QString &text, qsizetype limit)
{
    // A character is at least one UTF-16 unit: a text no longer than the limit stays whole.
    if (text.size() <= limit)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    qsizetype end = 0;
    while (count < limit) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
        ++count;
    }
    return text.left(end);
}

qsizetype characterCount(const QString &text, qsizetype limit)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) {
        if (++count > limit)
            break;
    }
    return count;
}
