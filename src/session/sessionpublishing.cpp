// What the session shows on the live service and when: the setup packet at rest and the live
// frame of a running piece, their boat lines with names, colours and scratched marks, and the
// palette the screens share. The broadcast numbers, queues, throttles and uploads; this only
// builds the content and hands it over.

#include "session/sessionstore.h"
#include "model/characters.h"

#include "model/rawvalue.h"
#include "platform/clock.h"
#include "session/uuidtext.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Names, teams and clubs of a live frame are cut to this many characters.
constexpr qsizetype kFrameTextLimit = 80;

constexpr std::array<const char16_t *, 6> kPalette = {
    u"#70e2ca", u"#ffca86", u"#86d8f2", u"#efa7cf", u"#a8bcff", u"#f5d26a",
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Broadcast hooks

void SessionStore::attachBroadcast()
{
    // The broadcast may keep a copy of a callback past the store's life.
    m_broadcast->onFundraising = [guard = m_tasks.guard(), this](const Fundraising &fundraising) {
        if (guard)
            fundraisingReported(fundraising);
    };
    m_broadcast->onSnapshot = [guard = m_tasks.guard(), this] {
        if (guard)
            syncBroadcast();
    };
}

void SessionStore::detachBroadcast()
{
    if (!m_broadcast)
        return;
    m_broadcast->onFundraising = nullptr;
    m_broadcast->onSnapshot = nullptr;
    // The binding passes the broadcast's changes on: none may reach a store half taken down.
    if (m_binding)
        QObject::disconnect(m_broadcast.get(), nullptr, m_binding.get(), nullptr);
}

void SessionStore::fundraisingReported(const Fundraising &fundraising)
{
    if (m_saved.fundraising == fundraising)
        return;
    editSaved(SavedArea::setup, [&](SavedState &s) { s.fundraising = fundraising; });
    save();
}

// ---------------------------------------------------------------------------------------------
// Setup packets and live frames

BroadcastSetup SessionStore::broadcastSetup(const Workout &published) const
{
    BroadcastSetup setup;
    setup.configuration = m_setups->configurationSnapshot(published.name);
    for (const Crew &crew : m_roster->raceTeams())
        setup.teams.append({uuidText(crew.id), crew.displayName(), crew.lineup.value_or(QStringList{})});
    setup.displayMode = u"teams"_s;
    setup.amount = published.amount;
    setup.repetitions = published.repetitions;
    setup.rest = published.rest;
    setup.specialMode = rawValue(published.resolvedSpecialMode());
    return setup;
}

void SessionStore::syncBroadcast()
{
    if (m_sandbox->editing() || !m_broadcast->enabled() || m_broadcast->connecting())
        return;
    const bool resultsShown = m_phase == Phase::results;
    // The run's workout while its piece is under way or its result shown. A warm-up or a ready
    // check keeps the session busy too, but then the room is about to row the configured
    // workout: the run's is the last piece's, or before the first piece a default race.
    const bool pieceShown = isActive() || m_phase == Phase::paused || resultsShown;
    const Workout published = pieceShown ? m_run->rowingRun().workout() : configuredWorkout();
    if (published.name.trimmed().isEmpty())
        return;

    m_broadcast->setSetup(broadcastSetup(published));

    if (isActive() || m_phase == Phase::paused) {
        captureBroadcast(FrameKind::forced);
        return;
    }

    ErgIds roster;
    if (resultsShown) {
        for (const Erg &erg : m_run->rowingRun().raceRoster())
            roster.insert(erg.id);
    }
    const QString club = m_broadcast->club();

    QList<BroadcastBoat> boats;
    for (const Erg &erg : m_roster->available()) {
        if (!m_selected.contains(erg.id) && !roster.contains(erg.id))
            continue;
        const BoatLiveStats stats = m_run->liveStats().value(erg.id);
        BroadcastBoat boat;
        boat.id = uuidText(erg.id);
        boat.name = erg.displayName();
        boat.team = m_roster->teamName(erg.teamId).value_or(QString());
        boat.metres = resultsShown ? m_run->rowingRun().metres(erg.id) : 0.0;
        if (resultsShown && m_run->rowingRun().finished(erg.id))
            boat.finishSeconds = *m_run->rowingRun().finishTime(erg.id);
        boat.rateRange = BroadcastRange(stats.rate);
        boat.splitRange = BroadcastRange(stats.split);
        boat.club = erg.club && !erg.club->isEmpty() ? *erg.club : club;
        if (erg.teamId)
            boat.teamId = uuidText(*erg.teamId);
        boats.append(boat);
    }
    for (const PaceErg &pace : std::as_const(m_saved.paceErgs)) {
        if (!pace.enabled)
            continue;
        BroadcastBoat boat;
        boat.id = uuidText(pace.id);
        boat.name = pace.name;
        boat.metres = resultsShown ? pace.metres(m_run->elapsed(), published) : 0.0;
        boat.spm = double(pace.strokeRate.value_or(0));
        boat.paceBoat = true;
        boats.append(boat);
    }
    boats.append(emptyTeamBoats(boats));

    m_broadcast->publishSetup(published.name, m_demoMode, double(published.amount) * double(published.repetitions),
                              rawValue(published.unit), decorateBroadcast(std::move(boats)),
                              resultsShown ? u"finished"_s : u"idle"_s, resultsShown ? m_run->elapsed() : 0.0);
}

void SessionStore::captureBroadcast(FrameKind kind)
{
    const RowingRun &run = m_run->rowingRun();
    if (!m_broadcast->enabled())
        return;
    const double now = m_clock.now();
    const QString club = m_broadcast->club();

    ErgIds rowing;
    for (const Erg &erg : run.participants())
        rowing.insert(erg.id);

    // Looked up once a frame rather than once a boat: a room of 60 ergs would otherwise search
    // the roster and the crews 60 times a second.
    QHash<QUuid, const Erg *> savedErgs;
    savedErgs.reserve(m_saved.ergs.size());
    for (const Erg &erg : std::as_const(m_saved.ergs)) {
        if (!savedErgs.contains(erg.id)) // the first of a repeated id, as a search finds
            savedErgs.insert(erg.id, &erg);
    }
    QHash<QUuid, QString> crewNames;
    crewNames.reserve(m_saved.teams.size());
    for (const Crew &crew : std::as_const(m_saved.teams)) {
        if (!crewNames.contains(crew.id))
            crewNames.insert(crew.id, crew.displayName());
    }

    QList<BroadcastBoat> boats;
    boats.reserve(run.raceRoster().size() + run.paceBoats().size());
    for (const Erg &rosterErg : run.raceRoster()) {
        const Erg *savedErg = savedErgs.value(rosterErg.id);
        const Erg &erg = savedErg ? *savedErg : rosterErg;
        const Metrics reading = m_monitors->current().value(erg.id);
        const BoatLiveStats stats = m_run->liveStats().value(erg.id);

        bool live = rowing.contains(erg.id) && !run.finished(erg.id);
        if (live && !run.isDemo()) {
            live = m_bluetooth.isConnected(erg.id) && reading.updatedAt
                && now - *reading.updatedAt < SessionMonitors::kFreshSeconds;
        }

        BroadcastBoat boat;
        boat.id = uuidText(erg.id);
        boat.name = prefixCharacters(erg.displayName(), kFrameTextLimit);
        boat.team = prefixCharacters(erg.teamId ? crewNames.value(*erg.teamId) : QString(), kFrameTextLimit);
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
        const double metres = pace.metres(m_run->elapsed(), run.workout());
        const double before = pace.metres(std::max(0.0, m_run->elapsed() - 0.5), run.workout());
        const double gained = metres - before;
        const BoatLiveStats stats = m_run->liveStats().value(pace.id);

        BroadcastBoat boat;
        boat.id = uuidText(pace.id);
        boat.name = prefixCharacters(pace.name, kFrameTextLimit);
        boat.metres = metres;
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
    if (m_phase == Phase::countdown)
        phase = u"countdown"_s;
    else if (m_phase == Phase::paused)
        phase = u"paused"_s;

    // The wire counts the start in milliseconds since 1970.
    const double startsAt = (run.countdownEnd() + Clock::kUnixOffset) * 1000.0;
    m_broadcast->capture(prefixCharacters(run.workout().name, kFrameTextLimit), run.isDemo(), m_run->elapsed(), totalGoal(),
                         rawValue(run.workout().unit), decorateBroadcast(std::move(boats)), phase, startsAt,
                         kind == FrameKind::final, kind == FrameKind::forced);
}

QList<BroadcastBoat> SessionStore::emptyTeamBoats(const QList<BroadcastBoat> &existing) const
{
    QSet<QString> named;
    for (const BroadcastBoat &boat : existing) {
        if (boat.teamId)
            named.insert(*boat.teamId);
    }
    const QString club = m_broadcast->club();
    QList<BroadcastBoat> placeholders;
    for (const Crew &crew : m_roster->raceTeams()) {
        const QString id = uuidText(crew.id);
        if (named.contains(id))
            continue;
        BroadcastBoat boat;
        boat.id = u"team-"_s + id;
        boat.name = crew.displayName();
        boat.team = crew.displayName();
        boat.club = club;
        boat.teamId = id;
        placeholders.append(boat);
    }
    return placeholders;
}

QList<BroadcastBoat> SessionStore::decorateBroadcast(QList<BroadcastBoat> boats) const
{
    const QSet<QString> &scratched = m_run->rowingRun().scratchedEntries();
    for (BroadcastBoat &boat : boats) {
        const std::optional<QUuid> team = boat.teamId ? readUuid(*boat.teamId) : std::nullopt;
        const std::optional<QUuid> id = readUuid(boat.id);

        const auto crew = team ? std::find_if(m_saved.teams.cbegin(), m_saved.teams.cend(),
                                              [&](const Crew &c) { return c.id == *team; })
                               : m_saved.teams.cend();
        if (crew != m_saved.teams.cend()) {
            boat.longName = crew->entryDescription();
        } else {
            boat.longName.reset();
            if (id) {
                for (const Erg &erg : m_saved.ergs) {
                    if (erg.id == *id) {
                        boat.longName = erg.longName;
                        break;
                    }
                }
            }
        }

        boat.color = boat.paceBoat ? kPaceBoatColor : colorHex(team ? team : id);

        // Most races scratch nobody: the keys are built only to look one up.
        boat.scratched = !scratched.isEmpty()
            && (scratched.contains(u"erg:"_s + boat.id) || (team && scratched.contains(u"team:"_s + uuidText(*team))));
    }
    return boats;
}

// ---------------------------------------------------------------------------------------------
// Palette

QString SessionStore::colorHex(const std::optional<QUuid> &id) const
{
    qint64 index = 0;
    bool isCrew = false;
    if (id) {
        for (const Crew &crew : m_saved.teams) {
            if (crew.id == *id) {
                index = crew.color;
                isCrew = true;
                break;
            }
        }
        if (!isCrew) {
            for (qsizetype i = 0; i < m_saved.ergs.size(); ++i) {
                if (m_saved.ergs.at(i).id == *id) {
                    index = i;
                    break;
                }
            }
        }
    }
    qint64 entry = index % qint64(kPalette.size());
    if (entry < 0)
        entry += qint64(kPalette.size());
    return QString::fromUtf16(kPalette.at(std::size_t(entry)));
}

QColor SessionStore::color(const std::optional<QUuid> &id) const
{
    const QString hex = colorHex(id);
    bool ok = false;
    quint32 value = hex.mid(1).toUInt(&ok, 16);
    if (!ok)
        value = 0x70E2CA;
    return QColor::fromRgbF(float((value >> 16) & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
                            float(value & 0xFF) / 255.0f, 1.0f);
}
