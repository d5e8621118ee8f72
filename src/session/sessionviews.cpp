// The derived views of the session: which ergs are in play, which workout is in effect, which
// crews race, how the entries stand for the start, and whether the session is bound and
// connected to its live event. Each is computed afresh on every read.

#include "session/sessionstore.h"

#include "session/uuidtext.h"

using namespace Qt::StringLiterals;

namespace {

bool isPlaceholder(const Erg &erg)
{
    return erg.isPlaceholder.value_or(false);
}

// A connected event's own kind: its setting, else its setup's, else an event.
SessionKind eventKind(const ConnectedEvent &event)
{
    if (event.sessionKind)
        return *event.sessionKind;
    if (event.configuration && event.configuration->sessionKind)
        return *event.configuration->sessionKind;
    return SessionKind::event;
}

} // namespace

bool SessionStore::isConnected(const Erg &erg) const
{
    return erg.isDemo || m_bluetooth.isConnected(erg.id);
}

bool SessionStore::isDemoCrew(const Crew &crew) const
{
    if (crew.isDemo)
        return *crew.isDemo;
    bool hasMembers = false;
    for (const Erg &erg : m_saved.ergs) {
        if (erg.teamId != crew.id)
            continue;
        if (!erg.isDemo)
            return false;
        hasMembers = true;
    }
    return hasMembers;
}

QString SessionStore::broadcastDestination() const
{
    return m_broadcast->server() + u'/' + m_broadcast->eventId();
}

QList<Erg> SessionStore::available() const
{
    QList<Erg> ergs;
    for (const Erg &erg : m_saved.ergs) {
        if (erg.isDemo == m_demoMode)
            ergs.append(erg);
    }
    return ergs;
}

QList<Erg> SessionStore::readinessErgs() const
{
    QList<Erg> ergs;
    for (const Erg &erg : m_saved.ergs) {
        if (erg.isDemo == m_demoMode && m_selected.contains(erg.id))
            ergs.append(erg);
    }
    return ergs;
}

QList<Erg> SessionStore::entries() const
{
    return m_run->rowingRun().participants().isEmpty() ? readinessErgs() : m_run->rowingRun().participants();
}

Workout SessionStore::configuredWorkout() const
{
    return m_workout.assigningDefaultStrokeSeats(readinessErgs(), m_saved.paceErgs);
}

Workout SessionStore::sessionWorkout() const
{
    if (isActive() || m_phase == Phase::paused)
        return m_run->rowingRun().workout();
    return configuredWorkout();
}

double SessionStore::totalGoal() const
{
    const Workout workout = sessionWorkout();
    return double(workout.amount) * double(workout.repetitions);
}

std::optional<QString> SessionStore::teamName(const std::optional<QUuid> &teamId) const
{
    if (!teamId)
        return std::nullopt;
    for (const Crew &crew : m_saved.teams) {
        if (crew.id == *teamId)
            return crew.displayName();
    }
    return std::nullopt;
}

QList<Crew> SessionStore::raceTeams() const
{
    QList<Crew> crews;
    for (const Crew &crew : m_saved.teams) {
        if (!crew.inRace.value_or(true))
            continue;
        if (m_demoMode || !isDemoCrew(crew))
            crews.append(crew);
    }
    return crews;
}

QList<Erg> SessionStore::chosenErgs() const
{
    QList<Erg> ergs;
    for (const Erg &erg : available()) {
        if (!isPlaceholder(erg) && m_selected.contains(erg.id) && isConnected(erg))
            ergs.append(erg);
    }
    return ergs;
}

QList<EntryConnection> SessionStore::startEntryConnections() const
{
    const QList<Erg> ergs = available();
    QList<EntryConnection> rows;
    for (const Crew &crew : raceTeams()) {
        int members = 0;
        int connected = 0;
        for (const Erg &erg : ergs) {
            if (erg.teamId != crew.id || !m_selected.contains(erg.id) || isPlaceholder(erg))
                continue;
            ++members;
            if (isConnected(erg))
                ++connected;
        }
        rows.append({u"team:"_s + uuidText(crew.id), crew.displayName(), connected, std::max(members, 1)});
    }
    for (const Erg &erg : ergs) {
        if (!m_selected.contains(erg.id) || erg.teamId)
            continue;
        const int connected = !isPlaceholder(erg) && isConnected(erg) ? 1 : 0;
        rows.append({u"erg:"_s + uuidText(erg.id), erg.displayName(), connected, 1});
    }
    return rows;
}

std::optional<QString> SessionStore::liveDestination() const
{
    if (m_saved.liveBinding)
        return m_saved.liveBinding;
    if (m_disconnectOnApply || !m_broadcast->enabled())
        return std::nullopt;
    const auto &settings = m_broadcast->eventSettings();
    if (!settings)
        return std::nullopt;
    // Only whether each is a group workout counts: events and local events match each other.
    const bool groupSession = sessionKind() == SessionKind::groupWorkout;
    const bool groupEvent = eventKind(*settings) == SessionKind::groupWorkout;
    if (groupSession != groupEvent)
        return std::nullopt;
    return broadcastDestination();
}

bool SessionStore::sessionConnected() const
{
    if (!m_broadcast->connected() || m_disconnectOnApply)
        return false;
    const auto destination = liveDestination();
    return destination && *destination == broadcastDestination();
}

bool SessionStore::requiresLiveConnection() const
{
    return sessionKind() == SessionKind::event && !sessionConnected();
}

bool SessionStore::eventSettingsMatch() const
{
    return !m_broadcast->connecting();
}

std::optional<RaceConfiguration> SessionStore::activeConfiguration() const
{
    if (!m_saved.activeConfigurationId)
        return std::nullopt;
    for (const RaceConfiguration &configuration : m_saved.configurations) {
        if (configuration.id == *m_saved.activeConfigurationId)
            return configuration;
    }
    return std::nullopt;
}

RaceConfiguration SessionStore::configurationSnapshot(const QString &name) const
{
    RaceConfiguration configuration;
    configuration.workoutQueue = m_saved.workoutQueue;
    configuration.warmupWorkout = m_saved.warmupWorkout;
    configuration.warmupTimeLimitSeconds = m_saved.warmupTimeLimitSeconds;
    configuration.sessionKind = sessionKind();
    configuration.fundraising = m_saved.fundraising.value_or(Fundraising{});
    configuration.donationUrl = m_saved.donationUrl.value_or(QString());
    configuration.id = m_saved.activeConfigurationId.value_or(QUuid::createUuid());
    configuration.name = name;
    configuration.workout = m_workout;
    configuration.ergs = m_saved.ergs;
    configuration.teams = m_saved.teams;
    configuration.paceErgs = m_saved.paceErgs;
    configuration.selected = m_selected;
    configuration.demoMode = m_demoMode;
    return configuration;
}
