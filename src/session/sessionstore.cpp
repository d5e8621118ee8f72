// The session store's state, its construction from the state file, its subscriptions to the
// Bluetooth store, and save().

#include "session/sessionstore.h"

#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "live/oarfestbroadcast.h"
#include "platform/apppaths.h"
#include "platform/backgroundwriter.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "pm5/bluetoothstore.h"
#include "session/assignifchanged.h"
#include "session/savedsetups.h"
#include "session/sessionbinding.h"
#include "session/sessionfiles.h"
#include "session/sessionmonitors.h"
#include "session/sessionpublishing.h"
#include "session/sessionqueue.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionstatefile.h"
#include "session/statefilereadahead.h"
#include "session/sessionwarmup.h"
#include "session/setupsandbox.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QList<QUuid> sortedIds(const ErgIds &ids)
{
    QList<QUuid> list(ids.cbegin(), ids.cend());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

SessionStore::SessionStore(BluetoothStore &bluetooth, Clock &clock, Preferences &preferences,
                           std::optional<QString> storageFile, MonitorConnection monitorConnection,
                           Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_bluetooth(bluetooth)
    , m_clock(clock)
    , m_preferences(preferences)
{
    // The stored properties start from their member initialisers; the run's instants of a piece
    // and its clock's last tick start at the construction time.
    const double now = m_clock.now();

    m_announcer = collaborators.announcer ? std::move(collaborators.announcer)
                                          : std::make_unique<RaceAnnouncer>(preferences, m_clock);
    m_raceSounds = collaborators.raceSounds ? std::move(collaborators.raceSounds)
                                            : std::make_unique<RaceSounds>(preferences, m_clock);
    BackgroundWriter &writer = collaborators.writer ? *collaborators.writer : BackgroundWriter::shared();

    const QString folder = AppPaths::supportFolder();
    m_stateFile = std::make_unique<SessionStateFile>(storageFile ? *storageFile : AppPaths::file(u"state.json"_s),
                                                     writer, m_clock,
                                                     collaborators.stateFileMaxBytes.value_or(SessionStateFile::kMaxBytes));

    if (collaborators.broadcast) {
        m_broadcast = std::move(collaborators.broadcast);
    } else {
        // A window with a state file of its own keeps its broadcast state beside it, so two
        // windows never share one offline queue.
        QString broadcastFile = folder + u"/oarfest-broadcast.json"_s;
        if (storageFile) {
            const QFileInfo info(*storageFile);
            broadcastFile = info.absolutePath() + u"/broadcast-"_s + info.fileName();
        }
        if (collaborators.makeBroadcast) {
            m_broadcast = collaborators.makeBroadcast(broadcastFile);
        } else {
            // The same writer takes the session's and the broadcast's files.
            OarfestBroadcast::Services services;
            services.writer = &writer;
            m_broadcast = std::make_unique<OarfestBroadcast>(broadcastFile, m_clock, preferences, std::move(services));
        }
    }

    // Only the default folder is made; a given file's folder is the caller's.
    QDir().mkpath(folder);

    m_results = std::make_unique<SessionResults>(*this, control());
    m_monitors = std::make_unique<SessionMonitors>(*this, control());
    m_readiness = std::make_unique<SessionReadiness>(*this);
    const std::shared_ptr<StateFileReadAhead> &readAhead = collaborators.stateFileReadAhead;
    const bool readingAhead = readAhead && !readAhead->taken() && readAhead->path() == m_stateFile->path()
                              && readAhead->maxBytes() == m_stateFile->maxBytes();
    if (std::optional<SavedState> read = readingAhead ? m_stateFile->read(readAhead->take()) : m_stateFile->read())
        m_saved = std::move(*read);
    // After the read, which says nothing, so that the queue starts from the document's sequence.
    m_queue = std::make_unique<SessionQueue>(*this, control());
    m_run = std::make_unique<SessionRun>(*this, control(), now);
    m_sandbox = std::make_unique<SetupSandbox>(*this, control());
    m_binding = std::make_unique<SessionBinding>(*this, control());
    m_roster = std::make_unique<SessionRoster>(*this, control());
    m_warmup = std::make_unique<SessionWarmup>(*this, control());
    m_setups = std::make_unique<SavedSetups>(*this, control());
    m_files = std::make_unique<SessionFiles>(*this, control());
    m_publishing = std::make_unique<SessionPublishing>(*this, control());
    restoreSession();
    if (monitorConnection == MonitorConnection::automatic && !m_demoMode)
        connectAutomatically();
    subscribe();
}

SessionStore::~SessionStore()
{
    // Releasing the store (closing its window, quitting) keeps what it saved: the accepted writes
    // reach the disk first. A failure among them has no store left to show it.
    m_stateFile->close();

    // The Bluetooth store outlives us and the broadcast dies with us: neither may reach a store
    // that is half taken down.
    QObject::disconnect(m_subscription);
    QObject::disconnect(m_reportSubscription);
    QObject::disconnect(m_readinessConnectionSubscription);
    QObject::disconnect(m_identitySubscription);
    QObject::disconnect(m_kindSubscription);
    m_readiness->detach();
    m_publishing->detach();
    m_binding->detach();
    // Some areas a tick reaches (the warm-up, the results, the monitors, publishing) go before the
    // run: its clock stops here, before any member goes.
    m_run->stopClock();
}

void SessionStore::restoreSession()
{
    setWorkout(m_saved.selectedWorkout);
    normalizeWorkoutNames();
    setDemoMode(m_saved.demoMode.value_or(false));
    setTeamView(m_saved.raceTeamMode.value_or(false));
    if (!m_saved.liveBinding) {
        // In memory only: the binding is written with the next save.
        if (auto destination = m_binding->liveDestination())
            editSaved(SavedArea::setup, [&](SavedState &s) { s.liveBinding = std::move(destination); });
    }
    if (m_saved.raceSelection) {
        setSelected(ErgIds(m_saved.raceSelection->cbegin(), m_saved.raceSelection->cend()));
    } else {
        ErgIds all;
        for (const Erg &erg : m_roster->available())
            all.insert(erg.id);
        setSelected(all);
    }
}

void SessionStore::connectAutomatically()
{
    m_bluetooth.begin();
    m_bluetooth.scan();
    const bool everyErg = sessionKind() == SessionKind::event;
    for (const Erg &erg : m_roster->available()) {
        if (erg.isPlaceholder.value_or(false))
            continue;
        if (everyErg || m_selected.contains(erg.id))
            m_bluetooth.connectMonitor(erg.id);
    }
}

void SessionStore::subscribe()
{
    // Each subscription hands over the current value at once, then every later one.
    m_subscription = QObject::connect(&m_bluetooth, &BluetoothStore::metricsChanged, this,
                                      [this] { m_monitors->readingsChanged(m_bluetooth.metrics()); });
    m_reportSubscription = QObject::connect(&m_bluetooth, &BluetoothStore::metricsReported, this,
                                            [this](const QUuid &id) { m_monitors->reportReceived(id); });
    m_monitors->readingsChanged(m_bluetooth.metrics());

    m_readinessConnectionSubscription = QObject::connect(&m_bluetooth, &BluetoothStore::connectionChanged, this,
                                                         [this] { m_monitors->linksChanged(m_bluetooth.connection()); });
    m_monitors->linksChanged(m_bluetooth.connection());

    m_identitySubscription = QObject::connect(&m_bluetooth, &BluetoothStore::discoveredChanged, this,
                                              [this] { m_roster->monitorsDiscovered(m_bluetooth.discovered()); });
    m_roster->monitorsDiscovered(m_bluetooth.discovered());

    // Without a kind in the document, the saved connection decides it.
    m_kindSubscription = QObject::connect(m_broadcast.get(), &OarfestBroadcast::eventChanged, this,
                                          &SessionStore::followKind);
    m_kind = sessionKind();
    m_told = ToldDocument{
        .fundraising = m_saved.fundraising,
        .autoOrder = m_saved.autoOrder,
        .workouts = m_saved.workouts,
        .resumeSession = m_saved.resumeSession,
        .warmupWorkout = m_saved.warmupWorkout,
        .warmupTimeLimitSeconds = m_saved.warmupTimeLimitSeconds,
    };

    // The readiness values' inputs; connected last, so that the handlers above have brought the
    // session up to date when its rules read it.
    m_readiness->subscribe();
}

// ---------------------------------------------------------------------------------------------
// Persistence

const QString &SessionStore::storageFile() const
{
    return m_stateFile->path();
}

void SessionStore::normalizeWorkoutNames()
{
    if (sessionKind() != SessionKind::groupWorkout)
        return;
    const QList<Workout> named = Workout::uniquelyNamed(m_queue->ordered());
    if (named.isEmpty())
        return;
    if (m_workout != named.first())
        setWorkout(named.first());
    QList<Workout> rest = named.mid(1);
    if (rest != m_saved.workoutQueue.value_or(QList<Workout>{}))
        editSaved(SavedArea::setup, [&](SavedState &s) { s.workoutQueue = std::move(rest); });
}

void SessionStore::save()
{
    normalizeWorkoutNames();
    if (m_sandbox->editing())
        return;

    QList<QUuid> selection = sortedIds(m_selected);
    const bool copies = m_saved.selectedWorkout != m_workout || m_saved.demoMode != m_demoMode
        || m_saved.raceTeamMode != m_teamView || m_saved.raceSelection != selection;
    if (copies) {
        editSaved(SavedArea::setup, [&](SavedState &s) {
            s.selectedWorkout = m_workout;
            s.demoMode = m_demoMode;
            s.raceTeamMode = m_teamView;
            s.raceSelection = std::move(selection);
        });
    }

    m_stateFile->write(
        m_saved, this, [this](const QString &reason) { setError(u"Could not save changes: "_s + reason); },
        [this](const QList<QUuid> &dropped) { m_results->forget(dropped); });
}

// ---------------------------------------------------------------------------------------------
// Setters

void SessionStore::publish(SavedArea area)
{
    switch (area) {
    case SavedArea::setup:
        Q_EMIT setupChanged();
        followKind();
        followDocument();
        return;
    case SavedArea::results:
        Q_EMIT m_results->changed();
        return;
    }
}

void SessionStore::setSaved(SavedState saved)
{
    if (saved == m_saved)
        return;
    // The history is set aside while the rest is compared, so that neither is copied.
    QList<SessionResult> history = std::exchange(saved.history, {});
    QList<SessionResult> previousHistory = std::exchange(m_saved.history, {});
    const bool setup = saved != m_saved;
    const bool results = history != previousHistory;
    m_saved = std::move(saved);
    m_saved.history = std::move(history);
    if (setup)
        publish(SavedArea::setup);
    if (results)
        publish(SavedArea::results);
}

void SessionStore::setWorkout(const Workout &workout)
{
    if (!assignIfChanged(m_workout, workout))
        return;
    Q_EMIT setupChanged();
    Q_EMIT workoutChanged();
}

void SessionStore::setSelected(const ErgIds &selected)
{
    if (!assignIfChanged(m_selected, selected))
        return;
    Q_EMIT setupChanged();
    Q_EMIT selectionChanged();
}

void SessionStore::followKind()
{
    if (assignIfChanged(m_kind, sessionKind()))
        Q_EMIT kindChanged();
}

void SessionStore::followDocument()
{
    if (assignIfChanged(m_told.fundraising, m_saved.fundraising))
        Q_EMIT fundraisingChanged();
    if (assignIfChanged(m_told.autoOrder, m_saved.autoOrder))
        Q_EMIT autoOrderChanged();
    if (assignIfChanged(m_told.workouts, m_saved.workouts))
        Q_EMIT workoutsChanged();
    if (assignIfChanged(m_told.resumeSession, m_saved.resumeSession))
        Q_EMIT resumeSessionChanged();
    const bool warmupWorkout = assignIfChanged(m_told.warmupWorkout, m_saved.warmupWorkout);
    const bool warmupLimit = assignIfChanged(m_told.warmupTimeLimitSeconds, m_saved.warmupTimeLimitSeconds);
    if (warmupWorkout || warmupLimit)
        Q_EMIT warmupPieceChanged();
}

void SessionStore::setError(const std::optional<QString> &error)
{
    if (assignIfChanged(m_error, error))
        Q_EMIT errorChanged();
}

void SessionStore::setDemoMode(bool demoMode)
{
    if (assignIfChanged(m_demoMode, demoMode))
        Q_EMIT demoModeChanged();
}

bool SessionStore::movePhase(Phase phase)
{
    const Phase before = m_phase.phase();
    if (!m_phase.moveTo(phase))
        return false;
    if (m_phase.phase() != before)
        Q_EMIT phaseChanged();
    return true;
}

void SessionStore::setPreparationStage(EventStage stage)
{
    if (assignIfChanged(m_preparationStage, stage))
        Q_EMIT preparationStageChanged();
}

void SessionStore::setTeamView(bool teamView)
{
    if (assignIfChanged(m_teamView, teamView))
        Q_EMIT teamViewChanged();
}

void SessionStore::setDemoSpeed(double speed)
{
    if (assignIfChanged(m_demoSpeed, speed))
        Q_EMIT demoSpeedChanged();
}

