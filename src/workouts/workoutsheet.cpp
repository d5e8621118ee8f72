/*
 * Supplies the rules of a workout form as free functions: the defaults of each setup type, the
 * merged list of presets and saved workouts, and the reading of typed numbers and times. The type
 * functions draw on one table, so title, unit and starting amount stay together. The parsers
 * return nothing for text they refuse, and preparedWorkout replaces that with 0 or -1 to build a
 * Workout in any case.
 */
#include "workouts/workoutsheet.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace workoutsheet {

namespace {

constexpr std::int64_t kLongestPart = 86'400;

struct TypeRow
{
    SetupType type;
    QString title;
    WorkUnit unit;
    std::int64_t amount;
    std::int64_t repetitions;
};

// The enum value is the index into the table, so the rows must stand in the order of SetupType;
// the type field is not consulted.
const TypeRow &row(SetupType type)
{
    static const TypeRow rows[] = {
        {SetupType::distance, u"Single Distance"_s, WorkUnit::metres, 2000, 1},
        {SetupType::time, u"Single Time"_s, WorkUnit::seconds, 1200, 1},
        {SetupType::intervalDistance, u"Intervals: Distance"_s, WorkUnit::metres, 500, 4},
        {SetupType::intervalTime, u"Intervals: Time"_s, WorkUnit::seconds, 120, 4},
    };
    return rows[int(type)];
}

} // namespace

QString title(SetupType type) { return row(type).title; }

// title() returns a copy, so the removal leaves the table alone; titles without the prefix pass
// unchanged.
QString chooserText(SetupType type) { return title(type).remove(u"Intervals: "_s); }

bool timed(SetupType type) { return type == SetupType::time || type == SetupType::intervalTime; }

bool intervals(SetupType type) { return type == SetupType::intervalDistance || type == SetupType::intervalTime; }

Workout startingWorkout(SetupType type)
{
    const TypeRow &r = row(type);
    Workout w;
    w.name = QString();
    w.unit = r.unit;
    w.amount = r.amount;
    w.repetitions = r.repetitions;
    // Matches kStartingRestText, the "1:00" that the form starts with.
    w.rest = 60;
    return w;
}

QString startingAmountText(SetupType type)
{
    const std::int64_t amount = row(type).amount;
    return timed(type) ? clock(double(amount)) : QString::number(amount);
}

QList<Workout> workoutList(const QList<Workout> &saved)
{
    QList<Workout> list;
    for (const Workout &preset : Workout::presets()) {
        const bool taken = std::any_of(saved.cbegin(), saved.cend(), [&](const Workout &w) { return w.name == preset.name; });
        if (!taken)
            list.append(preset);
    }
    list.append(saved);
    return list;
}

std::optional<std::int64_t> parseWholeExactly(const QString &text)
{
    // QString::toLongLong would accept surrounding white space; the form does not.
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Refuses an empty text and a lone sign.
    if (i == text.size())
        return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j) {
        // Compares with the ASCII digits only, so digits of other scripts are refused.
        if (text[j] < u'0' || text[j] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // Digits alone can still exceed 64 bits, which toLongLong reports here.
    if (!ok)
        return std::nullopt;
    return std::int64_t(value);
}

std::optional<std::int64_t> parseDuration(const QString &text)
{
    // Empty parts are kept so that ":30" and "1::30" fail in parseWholeExactly instead of being
    // read as shorter times.
    const QStringList parts = text.trimmed().split(u':', Qt::KeepEmptyParts);
    if (parts.size() > 3)
        return std::nullopt;
    std::int64_t result = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<std::int64_t> part = parseWholeExactly(parts[i]);
        // "90:00" passes and gives 5400, while "1:60" is refused. The upper limit also keeps the
        // sum below far from overflowing.
        if (!part || *part < 0 || (i > 0 && *part >= 60) || *part > kLongestPart)
            return std::nullopt;
        // "1:02:03" runs through 1, 62 and 3723.
        result = result * 60 + *part;
    }
    return result;
}

Workout preparedWorkout(const Workout &draft, std::optional<SetupType> type, const QString &amountText,
                        const QString &restText)
{
    Workout w = draft;
    if (type && timed(*type))
        w.amount = parseDuration(amountText).value_or(0);
    else
        w.amount = parseWholeExactly(amountText).value_or(0);
    // Only interval types read the rest text; for the others the draft's starting rest of 60 is
    // replaced by 0.
    if (type && intervals(*type))
        w.rest = parseDuration(restText).value_or(-1);
    else
        w.rest = 0;
    return w;
}

Workout namedForSaving(Workout prepared, const QLocale &locale)
{
    // Trimming serves the test only; a name that is not blank keeps its outer spaces.
    if (prepared.name.trimmed().isEmpty())
        prepared.name = prepared.summary(locale);
    return prepared;
}

} // namespace workoutsheet
