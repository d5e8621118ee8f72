#include "audio/announcementcsv.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression &variablePattern()
{
    static const QRegularExpression pattern(u"\\[([^\\]]+)\\]"_s);
    return pattern;
}

Failure<> invalid(QString message)
{
    return {std::move(message)};
}

// Boundaries of the user-perceived characters, so that a quote or comma carrying a combining
// mark is an ordinary character and lengths count what the operator sees.
std::vector<qsizetype> graphemeBounds(const QString &text)
{
    std::vector<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        bounds.push_back(at);
    if (bounds.back() != text.size())
        bounds.push_back(text.size());
    return bounds;
}

qsizetype graphemeCount(const QString &text)
{
    return qsizetype(graphemeBounds(text).size()) - 1;
}

QString trimSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool isChar(QStringView grapheme, char16_t c)
{
    return grapheme.size() == 1 && grapheme.front() == c;
}

} // namespace

const QSet<QString> &AnnouncementCSV::events()
{
    static const QSet<QString> events{u"progress"_s, u"solo_progress"_s, u"tied"_s, u"lead_change"_s};
    return events;
}

const QSet<QString> &AnnouncementCSV::tokens()
{
    static const QSet<QString> tokens{u"boat1.name"_s,  u"boat2.name"_s,  u"boat1.metres"_s, u"boat2.metres"_s,
                                      u"gap.metres"_s, u"race.metres"_s, u"race.name"_s};
    return tokens;
}

Result<QList<AnnouncementTemplate>> AnnouncementCSV::parse(const QString &input)
{
    // 1. Size, on the text as given.
    if (input.toUtf8().size() > kMaximumBytes)
        return invalid(u"Use a CSV smaller than 64 KB."_s);

    // 2.–3. Line ends to LF, byte order marks off both ends.
    QString text = input;
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QChar(0xFEFF))
        ++begin;
    while (end > begin && text[end - 1] == QChar(0xFEFF))
        --end;
    text = text.sliced(begin, end - begin);

    // 4. Records, one user-perceived character at a time.
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool inQuotes = false;
    bool justClosedQuote = false;
    const auto hasContent = [](const QStringList &r) {
        return std::any_of(r.cbegin(), r.cend(), [](const QString &f) { return !f.isEmpty(); });
    };
    const auto bounds = graphemeBounds(text);
    const std::size_t count = bounds.size() - 1;
    const auto grapheme = [&](std::size_t i) { return QStringView(text).sliced(bounds[i], bounds[i + 1] - bounds[i]); };
    const auto quotingError = [&] {
        return invalid(u"Invalid CSV quoting near record "_s + QString::number(records.size() + 1) + u'.');
    };
    for (std::size_t i = 0; i < count; ++i) {
        const QStringView g = grapheme(i);
        if (inQuotes) {
            if (!isChar(g, u'"')) {
                field += g;
            } else if (i + 1 < count && isChar(grapheme(i + 1), u'"')) {
                field += u'"';
                ++i;
            } else {
                inQuotes = false;
                justClosedQuote = true;
            }
        } else if (isChar(g, u',') || isChar(g, u'\n')) {
            record.append(field);
            field.clear();
            justClosedQuote = false;
            if (isChar(g, u'\n')) {
                if (hasContent(record))
                    records.append(record);
                record.clear();
            }
        } else if (isChar(g, u'"')) {
            if (!field.isEmpty() || justClosedQuote)
                return quotingError();
            inQuotes = true;
        } else {
            if (justClosedQuote)
                return quotingError();
            field += g;
        }
    }
    if (inQuotes)
        return invalid(u"The CSV has an unclosed quote."_s);
    record.append(field);
    if (hasContent(record))
        records.append(record);

    // 5. Header.
    if (records.isEmpty() || records.front() != QStringList{u"event"_s, u"enabled"_s, u"text"_s})
        return invalid(u"The header must be event,enabled,text."_s);

    // 7. Phrase rows; N counts kept records with the header as 1.
    QList<AnnouncementTemplate> result;
    for (qsizetype index = 1; index < records.size(); ++index) {
        const QStringList &row = records[index];
        const QString number = QString::number(index + 1);
        if (row.size() != 3)
            return invalid(u"Record "_s + number + u" needs three columns. Put text containing commas in double quotes."_s);
        const QString event = trimSpacesAndTabs(row[0]);
        const QString flag = trimSpacesAndTabs(row[1]).toLower();
        const bool enabled = flag == u"true"_s || flag == u"1"_s;
        if (!events().contains(event) || !(enabled || flag == u"false"_s || flag == u"0"_s))
            return invalid(u"Invalid event or enabled value in record "_s + number + u'.');
        const QString phrase = row[2].trimmed();
        const qsizetype length = graphemeCount(phrase);
        if (length < 1 || length > kMaximumPhraseLength)
            return invalid(u"Each phrase must contain 1\u2013500 characters."_s);
        QString outside; // the phrase without its variables
        qsizetype copied = 0;
        for (auto it = variablePattern().globalMatch(phrase); it.hasNext();) {
            const auto match = it.next();
            const QString name = match.captured(1);
            const bool soloForbidden = event == u"solo_progress"_s
                && (name.startsWith(u"boat2."_s) || name == u"gap.metres"_s);
            if (!tokens().contains(name) || soloForbidden)
                return invalid(u"Unsupported variable ["_s + name + u"] for "_s + event + u'.');
            outside += QStringView(phrase).sliced(copied, match.capturedStart() - copied);
            copied = match.capturedEnd();
        }
        outside += QStringView(phrase).sliced(copied);
        if (outside.contains(u'[') || outside.contains(u']'))
            return invalid(u"Check variable brackets in record "_s + number + u'.');
        if (enabled)
            result.append(AnnouncementTemplate{event, phrase});
    }

    // 8. Coverage.
    QSet<QString> covered;
    for (const auto &t : result)
        covered.insert(t.event);
    if (covered != events())
        return invalid(u"Keep at least one enabled phrase for each event: progress, solo_progress, tied, lead_change."_s);
    return result;
}

QString AnnouncementCSV::render(const QString &text, const QHash<QString, QString> &values)
{
    QList<QRegularExpressionMatch> matches;
    for (auto it = variablePattern().globalMatch(text); it.hasNext();)
        matches.append(it.next());
    QString result = text;
    // Last to first, so earlier positions stay valid; values are not scanned again.
    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        const auto value = values.constFind(it->captured(1));
        if (value != values.cend())
            result.replace(it->capturedStart(), it->capturedLength(), *value);
    }
    return result;
}

QString AnnouncementCSV::bundled()
{
    QFile file(kResourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(file.readAll());
    return decoder.hasError() ? QString() : text;
}
