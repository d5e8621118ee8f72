/*
 * Holds the rules of a single piece: its bounds, titles, time cap, the seat an erg follows and its
 * JSON form. The titles shown and the search for unique ones go through the same helpers, so
 * uniqueness is judged on the very text a screen gets. Absent options are resolved when asked for
 * and never filled in, so a workout written back still leaves them out. Reading does not check
 * ranges; isValid() does that as a separate step.
 */
#include "model/workout.h"

#include "model/erg.h"

#include <QLocale>
#include <QSet>

#include <charconv>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Repetition outranks the unit: 4 × 500 m is "Intervals", while a single 1,200 s piece is "Time".
QString typeName(const Workout &w)
{
    if (w.repetitions > 1)
        return u"Intervals"_s;
    return w.unit == WorkUnit::seconds ? u"Time"_s : u"Distance"_s;
}

// The number 1 is not shown, so a series reads "Distance", "Distance 2", "Distance 3".
QString titleFor(const Workout &w, std::int64_t n)
{
    if (n > 1)
        return typeName(w) + u' ' + QString::number(n);
    return typeName(w);
}

std::optional<QString> explicitTitle(const Workout &w)
{
    if (!w.workoutTitle)
        return std::nullopt;
    QString trimmed = w.workoutTitle->trimmed(); // QChar::isSpace: white space and line breaks
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// amount × repetitions + rest × (repetitions − 1), exact while the stored values are of any
// sensible size (then no product can leave 64 bits); far outside, an estimate held within range.
std::int64_t totalSeconds(std::int64_t amount, std::int64_t repetitions, std::int64_t rest)
{
    // With all three values within ±(2^31 − 1), each product stays below 2^62 in size and their
    // sum below 2^63. For 6 × 120 s with 60 s rest: 720 + 60 × 5 = 1,020.
    constexpr std::int64_t small = std::numeric_limits<std::int32_t>::max();
    auto fits = [](std::int64_t v) { return v >= -small && v <= small; };
    if (fits(amount) && fits(repetitions) && fits(rest))
        return amount * repetitions + rest * (repetitions - 1);
    const double estimate = double(amount) * double(repetitions) + double(rest) * (double(repetitions) - 1);
    // As a double this literal rounds to 2^63, one more than the type can hold. The comparison
    // must therefore include equality, since converting 2^63 itself would be undefined behaviour.
    if (estimate >= 9'223'372'036'854'775'807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (estimate <= -9'223'372'036'854'775'807.0)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(estimate);
}

} // namespace

QString title(TeamScoring scoring)
{
    switch (scoring) {
    case TeamScoring::best: return u"Fastest"_s;
    case TeamScoring::slowest: return u"Slowest"_s;
    case TeamScoring::average: return u"Average"_s;
    case TeamScoring::cumulative: return u"Team total"_s;
    }
    return {};
}

bool Workout::isValid() const
{
    if (timeLimitSeconds && (*timeLimitSeconds < 1 || *timeLimitSeconds > 86'400))
        return false;
    // The same number can pass in one unit and fail in the other: 90,000 is valid as metres but
    // not as seconds.
    const std::int64_t maxAmount = unit == WorkUnit::metres ? 100'000 : 86'400;
    if (amount < 1 || amount > maxAmount)
        return false;
    if (repetitions < 1 || repetitions > 20)
        return false;
    return rest >= 0 && rest <= 3'600;
}

QString Workout::workoutTypeName() const
{
    return typeName(*this);
}

QString Workout::defaultWorkoutTitle() const
{
    return titleFor(*this, automaticNameIndex.value_or(1));
}

QString Workout::displayWorkoutTitle() const
{
    if (auto t = explicitTitle(*this))
        return *t;
    return defaultWorkoutTitle();
}

QString Workout::summary(const QLocale &locale) const
{
    QString text = unit == WorkUnit::metres ? locale.toString(qlonglong(amount)) + u" m"_s : clock(double(amount));
    // A single repetition has no rest between pieces, so the stored rest is left out of the line.
    // The preset 4 × 500 m reads "4 × 500 m · 1:00 rest".
    if (repetitions != 1)
        text = QString::number(repetitions) + u" \u00D7 "_s + text + u" \u00B7 "_s + clock(double(rest)) + u" rest"_s;
    if (timeLimitSeconds)
        text += u" \u00B7 "_s + clock(double(*timeLimitSeconds)) + u" limit"_s;
    return text;
}

std::optional<std::int64_t> Workout::durationLimit() const
{
    // How long a distance takes depends on the rowers, so only an explicit limit can bound it.
    if (unit == WorkUnit::metres)
        return timeLimitSeconds;
    const std::int64_t total = totalSeconds(amount, repetitions, rest);
    // For 6 × 120 s with 60 s rest the total is 1,020 s: a limit of 900 gives 900, one of 1,200
    // still gives 1,020.
    if (timeLimitSeconds)
        return std::min(*timeLimitSeconds, total);
    return total;
}

SpecialMode Workout::resolvedSpecialMode() const
{
    return specialMode.value_or(SpecialMode::none);
}

TeamScoring Workout::resolvedTeamScoring() const
{
    if (teamScoring)
        return *teamScoring;
    return unit == WorkUnit::seconds ? TeamScoring::cumulative : TeamScoring::best;
}

std::optional<QUuid> Workout::strokeSeat(const Erg &erg) const
{
    switch (resolvedSpecialMode()) {
    case SpecialMode::none:
        return std::nullopt;
    case SpecialMode::strokeSeat:
        // The same seat for every erg, the followed one included; absent when none was chosen.
        return strokeSeatId;
    case SpecialMode::teamStrokeSeat: {
        if (!teamStrokeSeats)
            return std::nullopt;
        // Ergs without a team share the "individuals" entry. A team missing from the map follows
        // nobody.
        const auto it = teamStrokeSeats->find(teamStrokeSeatKey(erg.teamId));
        if (it == teamStrokeSeats->end())
            return std::nullopt;
        return it->second;
    }
    }
    return std::nullopt;
}

QList<Workout> Workout::uniquelyNamed(QList<Workout> workouts)
{
    // Typed titles are collected before any number is given out, so an automatic title gives way
    // to them wherever they stand in the list. Typed titles that repeat each other stay as they
    // are.
    QSet<QString> taken;
    for (const Workout &w : workouts)
        if (auto t = explicitTitle(w))
            taken.insert(t->toLower());

    // Workouts that already carry an index keep it where they can, so they go first.
    QList<qsizetype> order;
    for (qsizetype i = 0; i < workouts.size(); ++i)
        if (!explicitTitle(workouts[i]) && workouts[i].automaticNameIndex)
            order.append(i);
    for (qsizetype i = 0; i < workouts.size(); ++i)
        if (!explicitTitle(workouts[i]) && !workouts[i].automaticNameIndex)
            order.append(i);

    for (const qsizetype i : order) {
        Workout &w = workouts[i];
        // An index below 2 is treated as 1, as both show the bare type name.
        std::int64_t n = w.automaticNameIndex.value_or(1) >= 2 ? *w.automaticNameIndex : 1;
        if (taken.contains(titleFor(w, n).toLower())) {
            // The search restarts at 1 and takes the lowest free number. Three untitled distance
            // pieces with indexes 2, 2 and none become 2, 1 and 3: the first keeps its number, the
            // second finds 1 free, the third finds both taken.
            n = 1;
            while (taken.contains(titleFor(w, n).toLower()))
                ++n;
        }
        w.automaticNameIndex = n;
        // Recorded at once, so that the next workout in the order sees this title as taken.
        taken.insert(titleFor(w, n).toLower());
    }
    return workouts;
}

const QList<Workout> &Workout::presets()
{
    // Initialised on the first call, which the language makes thread-safe; the returned reference
    // stays valid until the program's static objects are destroyed.
    static const QList<Workout> list = [] {
        auto piece = [](const QString &name, WorkUnit unit, std::int64_t amount, std::int64_t repetitions) {
            Workout w;
            w.name = name;
            w.unit = unit;
            w.amount = amount;
            w.repetitions = repetitions;
            w.rest = 60;
            return w;
        };
        return QList<Workout>{
            piece(u"2,000 m race"_s, WorkUnit::metres, 2000, 1),
            piece(u"5,000 m endurance"_s, WorkUnit::metres, 5000, 1),
            piece(u"20-minute piece"_s, WorkUnit::seconds, 1200, 1),
            piece(u"4 \u00D7 500 m"_s, WorkUnit::metres, 500, 4),
            piece(u"6 \u00D7 2 minutes"_s, WorkUnit::seconds, 120, 6),
        };
    }();
    return list;
}

void Workout::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("workoutTitle", workoutTitle);
    w.field("automaticNameIndex", automaticNameIndex);
    w.field("timeLimitSeconds", timeLimitSeconds);
    w.field("name", name);
    w.field("unit", unit);
    w.field("amount", amount);
    w.field("repetitions", repetitions);
    w.field("rest", rest);
    w.field("specialMode", specialMode);
    w.field("strokeSeatID", strokeSeatId);
    w.field("teamStrokeSeats", teamStrokeSeats);
    w.field("teamScoring", teamScoring);
    w.endObject();
}

// The five required keys have no fallback: a missing "rest" fails the read instead of taking the
// member's default of 60.
Workout Workout::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    Workout w;
    w.workoutTitle = o.optional<QString>("workoutTitle");
    w.automaticNameIndex = o.optional<std::int64_t>("automaticNameIndex");
    w.timeLimitSeconds = o.optional<std::int64_t>("timeLimitSeconds");
    w.name = o.required<QString>("name");
    w.unit = o.required<WorkUnit>("unit");
    w.amount = o.required<std::int64_t>("amount");
    w.repetitions = o.required<std::int64_t>("repetitions");
    w.rest = o.required<std::int64_t>("rest");
    w.specialMode = o.optional<SpecialMode>("specialMode");
    w.strokeSeatId = o.optional<QUuid>("strokeSeatID");
    w.teamStrokeSeats = o.optional<std::map<QString, QUuid>>("teamStrokeSeats");
    w.teamScoring = o.optional<TeamScoring>("teamScoring");
    return w;
}

QString teamStrokeSeatKey(const std::optional<QUuid> &teamId)
{
    if (!teamId)
        return u"individuals"_s;
    // Qt writes the hex digits in lower case and the map compares keys exactly, so without the
    // upper-casing no stored team entry would be found.
    return teamId->toString(QUuid::WithoutBraces).toUpper();
}

QString clock(double seconds)
{
    // -0 passes as 0; NaN fails every comparison.
    if (!(seconds >= 0) || std::isinf(seconds))
        return u"\u2014"_s;
    // Rounds down, so a second shows only once it is complete: 65.9 s becomes 65 and reads "1:05",
    // the padding supplying the zero.
    const double whole = std::floor(seconds);
    // 2^63 s and beyond cannot be a whole number of seconds; such values read as the largest one.
    const std::int64_t s = whole >= 9'223'372'036'854'775'807.0 ? std::numeric_limits<std::int64_t>::max() : std::int64_t(whole);
    return QString::number(s / 60) + u':' + QString::number(s % 60).rightJustified(2, u'0');
}
