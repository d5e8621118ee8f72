#pragma once

#include "model/erg.h"
#include "model/paceerg.h"
#include "model/results.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWindow>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class Timer;

// What a session window's root view keeps while the window shows it: which sheet, dialog or
// popover is up, the header's hover, the lane board's measured sizes and the course view's zoom
// clock. Never stored: a new window starts from these initial values, with the session chooser
// on show. The views and their models read and write the fields under these names.
class RootViewState final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each window makes its root view state and hands it out through its context.")

    Q_PROPERTY(bool confirmCertification READ confirmCertification WRITE setConfirmCertification NOTIFY confirmCertificationChanged FINAL) // shows the certification confirmation
    Q_PROPERTY(bool manage READ manage WRITE setManage NOTIFY manageChanged FINAL) // presents the "Names & teams" sheet; nothing in the window sets it
    Q_PROPERTY(bool raceSetup READ raceSetup WRITE setRaceSetup NOTIFY raceSetupChanged FINAL) // shows the race or group-workout setup sheet
    Q_PROPERTY(bool eventWelcome READ eventWelcome WRITE setEventWelcome NOTIFY eventWelcomeChanged FINAL) // shows the session chooser: true while no session is open
    Q_PROPERTY(bool syncingBeforeNew READ syncingBeforeNew WRITE setSyncingBeforeNew NOTIFY syncingBeforeNewChanged FINAL) // shows the syncing overlay: the window waits for the live service before leaving a session
    Q_PROPERTY(bool openSetupAfterWelcome READ openSetupAfterWelcome WRITE setOpenSetupAfterWelcome NOTIFY openSetupAfterWelcomeChanged FINAL) // opens the setup sheet once the session chooser has gone
    Q_PROPERTY(bool customWorkout READ customWorkout WRITE setCustomWorkout NOTIFY customWorkoutChanged FINAL) // presents the "Workouts" sheet; nothing in the window sets it
    Q_PROPERTY(bool creatingWorkout READ creatingWorkout WRITE setCreatingWorkout NOTIFY creatingWorkoutChanged FINAL) // asks the "Workouts" sheet to open on a new workout; nothing sets it
    Q_PROPERTY(bool viewSettings READ viewSettings WRITE setViewSettings NOTIFY viewSettingsChanged FINAL) // shows the display settings popover
    Q_PROPERTY(bool broadcastSettings READ broadcastSettings WRITE setBroadcastSettings NOTIFY broadcastSettingsChanged FINAL) // shows the broadcast settings sheet
    Q_PROPERTY(bool announcerSettings READ announcerSettings WRITE setAnnouncerSettings NOTIFY announcerSettingsChanged FINAL) // counted by the header; nothing in the window sets it
    Q_PROPERTY(bool soundSettings READ soundSettings WRITE setSoundSettings NOTIFY soundSettingsChanged FINAL) // counted by the header; nothing in the window sets it
    Q_PROPERTY(bool toolbarHover READ toolbarHover WRITE setToolbarHover NOTIFY toolbarHoverChanged FINAL) // the pointer is over the header, or "Show race controls" was clicked
    Q_PROPERTY(bool competitionConfirmation READ competitionConfirmation WRITE setCompetitionConfirmation NOTIFY competitionConfirmationChanged FINAL) // the race control panel needs the full header kept on show
    Q_PROPERTY(bool replace READ replace WRITE setReplace NOTIFY replaceChanged FINAL) // presents the "Start race?" confirmation; nothing in the window sets it
    Q_PROPERTY(bool startFromCurrent READ startFromCurrent WRITE setStartFromCurrent NOTIFY startFromCurrentChanged FINAL) // shows the "Start from current erg metres?" confirmation
    Q_PROPERTY(bool readinessSheet READ readinessSheet WRITE setReadinessSheet NOTIFY readinessSheetChanged FINAL) // shows the ready-check sheet
    Q_PROPERTY(double boardHeight READ boardHeight WRITE setBoardHeight NOTIFY boardHeightChanged FINAL) // measured height of the lane board, points
    Q_PROPERTY(double nameColumnWidth READ nameColumnWidth WRITE setNameColumnWidth NOTIFY nameColumnWidthChanged FINAL) // width of the lane name column, points
    Q_PROPERTY(int statsPage READ statsPage WRITE setStatsPage NOTIFY statsPageChanged FINAL) // page of the statistics board on show
    Q_PROPERTY(bool showRuler READ showRuler CONSTANT FINAL) // the shared distance ruler is always on
    // Seconds since 2001: the start of the course view's zoom cycle and the display clock's last
    // firing; the course view's zoom phase is their difference.
    Q_PROPERTY(double zoomCycleStart READ zoomCycleStart NOTIFY zoomCycleStartChanged FINAL)
    Q_PROPERTY(double zoomClock READ zoomClock NOTIFY zoomClockChanged FINAL)
    Q_PROPERTY(bool editorOpen READ editorOpen NOTIFY editorsChanged FINAL) // pace, erg or crew editor
    // The sheets presented by name, in the order they were presented. A sheet is shown while its
    // name is here (ViewSheet's `name`), so a new sheet needs no field of its own. The flags above
    // that show a sheet, dialog or popover are these names read and written under their own name:
    // `raceSetup` is true exactly while "raceSetup" is presented, and setting it presents or
    // dismisses that name.
    Q_PROPERTY(QStringList presentedSheets READ presentedSheets NOTIFY presentedSheetsChanged FINAL)

public:
    // What the header's "add" state names; nothing in the window sets it, the header counts it.
    enum class AddKind { erg, pace };
    Q_ENUM(AddKind)

    // The ready-check sheet's count while it is up: its ergs ready, of all its ergs, on its own
    // half-second clock. The status strip shows this count under the sheet, so the two never
    // tell the operator different numbers.
    struct ReadyCheckCount
    {
        int ready = 0;
        int total = 0;
        friend bool operator==(const ReadyCheckCount &, const ReadyCheckCount &) = default;
    };

    // The display clock fires every kDisplayClockSeconds on `clock` and moves zoomClock.
    static constexpr double kDisplayClockSeconds = 1.0;

    explicit RootViewState(Clock &clock, QObject *parent = nullptr);
    ~RootViewState() override;

    [[nodiscard]] bool confirmCertification() const;
    [[nodiscard]] bool manage() const;
    [[nodiscard]] bool raceSetup() const;
    [[nodiscard]] bool eventWelcome() const;
    [[nodiscard]] bool syncingBeforeNew() const;
    [[nodiscard]] bool openSetupAfterWelcome() const { return m_openSetupAfterWelcome; }
    [[nodiscard]] bool customWorkout() const;
    [[nodiscard]] bool creatingWorkout() const { return m_creatingWorkout; }
    [[nodiscard]] bool viewSettings() const;
    [[nodiscard]] bool broadcastSettings() const;
    [[nodiscard]] bool announcerSettings() const;
    [[nodiscard]] bool soundSettings() const;
    [[nodiscard]] bool toolbarHover() const { return m_toolbarHover; }
    [[nodiscard]] bool competitionConfirmation() const { return m_competitionConfirmation; }
    [[nodiscard]] bool replace() const;
    [[nodiscard]] bool startFromCurrent() const;
    [[nodiscard]] bool readinessSheet() const;
    [[nodiscard]] double boardHeight() const { return m_boardHeight; }
    [[nodiscard]] double nameColumnWidth() const { return m_nameColumnWidth; }
    [[nodiscard]] int statsPage() const { return m_statsPage; }
    [[nodiscard]] static constexpr bool showRuler() { return true; }
    [[nodiscard]] double zoomCycleStart() const { return m_zoomCycleStart; }
    [[nodiscard]] double zoomClock() const { return m_zoomClock; }

    void setConfirmCertification(bool value);
    void setManage(bool value);
    void setRaceSetup(bool value);
    void setEventWelcome(bool value);
    void setSyncingBeforeNew(bool value);
    void setOpenSetupAfterWelcome(bool value);
    void setCustomWorkout(bool value);
    void setCreatingWorkout(bool value);
    void setViewSettings(bool value);
    void setBroadcastSettings(bool value);
    void setAnnouncerSettings(bool value);
    void setSoundSettings(bool value);
    void setToolbarHover(bool value);
    void setCompetitionConfirmation(bool value);
    void setReplace(bool value);
    void setStartFromCurrent(bool value);
    void setReadinessSheet(bool value);
    void setBoardHeight(double value);
    void setNameColumnWidth(double value);
    void setStatsPage(int value);

    // Starts the course view's zoom cycle again at the clock's time.
    Q_INVOKABLE void restartZoomCycle();

    [[nodiscard]] const QStringList &presentedSheets() const { return m_presentedSheets; }
    [[nodiscard]] bool presents(const QString &sheet) const { return m_presentedSheets.contains(sheet); }
    // Each tells of a real change only: presenting a shown sheet or dismissing a hidden one does
    // nothing. A name with a flag of its own tells of that flag's change too.
    Q_INVOKABLE void present(const QString &sheet);
    Q_INVOKABLE void dismiss(const QString &sheet);
    // present(sheet) when `presented`, else dismiss(sheet): for a flag of a model's own.
    void setPresented(const QString &sheet, bool presented);
    // A sheet whose item another object holds (the alert shows the session store's error, the
    // leave question the reason to leave): presented only while `holds` says so, and dismissing
    // it calls `release`, as dismissing an editor puts its item away. The holder presents and
    // dismisses the name as its item comes and goes. Another call for the name replaces the
    // holder; empty functions untie it. A name only another object can hold (the live alert, the
    // window's questions, a model's form) is refused while no holder is tied to it.
    void holdElsewhere(const QString &sheet, std::function<bool()> holds, std::function<void()> release);

    // Values the window holds while a sheet or an editor shows them (copies of the store's).
    [[nodiscard]] const std::optional<AddKind> &adding() const { return m_adding; }
    [[nodiscard]] const std::optional<double> &resizeStart() const { return m_resizeStart; }
    [[nodiscard]] const std::optional<QString> &insertionTarget() const { return m_insertionTarget; }
    [[nodiscard]] const std::optional<SessionResult> &summaryResult() const { return m_summaryResult; }
    [[nodiscard]] QWindow *windowToClose() const { return m_windowToClose; }
    [[nodiscard]] const std::optional<Erg> &joining() const { return m_joining; }
    [[nodiscard]] const std::optional<PaceErg> &editingPace() const { return m_editingPace; }
    [[nodiscard]] const std::optional<Erg> &editingErg() const { return m_editingErg; }
    [[nodiscard]] const std::optional<Crew> &editingCrew() const { return m_editingCrew; }
    [[nodiscard]] const QSet<QUuid> &collapsedTeams() const { return m_collapsedTeams; }
    [[nodiscard]] const std::optional<ReadyCheckCount> &readyCheckCount() const { return m_readyCheckCount; }
    [[nodiscard]] bool editorOpen() const { return m_editingPace || m_editingErg || m_editingCrew; }

    void setAdding(std::optional<AddKind> kind);
    void setResizeStart(std::optional<double> height);
    void setInsertionTarget(std::optional<QString> rowId);
    void setSummaryResult(std::optional<SessionResult> result);
    void setWindowToClose(QWindow *window);
    void setJoining(std::optional<Erg> erg);
    void setEditingPace(std::optional<PaceErg> pace);
    void setEditingErg(std::optional<Erg> erg);
    void setEditingCrew(std::optional<Crew> crew);
    void setTeamCollapsed(const QUuid &teamId, bool collapsed);
    // Set by the ready-check sheet on every change of its count, cleared as it goes.
    void setReadyCheckCount(std::optional<ReadyCheckCount> count);

Q_SIGNALS:
    void confirmCertificationChanged();
    void manageChanged();
    void raceSetupChanged();
    void eventWelcomeChanged();
    void syncingBeforeNewChanged();
    void openSetupAfterWelcomeChanged();
    void customWorkoutChanged();
    void creatingWorkoutChanged();
    void viewSettingsChanged();
    void broadcastSettingsChanged();
    void announcerSettingsChanged();
    void soundSettingsChanged();
    void toolbarHoverChanged();
    void competitionConfirmationChanged();
    void replaceChanged();
    void startFromCurrentChanged();
    void readinessSheetChanged();
    void boardHeightChanged();
    void nameColumnWidthChanged();
    void statsPageChanged();
    void zoomCycleStartChanged();
    void zoomClockChanged();
    void editorsChanged(); // adding, joining, editingPace, editingErg or editingCrew
    void resizeStartChanged();
    void insertionTargetChanged();
    void summaryResultChanged();
    void windowToCloseChanged();
    void collapsedTeamsChanged();
    void readyCheckCountChanged();
    void presentedSheetsChanged();

private:
    template<class T>
    void assign(T &member, T value, void (RootViewState::*changed)());
    void tellFlagOf(const QString &sheet);

    Clock &m_clock;
    bool m_openSetupAfterWelcome = false;
    bool m_creatingWorkout = false;
    bool m_toolbarHover = false;
    bool m_competitionConfirmation = false;
    double m_boardHeight = 500;
    double m_nameColumnWidth = 140;
    int m_statsPage = 0;
    double m_zoomCycleStart = 0;
    double m_zoomClock = 0;
    std::optional<AddKind> m_adding;
    std::optional<double> m_resizeStart;
    std::optional<QString> m_insertionTarget;
    std::optional<SessionResult> m_summaryResult;
    QPointer<QWindow> m_windowToClose;
    std::optional<Erg> m_joining;
    std::optional<PaceErg> m_editingPace;
    std::optional<Erg> m_editingErg;
    std::optional<Crew> m_editingCrew;
    QSet<QUuid> m_collapsedTeams;
    std::optional<ReadyCheckCount> m_readyCheckCount;
    QStringList m_presentedSheets;
    struct Holder
    {
        std::function<bool()> holds;
        std::function<void()> release;
    };
    QHash<QString, Holder> m_holders;
    std::unique_ptr<Timer> m_displayClock;
};
