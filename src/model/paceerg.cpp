#include "model/paceerg.h"

#include "model/erg.h"
#include "model/workout.h"

#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

double elapsedOrZero(double at)
{
    return at >= 0 ? at : 0; // NaN fails the test too
}

// The whole text as one decimal number, as a person types it: digits with an optional sign,
// fraction and exponent, nothing else (no white space inside a part, no hexadecimal).
std::optional<double> readNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    QByteArray ascii;
    ascii.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
        ascii.append(char(c.unicode()));
    }
    const char *begin = ascii.constData();
    const char *end = begin + ascii.size();
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '+' || *begin == '-')
            return std::nullopt;
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

double PaceErg::metres(double at) const
{
    const double t = elapsedOrZero(at);
    if (recording && !recording->isEmpty()) {
        const QList<ReplayPoint> &points = *recording;
        const auto found = std::find_if(points.cbegin(), points.cend(), [t](const ReplayPoint &p) { return p.seconds >= t; });
        if (found == points.cend())
            return points.constLast().metres; // past the last point: stays at its final distance
        if (found == points.cbegin())
            return found->metres;
        const ReplayPoint &a = *(found - 1);
        const ReplayPoint &b = *found;
        if (b.seconds > a.seconds)
            return a.metres + (b.metres - a.metres) * (t - a.seconds) / (b.seconds - a.seconds);
        return b.metres;
    }
    if (pace > 0)
        return t * 500 / pace;
    return 0;
}

double PaceErg::metres(double at, const Workout &workout) const
{
    if (recording)
        return metres(at);
    if (!(pace > 0))
        return 0;

    const double work = workout.unit == WorkUnit::seconds ? double(workout.amount) : double(workout.amount) * pace / 500;
    if (!(work > 0))
        return 0; // nothing to row in a piece of no length
    // Valid workouts never rest a negative time; a stored one that does rests none, so a cycle
    // is never shorter than its work.
    const double cycle = work + std::max(double(workout.rest), 0.0);
    const double repetitions = std::max(double(workout.repetitions), 0.0);

    const double t = elapsedOrZero(at);
    const double completed = std::floor(t / cycle); // in doubles: no integer overflow for long times
    double rowed = 0;
    if (completed < repetitions)
        rowed = work * completed + std::min(t - completed * cycle, work);
    else
        rowed = work * repetitions;
    return rowed * 500 / pace;
}

bool PaceErg::isRowablePace(double secondsPer500)
{
    return secondsPer500 >= kFastestPace && secondsPer500 <= kSlowestPace; // NaN fails both
}

std::optional<double> PaceErg::parseSplit(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const auto parts = trimmed.split(u':'); // keeps empty parts: "1:" gives "1" and ""
    if (parts.size() == 1) {
        const auto value = readNumber(parts.at(0));
        if (value && isRowablePace(*value))
            return value;
        return std::nullopt;
    }
    if (parts.size() == 2) {
        const auto minutes = readNumber(parts.at(0));
        const auto seconds = readNumber(parts.at(1));
        if (!minutes || !seconds || !(*minutes >= 0) || !(*seconds >= 0) || !(*seconds < 60))
            return std::nullopt;
        const double total = *minutes * 60 + *seconds;
        if (isRowablePace(total))
            return total;
        return std::nullopt;
    }
    return std::nullopt;
}

void PaceErg::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("name", name);
    w.field("pace", pace);
    w.field("recording", recording);
    w.field("source", source);
    w.field("enabled", enabled);
    w.field("strokeRate", strokeRate);
    w.endObject();
}

PaceErg PaceErg::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    PaceErg p;
    p.id = o.required<QUuid>("id");
    p.name = o.required<QString>("name");
    p.pace = o.required<double>("pace");
    p.recording = o.optional<QList<ReplayPoint>>("recording");
    p.source = o.optional<QString>("source");
    p.enabled = o.required<bool>("enabled");
    p.strokeRate = o.optional<std::int64_t>("strokeRate");
    return p;
}

// Lives with the pace boats because a pace boat can be a stroke seat.
Workout Workout::assigningDefaultStrokeSeats(const QList<Erg> &roster, const QList<PaceErg> &paceBoats) const
{
    QSet<QUuid> candidates; // pace boats that can lead: racing and with a stroke rate to follow
    for (const PaceErg &boat : paceBoats)
        if (boat.enabled && boat.strokeRate && *boat.strokeRate > 0)
            candidates.insert(boat.id);

    const auto inRoster = [&roster](const QUuid &id) {
        return std::any_of(roster.cbegin(), roster.cend(), [&id](const Erg &e) { return e.id == id; });
    };

    Workout result = *this;
    if (!(strokeSeatId && (inRoster(*strokeSeatId) || candidates.contains(*strokeSeatId))))
        result.strokeSeatId = roster.isEmpty() ? std::nullopt : std::optional<QUuid>(roster.constFirst().id);

    std::map<QString, QUuid> seats = teamStrokeSeats.value_or(std::map<QString, QUuid>{});
    for (const Erg &erg : roster) {
        const QString key = teamStrokeSeatKey(erg.teamId);
        const auto existing = seats.find(key);
        bool keep = false;
        if (existing != seats.end()) {
            const QUuid &seat = existing->second;
            keep = candidates.contains(seat)
                || std::any_of(roster.cbegin(), roster.cend(),
                               [&](const Erg &e) { return e.id == seat && e.teamId == erg.teamId; });
        }
        if (!keep)
            seats[key] = erg.id;
    }
    result.teamStrokeSeats = std::move(seats);
    return result;
}
