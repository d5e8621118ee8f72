#include "live/oarfestledger.h"

#include "live/digest.h"
#include "platform/json.h"

#include <QUuid>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Texts from the boats compare exactly, except that canonically equivalent Unicode spellings
// (a precomposed "é" and "e" + combining accent) are the same text.
bool sameText(const QString &a, const QString &b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameText(*a, *b);
}

} // namespace

QString OarfestLedger::rowerId(const QString &name, const QString &team, const QString &club)
{
    // QString's case mapping is Unicode's, independent of the user's locale.
    return sha256Hex(name.trimmed().toLower() + u'|' + team.toLower() + u'|' + club.toLower());
}

void OarfestLedger::record(const QString &id, const QString &name, const QString &team, double metres,
                           const QString &club, const std::optional<QString> &teamId)
{
    if (!std::isfinite(metres) || metres < 0)
        return;
    metres += 0.0; // negative zero is recorded as zero

    // A team known by its id keeps its segments when it is renamed.
    if (teamId) {
        for (auto &c : contributions) {
            if (c.teamId && *c.teamId == *teamId)
                c.team = team;
        }
        for (auto &[boat, seat] : seats) {
            if (seat.teamId && *seat.teamId == *teamId)
                seat.team = team;
        }
    }

    auto found = seats.find(id);
    if (found == seats.end()) {
        newSeat(id, name, team, 0, club, teamId);
        found = seats.find(id);
    }
    Seat &seat = found->second;

    const double best = seat.last <= metres ? metres : seat.last;
    for (auto &c : contributions) {
        if (c.segmentId == seat.segmentId) {
            const double credit = best - seat.baseline;
            if (c.metres <= credit)
                c.metres = credit;
            break;
        }
    }
    seat.last = best;

    const bool sameRower = sameText(name, seat.name) && sameText(team, seat.team) && sameText(teamId, seat.teamId)
                        && sameText(club, seat.club.value_or(QString()));
    if (!sameRower)
        newSeat(id, name, team, best, club, teamId);
}

void OarfestLedger::newSeat(const QString &id, const QString &name, const QString &team, double baseline,
                            const QString &club, const std::optional<QString> &teamId)
{
    const QString segmentId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    seats[id] = Seat{
        .segmentId = segmentId,
        .name = name,
        .team = team,
        .baseline = baseline,
        .last = baseline,
        .club = club,
        .teamId = teamId,
    };
    contributions.push_back(OarfestContribution{
        .paceBoat = std::nullopt,
        .segmentId = segmentId,
        .rowerId = rowerId(name, team, club),
        .name = name,
        .team = team,
        .metres = 0,
        .club = club,
        .teamId = teamId,
    });
}

void OarfestLedger::Seat::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("segmentId", segmentId);
    w.field("name", name);
    w.field("team", team);
    w.field("baseline", baseline);
    w.field("last", last);
    w.field("club", club);
    w.field("teamId", teamId);
    w.endObject();
}

OarfestLedger::Seat OarfestLedger::Seat::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    return {
        .segmentId = o.required<QString>("segmentId"),
        .name = o.required<QString>("name"),
        .team = o.required<QString>("team"),
        .baseline = o.required<double>("baseline"),
        .last = o.required<double>("last"),
        .club = o.optional<QString>("club"),
        .teamId = o.optional<QString>("teamId"),
    };
}

void OarfestLedger::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("seats", seats);
    w.field("contributions", contributions);
    w.endObject();
}

OarfestLedger OarfestLedger::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    return {
        .seats = o.required<std::map<QString, Seat>>("seats"),
        .contributions = o.required<QList<OarfestContribution>>("contributions"),
    };
}
