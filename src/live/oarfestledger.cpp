/*
 * Turns each boat's running total of metres into credits per rower. Every accepted reading first
 * settles team renames, then credits the segment in the boat's seat, and only then checks whether
 * another rower has taken over. The seats map holds the current segment per boat, while the
 * contributions keep finished segments too; the segment id joins them. A Frame shared by several
 * records caches the index into the contributions and the team names already applied.
 */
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
    // The plain comparison comes first so that equal texts, the usual case, skip the
    // normalization.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    // Absent and empty are different here: a seat without a team id does not match a record whose
    // team id is an empty text.
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameText(*a, *b);
}

} // namespace

// Only the name is trimmed: " Ann " in team "Blue" without a club hashes the text "ann|blue|".
QString OarfestLedger::rowerId(const QString &name, const QString &team, const QString &club)
{
    // QString's case mapping is Unicode's, independent of the user's locale.
    return sha256Hex(name.trimmed().toLower() + u'|' + team.toLower() + u'|' + club.toLower());
}

void OarfestLedger::record(const QString &id, const QString &name, const QString &team, double metres,
                           const QString &club, const std::optional<QString> &teamId)
{
    Frame frame;
    record(frame, id, name, team, metres, club, teamId);
}

void OarfestLedger::record(Frame &frame, const QString &id, const QString &name, const QString &team, double metres,
                           const QString &club, const std::optional<QString> &teamId)
{
    // This comes before any change, so a rejected reading opens no seat and renames no team.
    if (!std::isfinite(metres) || metres < 0)
        return;
    metres += 0.0; // negative zero is recorded as zero

    // A team known by its id keeps its segments when it is renamed. Once a record has given the
    // team this name, every seat and segment of the team id has it: later segments of the team
    // are opened with the name of the record that opens them.
    if (teamId) {
        // Renaming has to precede the rower comparison below, or a renamed team would look like a
        // new rower and split the segment. The scans run once per team and name in a frame: a
        // second boat with the same id and name skips them, while a different name for that id
        // runs them again.
        const auto named = frame.m_teamNames.constFind(*teamId);
        if (named == frame.m_teamNames.cend() || *named != team) {
            for (auto &c : contributions) {
                if (c.teamId && *c.teamId == *teamId)
                    c.team = team;
            }
            for (auto &[boat, seat] : seats) {
                if (seat.teamId && *seat.teamId == *teamId)
                    seat.team = team;
            }
            frame.m_teamNames.insert(*teamId, team);
        }
    }

    auto found = seats.find(id);
    if (found == seats.end()) {
        // The first segment starts from 0, so a boat first seen at 300 m has all 300 credited to
        // its rower.
        newSeat(frame, id, name, team, 0, club, teamId);
        found = seats.find(id);
    }
    Seat &seat = found->second;

    const double best = seat.last <= metres ? metres : seat.last;
    // The reading belongs to the rower who held the seat until now, even when the record names a
    // new one. If A is seated from 0 and a record at 520 names B, A is credited 520 and B starts
    // from 520; a reading of 600 then gives B 80.
    if (OarfestContribution *c = segment(frame, seat.segmentId)) {
        const double credit = best - seat.baseline;
        // A contribution only ever grows, so one that already holds more than the seat accounts
        // for is left alone.
        if (c->metres <= credit)
            c->metres = credit;
    }
    seat.last = best;

    const bool sameRower = sameText(name, seat.name) && sameText(team, seat.team) && sameText(teamId, seat.teamId)
                        && sameText(club, seat.club.value_or(QString()));
    // Starting from the best rather than the reading matters after a drop: with a best of 520 and
    // a reading of 510, the new rower earns nothing until the boat passes 520.
    if (!sameRower)
        newSeat(frame, id, name, team, best, club, teamId);
}

void OarfestLedger::markPaceBoat(Frame &frame, const QString &id)
{
    const auto seat = seats.find(id);
    if (seat == seats.end())
        return;
    // The mark belongs to this segment alone; a segment opened later for the same boat starts
    // without it.
    if (OarfestContribution *c = segment(frame, seat->second.segmentId))
        c->paceBoat = true;
}

// Builds the frame's index on first use and returns null when no contribution has the id. The
// pointer leads into the list, so it must not be used after newSeat() has appended to it.
OarfestContribution *OarfestLedger::segment(Frame &frame, const QString &segmentId)
{
    if (!frame.m_indexed) {
        // Inserting replaces an earlier entry, hence the backward walk: with the same id at
        // positions 5 and 2, position 2 is stored last and wins.
        frame.m_segments.reserve(contributions.size() + 16);
        // A file may repeat a segment id; the first contribution with it is the segment's.
        for (qsizetype i = contributions.size() - 1; i >= 0; --i)
            frame.m_segments.insert(contributions.at(i).segmentId, i);
        frame.m_indexed = true;
    }
    const auto found = frame.m_segments.constFind(segmentId);
    return found == frame.m_segments.cend() ? nullptr : &contributions[*found];
}

void OarfestLedger::newSeat(Frame &frame, const QString &id, const QString &name, const QString &team,
                            double baseline, const QString &club, const std::optional<QString> &teamId)
{
    const QString segmentId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Replaces the boat's previous seat, whose contribution stays in the list with the metres it
    // has earned.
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
    // An index not yet built needs no entry, since building it later will include this
    // contribution.
    if (frame.m_indexed && !frame.m_segments.contains(segmentId))
        frame.m_segments.insert(segmentId, contributions.size() - 1);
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
