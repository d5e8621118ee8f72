// The announcer's phrase file. Every phrase of an accepted file renders for its event with any
// values; a refused file gets one of the reader's sentences.

#include "fuzztargets.h"

#include "audio/announcementcsv.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Gives each token the announcer knows the same value, so one call covers whichever variables a
// phrase uses.
QHash<QString, QString> valuesFor(const QString &value)
{
    QHash<QString, QString> values;
    for (const QString &token : AnnouncementCSV::tokens())
        values.insert(token, value);
    return values;
}

bool knownRefusal(const QString &message)
{
    // Anchored at both ends, so a sentence has to match as a whole: "Invalid CSV quoting near
    // record 3." passes, the same text without its full stop does not. The dot also matches line
    // breaks, because a quoted variable may contain them. A sentence reworded in the reader has to
    // be reworded here too. Static, so the pattern is built once.
    static const QRegularExpression known(
        u"^(Use a CSV smaller than 64 KB\\.|Invalid CSV quoting near record \\d+\\.|The CSV has an unclosed quote\\."
        "|The header must be event,enabled,text\\.|Record \\d+ needs three columns\\..*"
        "|Invalid event or enabled value in record \\d+\\.|Each phrase must contain 1\u2013500 characters\\."
        "|Unsupported variable \\[.*\\] for [a-z_]+\\.|Check variable brackets in record \\d+\\."
        "|Keep at least one enabled phrase for each event: .*)$"_s,
        QRegularExpression::DotMatchesEverythingOption);
    return known.match(message).hasMatch();
}

} // namespace

void fuzz::phrases(Bytes data)
{
    // Invalid UTF-8 turns into replacement characters here, so the parser sees decoded text and
    // not the raw bytes.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
    const auto parsed = AnnouncementCSV::parse(text);
    if (!parsed) {
        promise(knownRefusal(parsed.error()), "a refused phrase file gets one of the reader's sentences");
        return;
    }

    // Gathers the events over all phrases; the comparison after the loop fails if even one known
    // event has no phrase.
    QSet<QString> events;
    for (const AnnouncementTemplate &phrase : parsed.value()) {
        events.insert(phrase.event);
        promise(AnnouncementCSV::events().contains(phrase.event), "an accepted phrase answers a known event");
        promise(!phrase.text.isEmpty() && phrase.text == phrase.text.trimmed(), "an accepted phrase is trimmed text");

        // "Ada" holds no brackets, so a [token] still in the result was left there by render and
        // did not come from a value.
        const QString plain = AnnouncementCSV::render(phrase.text, valuesFor(u"Ada"_s));
        promise(!plain.trimmed().isEmpty(), "a rendered phrase says something");
        for (const QString &token : AnnouncementCSV::tokens())
            promise(!plain.contains(u'[' + token + u']'), "a rendered phrase fills every variable it has a value for");

        // Values that look like variables, are empty or are long are taken as they are.
        (void)AnnouncementCSV::render(phrase.text, valuesFor(u"[boat2.name]"_s));
        (void)AnnouncementCSV::render(phrase.text, valuesFor(QString()));
        (void)AnnouncementCSV::render(phrase.text, valuesFor(QString(600, u'9')));
        (void)AnnouncementCSV::render(phrase.text, {});
    }
    promise(events == AnnouncementCSV::events(), "an accepted phrase file has phrases for every event");
}
