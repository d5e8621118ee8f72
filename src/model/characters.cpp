#include "model/characters.h"

#include <QTextBoundaryFinder>

#include <algorithm>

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

bool codePointLess(QStringView a, QStringView b)
{
    // Where the texts first differ, a surrogate (0xD800…0xDFFF) is lifted above every other unit
    // and the units from 0xE000 on are moved down in its place, which orders the two as their
    // code points: the first units of surrogate pairs already order as the code points they
    // begin, and no other unit lies between 0xD800 and 0xDFFF.
    const auto rank = [](char16_t unit) -> int {
        if (unit >= 0xE000)
            return unit - 0x800;
        if (unit >= 0xD800)
            return unit + 0x2000;
        return unit;
    };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return rank(x) < rank(y);
    }
    return a.size() < b.size();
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
