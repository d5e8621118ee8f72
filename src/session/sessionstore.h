#pragma once

// The session store: the one object per session window that holds a session's document, and
// through which every screen edits the setup and drives a piece.
//
// A front of area objects (the run, the roster, the monitors, the queue…): each owns its state,
// properties and signals; the store owns them, orders their subscriptions, and keeps the
// document, the phase, the busy rule and the verbs that change the whole session. Each area reads
// the store through its const getters and changes what the store keeps only through the
// SessionControl the store hands it (sessioncontrol.h); one area changes another only through
// that area's public verbs. Each section
// below names its file. Every member runs on the main thread. Computed members are recomputed on
// every read and never cached, so the engine, the setup operations and the screens see the same
// answer at the same moment.

#include "model/erg.h"
#include "model/savedstate.h"
#include "model/sessionkind.h"
#include "model/workout.h"
#include "platform/taskscope.h"
#include "session/phase.h"
#include "session/phasemachine.h"
#include "session/sessioncollaborators.h"
#include "session/sessioncontrol.h"
#include "session/sessionoptions.h"
#include "session/sessiontypes.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>
#include <optional>

class BluetoothStore;
class Clock;
class OarfestBroadcast;
class Preferences;
class RaceAnnouncer;
class RaceSounds;
class SavedSetups;
class SessionBinding;
class SessionFiles;
class SessionMonitors;
class SessionPublishing;
class SessionQueue;
class SessionReadiness;
class SessionResults;
class SessionRoster;
class SessionRun;
class SessionStateFile;
class SessionWarmup;
class SetupSandbox;

// The areas and the services the store holds are only named here, so that changing one rebuilds
// only what uses it; the meta-object still needs each whole type for its property.
Q_MOC_INCLUDE("audio/raceannouncer.h")
Q_MOC_INCLUDE("audio/racesounds.h")
Q_MOC_INCLUDE("live/oarfestbroadcast.h")
Q_MOC_INCLUDE("pm5/bluetoothstore.h")
Q_MOC_INCLUDE("session/savedsetups.h")
Q_MOC_INCLUDE("session/sessionbinding.h")
Q_MOC_INCLUDE("session/sessionmonitors.h")
Q_MOC_INCLUDE("session/sessionqueue.h")
Q_MOC_INCLUDE("session/sessionreadiness.h")
Q_MOC_INCLUDE("session/sessionresults.h")
Q_MOC_INCLUDE("session/sessionroster.h")
Q_MOC_INCLUDE("session/sessionrun.h")
Q_MOC_INCLUDE("session/sessionwarmup.h")
Q_MOC_INCLUDE("session/setupsandbox.h")

class SessionStore final : public QObject, private SessionControl
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A window makes its session store and hands it to its views.")

    // --- State and persistence --------------------------------------------------------------
    // The document, the workout, the selection, readings, programming, live figures and results
    // are types QML cannot read: view models read them in C++ and follow the area signals.
    Q_PROPERTY(RaceAnnouncer *announcer READ announcerObject CONSTANT FINAL)
    Q_PROPERTY(RaceSounds *raceSounds READ raceSoundsObject CONSTANT FINAL)
    Q_PROPERTY(OarfestBroadcast *broadcast READ broadcastObject CONSTANT FINAL)
    Q_PROPERTY(BluetoothStore *bluetooth READ bluetoothObject CONSTANT FINAL)
    Q_PROPERTY(SessionQueue *queue READ queue CONSTANT FINAL)
    Q_PROPERTY(SetupSandbox *sandbox READ sandbox CONSTANT FINAL)
    Q_PROPERTY(SessionBinding *binding READ binding CONSTANT FINAL)
    Q_PROPERTY(SessionRoster *roster READ roster CONSTANT FINAL)
    Q_PROPERTY(SessionRun *run READ run CONSTANT FINAL)
    Q_PROPERTY(SavedSetups *setups READ setups CONSTANT FINAL)
    Q_PROPERTY(SessionWarmup *warmup READ warmup CONSTANT FINAL)
    Q_PROPERTY(SessionResults *results READ results CONSTANT FINAL)
    Q_PROPERTY(SessionMonitors *monitors READ monitors CONSTANT FINAL)
    Q_PROPERTY(SessionReadiness *readiness READ readiness CONSTANT FINAL)
    Q_PROPERTY(bool demoMode READ demoMode NOTIFY demoModeChanged FINAL)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged FINAL)
    Q_PROPERTY(EventStage preparationStage READ preparationStage NOTIFY preparationStageChanged FINAL)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged FINAL) // empty: nothing to show
    Q_PROPERTY(bool teamView READ teamView NOTIFY teamViewChanged FINAL)
    Q_PROPERTY(double demoSpeed READ demoSpeed NOTIFY demoSpeedChanged FINAL)

public:
    // ===========================================================================================
    // State and persistence (sessionstore.cpp)
    // ===========================================================================================

    // The announcer, sounds and broadcast the store takes over, and how it makes missing ones.
    using Collaborators = SessionCollaborators;

    // Builds the store from its state file (default: "state.json" in the Tidewing folder),
    // connects the session's monitors when asked and outside demo mode, and subscribes to the
    // Bluetooth store. Never fails: an unreadable state file is moved aside and the session
    // starts from the defaults. The preferences are the user defaults of the announcer, sounds
    // and broadcast the store makes.
    SessionStore(BluetoothStore &bluetooth, Clock &clock, Preferences &preferences,
                 std::optional<QString> storageFile = std::nullopt,
                 MonitorConnection monitorConnection = MonitorConnection::automatic,
                 Collaborators collaborators = {}, QObject *parent = nullptr);
    ~SessionStore() override;

    // The four collaborators; fixed for the store's life.
    [[nodiscard]] RaceAnnouncer &announcer() const { return *m_announcer; }
    [[nodiscard]] RaceSounds &raceSounds() const { return *m_raceSounds; }
    [[nodiscard]] OarfestBroadcast &broadcast() const { return *m_broadcast; }
    [[nodiscard]] BluetoothStore &bluetooth() const { return m_bluetooth; }
    // The clock the store runs on; views that re-evaluate freshness between store changes use it.
    [[nodiscard]] Clock &clock() const { return m_clock; }
    // The application's user defaults, for the screens that keep settings of their own.
    [[nodiscard]] Preferences &preferences() const { return m_preferences; }
    [[nodiscard]] const QString &storageFile() const;

    // Published state.
    [[nodiscard]] const SavedState &saved() const { return m_saved; }
    [[nodiscard]] const Workout &workout() const { return m_workout; }
    [[nodiscard]] const ErgIds &selected() const { return m_selected; }
    [[nodiscard]] bool demoMode() const { return m_demoMode; }
    [[nodiscard]] Phase phase() const { return m_phase.phase(); }
    [[nodiscard]] EventStage preparationStage() const { return m_preparationStage; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool teamView() const { return m_teamView; }
    [[nodiscard]] double demoSpeed() const { return m_demoSpeed; }

    // Set by the views as well as by the store's own operations; each tells observers only of
    // a real change: a new document through setupChanged, the results' changed or both, by what differs.
    void setSaved(SavedState saved) override;
    void setWorkout(const Workout &workout) override;
    void setSelected(const ErgIds &selected) override;
    void setError(const std::optional<QString> &error) override;
    void setTeamView(bool teamView) override;
    void setDemoSpeed(double speed); // factor of the session clock in demo mode

    // Writes the session document to the state file (nothing while setup editing is open): the
    // writer encodes and writes a snapshot of it off the main thread, the newest of a burst once.
    // A failure never reaches the caller: it becomes `error`, "Could not save changes: " + why,
    // on the store's thread. The store waits for its accepted writes when it is released.
    void save() override;
    // Group workouts keep unique automatic names across the current workout and the queue.
    void normalizeWorkoutNames();

    // ===========================================================================================
    // Session kind, event stage and busy rules (sessionrules.cpp)
    // ===========================================================================================

    [[nodiscard]] SessionKind sessionKind() const;
    [[nodiscard]] bool isActive() const;      // counting down or rowing
    [[nodiscard]] bool busy() const;          // setup, roster, queue and file operations refuse
    [[nodiscard]] EventStage eventStage() const;
    [[nodiscard]] QString stageTitle() const;
    // In a group workout, the whole words "Race" and "race" read "Workout" and "workout" and
    // "Warm Up" reads "Workout Warm-up"; other sessions get the text back unchanged. Meant for
    // the system's own texts: word a message before names are put into it, so that a rower
    // called "Grace" keeps her name.
    [[nodiscard]] QString sessionWording(const QString &text) const;

    // ===========================================================================================
    // Derived session views (sessionviews.cpp)
    // ===========================================================================================

    [[nodiscard]] QList<Erg> readinessErgs() const;   // the selected ones: what the ready check loads
    [[nodiscard]] QList<Erg> entries() const;         // the frozen participants, else readinessErgs
    [[nodiscard]] Workout configuredWorkout() const;  // the workout of the next piece, stroke seats filled in
    [[nodiscard]] Workout sessionWorkout() const;     // the workout in effect
    [[nodiscard]] double totalGoal() const;           // amount × repetitions of the workout in effect
    [[nodiscard]] QList<Erg> chosenErgs() const;
    [[nodiscard]] QList<EntryConnection> startEntryConnections() const;

    // ===========================================================================================
    // Areas
    // ===========================================================================================

    // The group-workout queue: its reads, edits and the moves through it (sessionqueue.h).
    [[nodiscard]] SessionQueue *queue() const { return m_queue.get(); }
    [[nodiscard]] SetupSandbox *sandbox() const { return m_sandbox.get(); } // setup editing (setupsandbox.h)
    [[nodiscard]] SessionBinding *binding() const { return m_binding.get(); }
    [[nodiscard]] SessionRoster *roster() const { return m_roster.get(); }
    [[nodiscard]] SessionRun *run() const { return m_run.get(); }
    [[nodiscard]] SavedSetups *setups() const { return m_setups.get(); }
    [[nodiscard]] SessionWarmup *warmup() const { return m_warmup.get(); }
    [[nodiscard]] SessionResults *results() const { return m_results.get(); }
    [[nodiscard]] SessionMonitors *monitors() const { return m_monitors.get(); }
    [[nodiscard]] SessionReadiness *readiness() const { return m_readiness.get(); }
    // The setup packet and the live frames the broadcast sends (sessionpublishing.h).
    [[nodiscard]] SessionPublishing &publishing() const { return *m_publishing; }
    // Writing the setup to a session file and opening one in place of the session (sessionfiles.h).
    [[nodiscard]] SessionFiles &files() const { return *m_files; }

    // ===========================================================================================
    // Session goals and game settings (goals.cpp)
    // ===========================================================================================

    // The metres and money rowed towards the goal are the run's (sessionrun.h), the choice of a
    // stroke seat the roster's (sessionroster.h). The goal reads the document, the live event and
    // the entries together, and storing a workout clears the run and the ready check, so both
    // stay the store's.
    [[nodiscard]] double fundraisingGoal() const; // metres
    // Stores an edited workout as the session's workout. Refused while busy.
    void updateGameSettings(const Workout &workout) override;

    // ===========================================================================================
    // Fresh sessions of a kind (freshsessions.cpp)
    // ===========================================================================================

    // The saved setups' reads and verbs are the saved setups' (savedsetups.h). A fresh session of
    // a kind changes the whole session, so it is the store's. Each refuses while busy and then
    // changes nothing.
    void newGroupWorkout(std::optional<double> now = std::nullopt); // seconds since 2001; default: now
    void newLocalEvent();

    // ===========================================================================================
    // Adopting a live event's setup (eventadoption.cpp)
    // ===========================================================================================

    // The binding's reads and verbs are the binding's (sessionbinding.h). Makes the event's
    // setup the session's setup: it changes the whole setup, so it is the store's. A setup from
    // the server that fails the checks a session file gets is not adopted.
    void adoptCloudEvent(const ConnectedEvent &settings) override;

Q_SIGNALS:
    // Areas: each covers values that cannot be properties of their own, so that a view model
    // knows which signal to follow for the getters it reads.

    // The setup changed: the workout, the selection, or the document outside its results (crews,
    // ergs, pace boats, the queue, saved setups, the live binding, goals and settings). Covers
    // saved(), workout(), selected(), sessionKind(), readinessErgs(), entries() between pieces,
    // configuredWorkout(), sessionWorkout() between pieces, the queue's sequence (whose own
    // changed() follows the sequence alone), the roster (whose own changed() follows the ergs,
    // crews, pace boats and the mode alone), chosenErgs(), startEntryConnections(),
    // the saved setups (whose own changed() follows them alone), raceConfigurationIssues(),
    // fundraisingGoal() and the roster's colorHex().
    void setupChanged();
    // Narrower, each said after setupChanged and only when its value moved, for the views that
    // read that value alone: a change elsewhere in the document wakes none of them.
    // The kind of session moved (the document's kind, or the saved connection it falls back on).
    // Covers sessionKind(), sessionWording() and the wording of stageTitle().
    void kindChanged();
    // The current workout moved. Covers workout(), and sessionWorkout()'s name, title, summary
    // and limits between pieces (its stroke seats follow the selection and the roster too).
    void workoutChanged();
    // The selection moved. Covers selected() and readinessErgs() as far as the selection goes.
    void selectionChanged();
    // One value of the document moved, each covering saved()'s field of its name:
    void fundraisingChanged(); // fundraising
    void autoOrderChanged();   // autoOrder
    void workoutsChanged();    // workouts (saved for reuse)
    void resumeSessionChanged(); // resumeSession
    // warmupWorkout and warmupTimeLimitSeconds, and so the warm-up's duration().
    void warmupPieceChanged();

    void demoModeChanged();
    void phaseChanged();
    void preparationStageChanged();
    void errorChanged();
    void teamViewChanged();
    void demoSpeedChanged();

private:
    // ===========================================================================================
    // State and persistence (sessionstore.cpp)
    // ===========================================================================================

    [[nodiscard]] RaceAnnouncer *announcerObject() const { return m_announcer.get(); }
    [[nodiscard]] RaceSounds *raceSoundsObject() const { return m_raceSounds.get(); }
    [[nodiscard]] OarfestBroadcast *broadcastObject() const { return m_broadcast.get(); }
    [[nodiscard]] BluetoothStore *bluetoothObject() const { return &m_bluetooth; }

    void restoreSession();
    void connectAutomatically();
    void subscribe();
    // Says kindChanged when sessionKind() no longer reads what it last told, and each of the
    // document's narrow signals whose value no longer equals the one it last told.
    void followKind();
    void followDocument();

    // ===========================================================================================
    // What the areas may change (SessionControl, sessionstore.cpp)
    // ===========================================================================================

    // The store itself, as the areas' SessionControl: only the store hands it out.
    [[nodiscard]] SessionControl &control() { return *this; }

    // Setters of the published state, each telling observers only of a real change.
    void setDemoMode(bool demoMode) override;
    [[nodiscard]] bool movePhase(Phase phase) override;
    void setPreparationStage(EventStage stage) override;
    [[nodiscard]] TaskScope &tasks() override { return m_tasks; }
    [[nodiscard]] SavedState &document() override { return m_saved; }
    void publish(SavedArea area) override;

    // ===========================================================================================
    // Resets of the run state (sessionresets.cpp)
    // ===========================================================================================

    // The reset of the run state that every change of setup performs: it crosses the warm-up,
    // the ready check, the run and the readings, so it is the store's.
    void clearConfigurationRaceState() override;
    // The reset before the next piece, when the session leaves the last piece's result: the
    // latest result goes (the history keeps it), with the run's figures, the programming, the
    // readings and the ready check, and the session is ready at the first stage again.
    void resetForNextPiece() override;

    // ===========================================================================================
    // Fixed collaborators
    // ===========================================================================================

    BluetoothStore &m_bluetooth;
    Clock &m_clock;
    Preferences &m_preferences;
    std::unique_ptr<RaceAnnouncer> m_announcer;
    std::unique_ptr<RaceSounds> m_raceSounds;
    std::unique_ptr<OarfestBroadcast> m_broadcast;
    std::unique_ptr<SessionStateFile> m_stateFile; // where save() writes the document

    // ===========================================================================================
    // Stored properties, in the order of the session document's table. Published ones have a
    // NOTIFY signal above; the rest belong to the store's own operations.
    // ===========================================================================================

    // Session document and setup.
    SavedState m_saved;
    Workout m_workout;
    ErgIds m_selected;
    bool m_demoMode = true;
    PhaseMachine m_phase; // ready at first: a session always opens ready
    EventStage m_preparationStage = EventStage::preEvent; // the stage between pieces

    std::unique_ptr<SessionQueue> m_queue; // made once the state file is read
    std::unique_ptr<SetupSandbox> m_sandbox;
    std::unique_ptr<SessionBinding> m_binding; // made with the queue
    std::unique_ptr<SessionRoster> m_roster; // made with the queue
    std::unique_ptr<SessionRun> m_run; // the run of a piece and the session clock that moves it
    std::unique_ptr<SavedSetups> m_setups; // the named setups and the previous-setup slot
    std::unique_ptr<SessionWarmup> m_warmup; // the warm-up of a group workout
    std::unique_ptr<SessionResults> m_results; // made first: reading the document publishes the history
    std::unique_ptr<SessionMonitors> m_monitors; // the readings, the programming and its runs, the ready check
    std::unique_ptr<SessionReadiness> m_readiness; // whether the session may start; subscribed last
    std::unique_ptr<SessionFiles> m_files; // writing and opening session files
    std::unique_ptr<SessionPublishing> m_publishing; // made last of the areas: it hooks the broadcast

    // What the screens show of the session.
    std::optional<QString> m_error;
    bool m_teamView = false;
    double m_demoSpeed = 10.0; // demo time runs this much faster than real time

    // Subscriptions, made once at the end of construction.
    QMetaObject::Connection m_subscription;                    // the monitors' readings
    QMetaObject::Connection m_reportSubscription;              // one monitor's changed reading
    QMetaObject::Connection m_readinessConnectionSubscription; // the monitors' links
    QMetaObject::Connection m_identitySubscription;            // discovered monitors and their names
    QMetaObject::Connection m_kindSubscription;                // the saved connection the kind falls back on
    SessionKind m_kind = SessionKind::groupWorkout;            // the kind last told by kindChanged
    // The document's values last told by their narrow signals: small copies, compared after each
    // edit of the setup, so that an edit in place still tells only what it moved.
    struct ToldDocument
    {
        std::optional<Fundraising> fundraising;
        bool autoOrder = true;
        QList<Workout> workouts;
        std::optional<bool> resumeSession;
        std::optional<Workout> warmupWorkout;
        std::optional<std::int64_t> warmupTimeLimitSeconds;
    };
    ToldDocument m_told;

    // ===========================================================================================
    // Running operations
    // ===========================================================================================

    // Last: ends first, so an operation resumed while the members go finds the store gone.
    TaskScope m_tasks;
};
