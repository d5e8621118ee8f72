// The saved race setups as their own area of the session: the reads of the named setups and the
// current setup's capture, and one change signal that follows the saved setups alone. The verbs
// are in setups.cpp.

#include "session/savedsetups.h"

#include "session/sessionstore.h"

SavedSetups::SavedSetups(const SessionStore &store, SessionControl &control)
    : m_store(store), m_control(control), m_shown(contents())
{
    // The named setups and the current setup are part of the setup, whose every change says
    // setupChanged; the demo mode a setup captures is the store's own.
    connect(&m_store, &SessionStore::setupChanged, this, &SavedSetups::followStore);
    connect(&m_store, &SessionStore::demoModeChanged, this, &SavedSetups::followStore);
}

std::optional<RaceConfiguration> SavedSetups::activeConfiguration() const
{
    const SavedState &saved = m_store.saved();
    if (!saved.activeConfigurationId)
        return std::nullopt;
    for (const RaceConfiguration &configuration : saved.configurations) {
        if (configuration.id == *saved.activeConfigurationId)
            return configuration;
    }
    return std::nullopt;
}

RaceConfiguration SavedSetups::configurationSnapshot(const QString &name) const
{
    const SavedState &saved = m_store.saved();
    RaceConfiguration configuration;
    configuration.workoutQueue = saved.workoutQueue;
    configuration.warmupWorkout = saved.warmupWorkout;
    configuration.warmupTimeLimitSeconds = saved.warmupTimeLimitSeconds;
    configuration.sessionKind = m_store.sessionKind();
    configuration.fundraising = saved.fundraising.value_or(Fundraising{});
    configuration.donationUrl = saved.donationUrl.value_or(QString());
    configuration.id = saved.activeConfigurationId.value_or(QUuid::createUuid());
    configuration.name = name;
    configuration.workout = m_store.workout();
    configuration.ergs = saved.ergs;
    configuration.teams = saved.teams;
    configuration.paceErgs = saved.paceErgs;
    configuration.selected = m_store.selected();
    configuration.demoMode = m_store.demoMode();
    return configuration;
}

bool SavedSetups::configurationHasChanges() const
{
    const auto active = activeConfiguration();
    if (!active)
        return true;
    RaceConfiguration capture = configurationSnapshot(active->name);
    capture.id = active->id;
    return capture != *active;
}

SavedSetups::Contents SavedSetups::contents() const
{
    const auto active = activeConfiguration();
    return {.configurations = m_store.saved().configurations,
            .active = active ? std::optional<QUuid>(active->id) : std::nullopt,
            .hasChanges = configurationHasChanges()};
}

void SavedSetups::followStore()
{
    Contents now = contents();
    if (now == m_shown)
        return;
    m_shown = std::move(now);
    Q_EMIT changed();
}
