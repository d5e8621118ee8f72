// What the session shows on the live service and when: the setup packet at rest and the live
// frame of a running piece, their boat lines with names, colours and scratched marks. The
// broadcast numbers, queues, throttles and uploads; this only builds the content and hands it over.

#include "session/sessionpublishing.h"

#include "live/oarfestbroadcast.h"
#include "model/characters.h"
#include "model/rawvalue.h"
#include "platform/clock.h"
#include "pm5/bluetoothstore.h"
#include "session/savedsetups.h"
#include "session/sessionmonitors.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"
#include "session/setupsandbox.h"
#include "session/uuidtext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Names, teams and clubs of a live frame are cut to this many characters.
constexpr qsizetype kFrameTextLimit = 80;

// The broadcast takes one unforced frame a second; offering more only builds frames it drops.
constexpr double kFrameSpacing = 1.0;

} // namespace

// ---------------------------------------------------------------------------------------------
// Broadcast hooks

SessionPublishing::SessionPublishing(const SessionStore &store, SessionControl &control)
    : m_store(store), m_control(control)
{
    // The broadcast may keep a copy of a callback past the store's life.
    OarfestBroadcast &broadcast = m_store.broadcast();
    // The guard is captured beside `this` and tested first, so a call that finds it ended touches
    // nothing of this object.
    broadcast.onFundraising = [guard = m_control.tasks().guard(), this](const Fundraising &fundraising) {
        if (guard)
            fundraisingReported(fundraising);
    };
    broadcast.onSnapshot = [guard = m_control.tasks().guard(), this] {
        if (guard)
            sync();
    };
}

// Takes back both hooks the constructor set. A copy the broadcast still holds is not reached from
// here and depends on its guard.
void SessionPublishing::detach()
{
    OarfestBroadcast &broadcast = m_store.broadcast();
    broadcast.onFundraising = nullptr;
    broadcast.onSnapshot = nullptr;
}

void SessionPublishing::fundraisingReported(const Fundraising &fundraising)
{
    // A report equal to the saved one ends here, so repeated reports neither edit nor save the
    // session.
    if (m_store.saved().fundraising == fundraising)
        return;
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) { s.fundraising = fundraising; });
    m_control.save();
}

// ---------------------------------------------------------------------------------------------
// Setup packets and live frames

BroadcastSetup SessionPublishing::broadcastSetup(const Workout &published) const
{
    // The configuration comes from the saved setups, but its name and the distances, repetitions
    // and rest come from `published`. While a piece or its result is shown that is the run's
    // workout, which may differ from the configured one.
    BroadcastSetup setup;
    setup.configuration = m_store.setups()->configurationSnapshot(published.name);
    // A crew without a lineup is sent with an empty list, so the team itself still appears.
    for (const Crew &crew : m_store.roster()->raceTeams())
        setup.teams.append({uuidText(crew.id), crew.displayName(), crew.lineup.value_or(QStringList{})});
    setup.displayMode = u"teams"_s;
    setup.amount = published.amount;
    setup.repetitions = published.repetitions;
    setup.rest = published.rest;
    setup.specialMode = rawValue(published.resolvedSpecialMode());
    return setup;
}

// Sends the setup first, then either one forced live frame or the boats at rest, depending on the
// phase. Nothing leaves while the sandbox is being edited, so a setup on trial does not reach the
// live service.
void SessionPublishing::sync()
{
    OarfestBroadcast &broadcast = m_store.broadcast();
    if (m_store.sandbox()->editing() || !broadcast.enabled() || broadcast.connecting())
        return;
    const SessionRun &piece = *m_store.run();
    const Phase phase = m_store.phase();
    const bool resultsShown = phase == Phase::results;
    // The run's workout while its piece is under way or its result shown. A warm-up or a ready
    // check keeps the session busy too, but then the room is about to row the configured
    // workout: the run's is the last piece's, or before the first piece a default race.
    const bool pieceShown = m_store.isActive() || phase == Phase::paused || resultsShown;
    const Workout published = pieceShown ? piece.rowingRun().workout() : m_store.configuredWorkout();
    // A blank name stops both the setup and the boats, also when it holds only spaces.
    if (published.name.trimmed().isEmpty())
        return;

    broadcast.setSetup(broadcastSetup(published));

    if (m_store.isActive() || phase == Phase::paused) {
        // Forced, because a regular frame may be dropped within the same second and the change
        // that led here would then not show at once.
        capture(FrameKind::forced);
        return;
    }

    // With a result on show, the ergs that raced stay listed even if they have been deselected
    // since; otherwise this set is empty and the selection alone decides.
    ErgIds roster;
    if (resultsShown) {
        for (const Erg &erg : piece.rowingRun().raceRoster())
            roster.insert(erg.id);
    }
    const QString club = broadcast.club();

    QList<BroadcastBoat> boats;
    for (const Erg &erg : m_store.roster()->available()) {
        if (!m_store.selected().contains(erg.id) && !roster.contains(erg.id))
            continue;
        const BoatLiveStats stats = piece.liveStats().value(erg.id);
        BroadcastBoat boat;
        boat.id = uuidText(erg.id);
        boat.name = erg.displayName();
        boat.team = m_store.roster()->teamName(erg.teamId).value_or(QString());
        // Outside the results the distance is zero, so the last piece's metres do not appear under
        // the next workout.
        boat.metres = resultsShown ? piece.rowingRun().metres(erg.id) : 0.0;
        if (resultsShown && piece.rowingRun().finished(erg.id))
            boat.finishSeconds = *piece.rowingRun().finishTime(erg.id);
        boat.rateRange = BroadcastRange(stats.rate);
        boat.splitRange = BroadcastRange(stats.split);
        boat.club = erg.club && !erg.club->isEmpty() ? *erg.club : club;
        if (erg.teamId)
            boat.teamId = uuidText(*erg.teamId);
        boats.append(boat);
    }
    for (const PaceErg &pace : std::as_const(m_store.saved().paceErgs)) {
        if (!pace.enabled)
            continue;
        BroadcastBoat boat;
        boat.id = uuidText(pace.id);
        boat.name = pace.name;
        // The pace boat's distance is worked out from the piece's elapsed time, so its place in
        // the result matches the moment the piece ended.
        boat.metres = resultsShown ? pace.metres(piece.elapsed(), published) : 0.0;
        boat.spm = double(pace.strokeRate.value_or(0));
        boat.paceBoat = true;
        boats.append(boat);
    }
    // Comes after the ergs and pace boats, since a team counts as empty only when none of the
    // boats gathered so far carries its id.
    boats.append(emptyTeamBoats(boats));

    // The goal covers all repetitions: 4 times 500 gives 2000. Decorating comes last so that the
    // teams' placeholders get their colours and marks too.
    broadcast.publishSetup(published.name, m_store.demoMode(), double(published.amount) * double(published.repetitions),
                           rawValue(published.unit), decorateBroadcast(std::move(boats)),
                           resultsShown ? u"finished"_s : u"idle"_s, resultsShown ? piece.elapsed() : 0.0);
}

// Builds one live frame from the run's roster, the monitors' readings and the pace boats. Regular
// frames come through offerFrame(), forced ones from sync(); `kind` changes only the two flags at
// the end, not the content.
void SessionPublishing::capture(FrameKind kind)
{
    const SessionRun &piece = *m_store.run();
    const RowingRun &run = piece.rowingRun();
    OarfestBroadcast &broadcast = m_store.broadcast();
    if (!broadcast.enabled())
        return;
    const double now = m_store.clock().now();
    const QString club = broadcast.club();
    const SavedState &saved = m_store.saved();

    // The race roster can hold ergs that are not participants; they are still sent, but not as
    // live.
    ErgIds rowing;
    for (const Erg &erg : run.participants())
        rowing.insert(erg.id);

    // Looked up once a frame rather than once a boat: a room of 60 ergs would otherwise search
    // the roster and the crews 60 times a second.
    QHash<QUuid, const Erg *> savedErgs;
    // The map points into the saved list instead of copying ergs, so it may be used only within
    // this call, while that list stays unchanged.
    savedErgs.reserve(saved.ergs.size());
    for (const Erg &erg : std::as_const(saved.ergs)) {
        if (!savedErgs.contains(erg.id)) // the first of a repeated id, as a search finds
            savedErgs.insert(erg.id, &erg);
    }
    QHash<QUuid, QString> crewNames;
    crewNames.reserve(saved.teams.size());
    for (const Crew &crew : std::as_const(saved.teams)) {
        if (!crewNames.contains(crew.id))
            crewNames.insert(crew.id, crew.displayName());
    }

    QList<BroadcastBoat> boats;
    boats.reserve(run.raceRoster().size() + run.paceBoats().size());
    for (const Erg &rosterErg : run.raceRoster()) {
        const Erg *savedErg = savedErgs.value(rosterErg.id);
        // The saved erg wins, so a name, club or team edited during the piece shows in the next
        // frame; an erg no longer saved falls back to the run's own copy.
        const Erg &erg = savedErg ? *savedErg : rosterErg;
        const Metrics reading = m_store.monitors()->current().value(erg.id);
        const BoatLiveStats stats = piece.liveStats().value(erg.id);

        // Live means still rowing: a participant that has not finished. A real run also needs a
        // connected link and a reading younger than kFreshSeconds, one exactly that old being too
        // old; a demo run has no links to ask.
        bool live = rowing.contains(erg.id) && !run.finished(erg.id);
        if (live && !run.isDemo()) {
            live = m_store.bluetooth().isConnected(erg.id) && reading.updatedAt
                && now - *reading.updatedAt < SessionMonitors::kFreshSeconds;
        }

        BroadcastBoat boat;
        boat.id = uuidText(erg.id);
        boat.name = prefixCharacters(erg.displayName(), kFrameTextLimit);
        boat.team = prefixCharacters(erg.teamId ? crewNames.value(*erg.teamId) : QString(), kFrameTextLimit);
        // The distance is the run's own count, while split and stroke rate are the monitor's
        // latest reading, sent even when the boat is not live.
        boat.metres = run.metres(erg.id);
        boat.split = reading.pace;
        boat.spm = double(reading.strokeRate);
        boat.live = live;
        if (run.finished(erg.id))
            boat.finishSeconds = *run.finishTime(erg.id);
        boat.rateRange = BroadcastRange(stats.rate);
        boat.splitRange = BroadcastRange(stats.split);
        boat.club = prefixCharacters(erg.club && !erg.club->isEmpty() ? *erg.club : club, kFrameTextLimit);
        if (erg.teamId)
            boat.teamId = uuidText(*erg.teamId);
        boats.append(boat);
    }
    for (const PaceErg &pace : run.paceBoats()) {
        // Its speed over the last half second: a boat that has rowed its distance stands still.
        const double metres = pace.metres(piece.elapsed(), run.workout());
        const double before = pace.metres(std::max(0.0, piece.elapsed() - 0.5), run.workout());
        const double gained = metres - before;
        const BoatLiveStats stats = piece.liveStats().value(pace.id);

        BroadcastBoat boat;
        boat.id = uuidText(pace.id);
        boat.name = prefixCharacters(pace.name, kFrameTextLimit);
        boat.metres = metres;
        // Seconds per 500 m from the metres gained in half a second: 500 × 0.5 / gained. A gain of
        // 2.5 m gives 100 s, or 1:40. A boat standing still gets 0 instead of a division by zero.
        boat.split = gained > 0 ? 250.0 / gained : 0.0;
        boat.spm = double(pace.strokeRate.value_or(0));
        boat.paceBoat = true;
        boat.live = gained > 0;
        boat.rateRange = BroadcastRange(stats.rate);
        boat.splitRange = BroadcastRange(stats.split);
        boat.club = club;
        boats.append(boat);
    }
    boats.append(emptyTeamBoats(boats));

    QString phase = u"rowing"_s;
    if (m_store.phase() == Phase::countdown)
        phase = u"countdown"_s;
    else if (m_store.phase() == Phase::paused)
        phase = u"paused"_s;

    // The wire counts the start in milliseconds since 1970.
    const double startsAt = (run.countdownEnd() + Clock::kUnixOffset) * 1000.0;
    // Final and forced are separate flags, and a regular frame sets neither, which leaves the
    // broadcast free to drop it.
    broadcast.capture(prefixCharacters(run.workout().name, kFrameTextLimit), run.isDemo(), piece.elapsed(),
                      m_store.totalGoal(), rawValue(run.workout().unit), decorateBroadcast(std::move(boats)), phase,
                      startsAt, kind == FrameKind::final, kind == FrameKind::forced);
}

void SessionPublishing::offerFrame(double now)
{
    // The first offer always passes. With ticks at 10.0, 10.6 and 11.0 s, frames are built at 10.0
    // and 11.0. Forced and final frames call capture() directly and do not move this time.
    if (m_lastFrameOffer && now - *m_lastFrameOffer < kFrameSpacing)
        return;
    m_lastFrameOffer = now;
    capture(FrameKind::regular);
}

QList<BroadcastBoat> SessionPublishing::emptyTeamBoats(const QList<BroadcastBoat> &existing) const
{
    // One boat is enough to name its team, so a placeholder stands only for a race team without
    // any boat in the list.
    QSet<QString> named;
    for (const BroadcastBoat &boat : existing) {
        if (boat.teamId)
            named.insert(*boat.teamId);
    }
    const QString club = m_store.broadcast().club();
    QList<BroadcastBoat> placeholders;
    for (const Crew &crew : m_store.roster()->raceTeams()) {
        const QString id = uuidText(crew.id);
        if (named.contains(id))
            continue;
        BroadcastBoat boat;
        // The prefix keeps the placeholder's id apart from the team's own; decorateBroadcast()
        // finds the crew through `teamId`.
        boat.id = u"team-"_s + id;
        boat.name = crew.displayName();
        boat.team = crew.displayName();
        boat.club = club;
        boat.teamId = id;
        placeholders.append(boat);
    }
    return placeholders;
}

// Fills in long name, colour and scratched mark for any kind of boat, working from the id texts
// alone. It therefore needs `id` and `teamId` set beforehand, and both callers run it as the last
// step.
QList<BroadcastBoat> SessionPublishing::decorateBroadcast(QList<BroadcastBoat> boats) const
{
    // Entries are keyed by kind, "erg:" or "team:" before the id; a scratched team marks all its
    // boats, its placeholder included.
    const QSet<QString> &scratched = m_store.run()->rowingRun().scratchedEntries();
    const SavedState &saved = m_store.saved();
    const SessionRoster &roster = *m_store.roster();
    for (BroadcastBoat &boat : boats) {
        const std::optional<QUuid> team = boat.teamId ? readUuid(*boat.teamId) : std::nullopt;
        const std::optional<QUuid> id = readUuid(boat.id);

        // A boat without a team, or with one no longer saved, ends at cend() and takes the erg's
        // long name below instead.
        const auto crew = team ? std::find_if(saved.teams.cbegin(), saved.teams.cend(),
                                              [&](const Crew &c) { return c.id == *team; })
                               : saved.teams.cend();
        if (crew != saved.teams.cend()) {
            boat.longName = crew->entryDescription();
        } else {
            // Cleared first, so a boat that matches neither a crew nor a saved erg, such as a pace
            // boat, carries no long name.
            boat.longName.reset();
            if (id) {
                for (const Erg &erg : saved.ergs) {
                    if (erg.id == *id) {
                        boat.longName = erg.longName;
                        break;
                    }
                }
            }
        }

        // The team goes before the boat's own id, so boats of one team ask the roster for the same
        // colour; pace boats share a fixed one.
        boat.color = boat.paceBoat ? SessionRoster::kPaceBoatColor : roster.colorHex(team ? team : id);

        // Most races scratch nobody: the keys are built only to look one up.
        boat.scratched = !scratched.isEmpty()
            && (scratched.contains(u"erg:"_s + boat.id) || (team && scratched.contains(u"team:"_s + uuidText(*team))));
    }
    return boats;
}
