#include "shell/rootviewstate.h"

#include "platform/clock.h"

template<class T>
void RootViewState::assign(T &member, T value, void (RootViewState::*changed)())
{
    if (member == value)
        return;
    member = std::move(value);
    Q_EMIT(this->*changed)();
}

RootViewState::RootViewState(Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_zoomCycleStart(clock.now()), m_zoomClock(m_zoomCycleStart),
      m_displayClock(clock.createTimer())
{
    // Only the course view's zoom phase follows this clock; everything else redraws from the
    // stores' published state.
    connect(m_displayClock.get(), &Timer::fired, this, [this] {
        assign(m_zoomClock, m_clock.now(), &RootViewState::zoomClockChanged);
    });
    m_displayClock->start(kDisplayClockSeconds);
}

RootViewState::~RootViewState() = default;

void RootViewState::setConfirmCertification(bool value) { assign(m_confirmCertification, value, &RootViewState::confirmCertificationChanged); }
void RootViewState::setManage(bool value) { assign(m_manage, value, &RootViewState::manageChanged); }
void RootViewState::setRaceSetup(bool value) { assign(m_raceSetup, value, &RootViewState::raceSetupChanged); }
void RootViewState::setEventWelcome(bool value) { assign(m_eventWelcome, value, &RootViewState::eventWelcomeChanged); }
void RootViewState::setSyncingBeforeNew(bool value) { assign(m_syncingBeforeNew, value, &RootViewState::syncingBeforeNewChanged); }
void RootViewState::setOpenSetupAfterWelcome(bool value) { assign(m_openSetupAfterWelcome, value, &RootViewState::openSetupAfterWelcomeChanged); }
void RootViewState::setCustomWorkout(bool value) { assign(m_customWorkout, value, &RootViewState::customWorkoutChanged); }
void RootViewState::setCreatingWorkout(bool value) { assign(m_creatingWorkout, value, &RootViewState::creatingWorkoutChanged); }
void RootViewState::setViewSettings(bool value) { assign(m_viewSettings, value, &RootViewState::viewSettingsChanged); }
void RootViewState::setBroadcastSettings(bool value) { assign(m_broadcastSettings, value, &RootViewState::broadcastSettingsChanged); }
void RootViewState::setAnnouncerSettings(bool value) { assign(m_announcerSettings, value, &RootViewState::announcerSettingsChanged); }
void RootViewState::setSoundSettings(bool value) { assign(m_soundSettings, value, &RootViewState::soundSettingsChanged); }
void RootViewState::setToolbarHover(bool value) { assign(m_toolbarHover, value, &RootViewState::toolbarHoverChanged); }
void RootViewState::setCompetitionConfirmation(bool value) { assign(m_competitionConfirmation, value, &RootViewState::competitionConfirmationChanged); }
void RootViewState::setReplace(bool value) { assign(m_replace, value, &RootViewState::replaceChanged); }
void RootViewState::setStartFromCurrent(bool value) { assign(m_startFromCurrent, value, &RootViewState::startFromCurrentChanged); }
void RootViewState::setReadinessSheet(bool value) { assign(m_readinessSheet, value, &RootViewState::readinessSheetChanged); }
void RootViewState::setBoardHeight(double value) { assign(m_boardHeight, value, &RootViewState::boardHeightChanged); }
void RootViewState::setNameColumnWidth(double value) { assign(m_nameColumnWidth, value, &RootViewState::nameColumnWidthChanged); }
void RootViewState::setStatsPage(int value) { assign(m_statsPage, value, &RootViewState::statsPageChanged); }

void RootViewState::restartZoomCycle()
{
    assign(m_zoomCycleStart, m_clock.now(), &RootViewState::zoomCycleStartChanged);
    // The cycle time (clock minus start) reads 0 at once, not at the next firing.
    assign(m_zoomClock, m_zoomCycleStart, &RootViewState::zoomClockChanged);
}

void RootViewState::present(const QString &sheet)
{
    if (sheet.isEmpty() || presents(sheet))
        return;
    m_presentedSheets.append(sheet);
    Q_EMIT presentedSheetsChanged();
}

void RootViewState::dismiss(const QString &sheet)
{
    if (m_presentedSheets.removeAll(sheet) > 0)
        Q_EMIT presentedSheetsChanged();
}

void RootViewState::setAdding(std::optional<AddKind> kind) { assign(m_adding, kind, &RootViewState::editorsChanged); }
void RootViewState::setResizeStart(std::optional<double> height) { assign(m_resizeStart, height, &RootViewState::resizeStartChanged); }
void RootViewState::setInsertionTarget(std::optional<QString> rowId) { assign(m_insertionTarget, std::move(rowId), &RootViewState::insertionTargetChanged); }
void RootViewState::setSummaryResult(std::optional<SessionResult> result) { assign(m_summaryResult, std::move(result), &RootViewState::summaryResultChanged); }
void RootViewState::setJoining(std::optional<Erg> erg) { assign(m_joining, std::move(erg), &RootViewState::editorsChanged); }
void RootViewState::setEditingPace(std::optional<PaceErg> pace) { assign(m_editingPace, std::move(pace), &RootViewState::editorsChanged); }
void RootViewState::setEditingErg(std::optional<Erg> erg) { assign(m_editingErg, std::move(erg), &RootViewState::editorsChanged); }
void RootViewState::setEditingCrew(std::optional<Crew> crew) { assign(m_editingCrew, std::move(crew), &RootViewState::editorsChanged); }

void RootViewState::setWindowToClose(QWindow *window)
{
    if (m_windowToClose == window)
        return;
    m_windowToClose = window;
    Q_EMIT windowToCloseChanged();
}

void RootViewState::setTeamCollapsed(const QUuid &teamId, bool collapsed)
{
    if (m_collapsedTeams.contains(teamId) == collapsed)
        return;
    if (collapsed)
        m_collapsedTeams.insert(teamId);
    else
        m_collapsedTeams.remove(teamId);
    Q_EMIT collapsedTeamsChanged();
}

void RootViewState::setReadyCheckCount(std::optional<ReadyCheckCount> count)
{
    assign(m_readyCheckCount, count, &RootViewState::readyCheckCountChanged);
}
