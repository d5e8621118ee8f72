// Saved race setups: the saved setups' verbs (capturing the setup under a name, a fresh setup,
// loading and swapping back, the one-slot previous setup). The store's fresh sessions of each kind
// are in freshsessions.cpp, the reset of the run state that every change of setup performs in
// sessionresets.cpp.

#include "session/savedsetups.h"

#include "session/sessionpublishing.h"
#include "session/sessionstore.h"
#include "session/setupsandbox.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------
// Capturing and saving

void SavedSetups::storePreviousConfiguration(const std::optional<QString> &name)
{
    // The slot's name is the one given, else the active setup's, else a fixed text.
    QString slotName;
    if (name) {
        slotName = *name;
    } else if (const auto active = activeConfiguration()) {
        slotName = active->name;
    } else {
        slotName = u"Previous setup"_s;
    }
    // There is one slot, so this capture replaces whatever it held. A caller that still needs the
    // old content must copy it beforehand.
    RaceConfiguration capture = configurationSnapshot(slotName);
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) { s.previousConfiguration = std::move(capture); });
}

void SavedSetups::saveConfiguration(const QString &name, SaveTarget target)
{
    if (m_store.busy())
        return;
    const QString trimmed = name.trimmed();
    // A name of nothing but spaces saves nothing.
    if (trimmed.isEmpty())
        return;

    RaceConfiguration capture = configurationSnapshot(trimmed);
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) {
        if (target == SaveTarget::newSetup) {
            // Each new setup gets its own id, so two setups may share a name and still be told
            // apart.
            capture.id = QUuid::createUuid();
            s.configurations.append(capture);
        } else {
            // The search result stays at the end when no setup is active or the active id is no
            // longer in the list; the capture is then appended instead of replacing an entry.
            auto found = s.configurations.end();
            if (s.activeConfigurationId) {
                found = std::find_if(s.configurations.begin(), s.configurations.end(),
                                     [&](const RaceConfiguration &c) { return c.id == *s.activeConfigurationId; });
            }
            if (found != s.configurations.end()) {
                // The replaced entry hands on its id and keeps its place in the list, so whatever
                // refers to it by id still finds it.
                capture.id = found->id;
                *found = capture;
            } else {
                s.configurations.append(capture);
            }
        }
        s.activeConfigurationId = capture.id;
    });
    m_control.save();
}

// ---------------------------------------------------------------------------------------------
// Fresh setups

bool SavedSetups::startFreshConfiguration()
{
    if (m_store.busy())
        return false;
    // While the setup sandbox is open this only notes the wish, and the connection is dropped when
    // the edits are applied.
    m_store.sandbox()->disconnectLiveEvent();

    // This must come before the edits below: it captures the setup being left, and names it after
    // the active setup, whose id is about to be cleared.
    storePreviousConfiguration();
    m_control.editSaved(SavedArea::setup, [](SavedState &s) {
        // Without an active id, the next save to the active setup appends an entry instead of
        // overwriting the setup just left.
        s.activeConfigurationId.reset();
        s.sessionKind = SessionKind::event;
        s.fundraising.reset();
        s.fundraisingLocalMetres = 0;
        s.donationUrl.reset();
    });

    Workout fresh;
    fresh.name = QString();
    fresh.teamScoring = TeamScoring::cumulative;
    m_control.setWorkout(fresh);

    m_control.editSaved(SavedArea::setup, [](SavedState &s) {
        s.ergs.clear();
        s.teams.clear();
        s.paceErgs.clear();
    });
    // The selection names ergs by id, so it is emptied together with them.
    m_control.setSelected({});
    m_control.setDemoMode(false);
    m_control.setTeamView(true);

    m_control.clearConfigurationRaceState();
    // Writing and publishing wait until the whole setup is in place, so neither carries a
    // half-changed one.
    m_control.save();
    m_store.publishing().sync();
    return true;
}

// For callers with no use for the answer: a busy session leaves the setup as it is, without a
// word.
void SavedSetups::newConfiguration()
{
    (void)startFreshConfiguration();
}

// ---------------------------------------------------------------------------------------------
// Loading and swapping back

void SavedSetups::loadConfiguration(const QUuid &id)
{
    if (m_store.busy())
        return;
    const QList<RaceConfiguration> &configurations = m_store.saved().configurations;
    const auto found = std::find_if(configurations.cbegin(), configurations.cend(),
                                    [&](const RaceConfiguration &c) { return c.id == id; });
    if (found == configurations.cend())
        return;
    // A copy, because the steps below edit the saved state that the iterator points into.
    const RaceConfiguration configuration = *found;

    storePreviousConfiguration();
    m_store.sandbox()->disconnectLiveEvent();
    applyConfiguration(configuration);
    // Applying a setup does not make it the active one, so that is done here, after the previous
    // setup was captured under the old active name.
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) { s.activeConfigurationId = configuration.id; });
    m_control.save();
    m_store.publishing().sync();
}

void SavedSetups::restorePreviousConfiguration()
{
    const SavedState &saved = m_store.saved();
    if (m_store.busy() || !saved.previousConfiguration)
        return;
    // The copy is taken before the slot is overwritten, which makes this a swap: with A in use and
    // B in the slot, B comes into use and A goes into the slot, and a second call brings A back.
    const RaceConfiguration kept = *saved.previousConfiguration;
    storePreviousConfiguration();
    applyConfiguration(kept);
    // The kept setup may never have been saved to the list, or may have left it since. It then
    // comes back with no active id, rather than one that leads nowhere.
    const bool listed = std::any_of(saved.configurations.cbegin(), saved.configurations.cend(),
                                    [&](const RaceConfiguration &c) { return c.id == kept.id; });
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) {
        if (listed)
            s.activeConfigurationId = kept.id;
        else
            s.activeConfigurationId.reset();
    });
    m_control.save();
    m_store.publishing().sync();
}

// ---------------------------------------------------------------------------------------------
// Applying a setup

void SavedSetups::applyConfiguration(const RaceConfiguration &configuration)
{
    // Nothing here writes, publishes or sets the active id; the callers do that afterwards.
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) {
        // A setup that records no kind loads as a group workout.
        s.sessionKind = configuration.sessionKind.value_or(SessionKind::groupWorkout);
        s.fundraising = configuration.fundraising;
        // The local metres are not taken from the setup; they start again from zero.
        s.fundraisingLocalMetres = 0;
        s.donationUrl = configuration.donationUrl;
    });

    m_control.setWorkout(configuration.workout);
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) {
        s.ergs = configuration.ergs;
        s.teams = configuration.teams;
        s.paceErgs = configuration.paceErgs;
    });
    m_control.setSelected(configuration.selected);
    m_control.setDemoMode(configuration.demoMode);
    m_control.setTeamView(true);

    m_control.clearConfigurationRaceState();

    // The queue and the warm-up settings go in after the race state is cleared, so the setup's own
    // values stand whatever the clearing does to them.
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) {
        s.workoutQueue = configuration.workoutQueue;
        s.warmupWorkout = configuration.warmupWorkout;
        s.warmupTimeLimitSeconds = configuration.warmupTimeLimitSeconds;
    });
}
