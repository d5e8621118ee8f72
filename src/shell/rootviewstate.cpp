#include "shell/rootviewstate.h"

#include "platform/clock.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// The view-state flags that show a sheet, dialog or popover, each with the signal of its
// property: presenting the name is setting the flag.
struct NamedSheet
{
    QStringView name;
    void (RootViewState::*changed)();
};

const NamedSheet kNamedSheets[] = {
    {u"confirmCertification", &RootViewState::confirmCertificationChanged},
    {u"manage", &RootViewState::manageChanged},
    {u"raceSetup", &RootViewState::raceSetupChanged},
    {u"eventWelcome", &RootViewState::eventWelcomeChanged},
    {u"syncingBeforeNew", &RootViewState::syncingBeforeNewChanged},
    {u"customWorkout", &RootViewState::customWorkoutChanged},
    {u"viewSettings", &RootViewState::viewSettingsChanged},
    {u"broadcastSettings", &RootViewState::broadcastSettingsChanged},
    {u"announcerSettings", &RootViewState::announcerSettingsChanged},
    {u"soundSettings", &RootViewState::soundSettingsChanged},
    {u"replace", &RootViewState::replaceChanged},
    {u"startFromCurrent", &RootViewState::startFromCurrentChanged},
    {u"readinessSheet", &RootViewState::readinessSheetChanged},
};

// The sheets and dialogs that show an item the view state holds (an editor's, the results', the
// erg asked to join): each name is presented exactly while its item is held, and dismissing the
// name puts the item away.
constexpr QStringView kPaceEditor = u"paceEditor";
constexpr QStringView kErgNameEditor = u"ergNameEditor";
constexpr QStringView kCrewNameEditor = u"crewNameEditor";
constexpr QStringView kResults = u"results";
constexpr QStringView kJoining = u"joining";

// A sheet over another sheet belongs to it: it shows only while that one does (the race setup
// wizard's broadcast settings, over the setup sheet) and goes with it.
struct SheetOver
{
    QStringView sheet;
    QStringView over;
};

const SheetOver kSheetsOver[] = {
    {u"setupBroadcast", u"raceSetup"},
    {u"addPaceBoat", u"raceSetup"},
    {u"chooserResults", u"eventWelcome"},
    {u"setupBuilder", u"raceSetup"},
    {u"setupLive", u"raceSetup"},
    {u"workoutEditor", u"customWorkout"},
    {u"chooserAccountPages", u"eventWelcome"},
    {u"chooserAccountResults", u"eventWelcome"},
};

// The sheets and dialogs whose item another object holds (the store's error, a model's open
// question or form). Until that object has tied itself to the name there is nothing to show, so
// the name is refused rather than taken with nothing drawn under it.
constexpr QStringView kHeldElsewhere[] = {
    u"liveAlert",      u"closeQuestion",    u"leaveQuestion",          u"replaceFile",
    u"logbookConnect", u"announcerReplace", u"registrationScreenName", u"registrationTeam",
};

} // namespace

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
    // A new window starts on the session chooser.
    m_presentedSheets.append(u"eventWelcome"_s);
    // The items this state holds itself tie their names as any other holder does. An editor's
    // sheet with nothing to edit would show an empty form, a join question with no erg would join
    // nothing.
    holdElsewhere(
        kPaceEditor.toString(), [this] { return m_editingPace.has_value(); },
        [this] { setEditingPace(std::nullopt); });
    holdElsewhere(
        kErgNameEditor.toString(), [this] { return m_editingErg.has_value(); },
        [this] { setEditingErg(std::nullopt); });
    holdElsewhere(
        kCrewNameEditor.toString(), [this] { return m_editingCrew.has_value(); },
        [this] { setEditingCrew(std::nullopt); });
    holdElsewhere(
        kResults.toString(), [this] { return m_summaryResult.has_value(); },
        [this] { setSummaryResult(std::nullopt); });
    holdElsewhere(
        kJoining.toString(), [this] { return m_joining.has_value(); }, [this] { setJoining(std::nullopt); });
}

RootViewState::~RootViewState() = default;

bool RootViewState::confirmCertification() const { return presents(u"confirmCertification"_s); }
void RootViewState::setConfirmCertification(bool value) { setPresented(u"confirmCertification"_s, value); }
bool RootViewState::manage() const { return presents(u"manage"_s); }
void RootViewState::setManage(bool value) { setPresented(u"manage"_s, value); }
bool RootViewState::raceSetup() const { return presents(u"raceSetup"_s); }
void RootViewState::setRaceSetup(bool value) { setPresented(u"raceSetup"_s, value); }
bool RootViewState::eventWelcome() const { return presents(u"eventWelcome"_s); }
void RootViewState::setEventWelcome(bool value) { setPresented(u"eventWelcome"_s, value); }
bool RootViewState::syncingBeforeNew() const { return presents(u"syncingBeforeNew"_s); }
void RootViewState::setSyncingBeforeNew(bool value) { setPresented(u"syncingBeforeNew"_s, value); }
void RootViewState::setOpenSetupAfterWelcome(bool value) { assign(m_openSetupAfterWelcome, value, &RootViewState::openSetupAfterWelcomeChanged); }
bool RootViewState::customWorkout() const { return presents(u"customWorkout"_s); }
void RootViewState::setCustomWorkout(bool value) { setPresented(u"customWorkout"_s, value); }
void RootViewState::setCreatingWorkout(bool value) { assign(m_creatingWorkout, value, &RootViewState::creatingWorkoutChanged); }
bool RootViewState::viewSettings() const { return presents(u"viewSettings"_s); }
void RootViewState::setViewSettings(bool value) { setPresented(u"viewSettings"_s, value); }
bool RootViewState::broadcastSettings() const { return presents(u"broadcastSettings"_s); }
void RootViewState::setBroadcastSettings(bool value) { setPresented(u"broadcastSettings"_s, value); }
bool RootViewState::announcerSettings() const { return presents(u"announcerSettings"_s); }
void RootViewState::setAnnouncerSettings(bool value) { setPresented(u"announcerSettings"_s, value); }
bool RootViewState::soundSettings() const { return presents(u"soundSettings"_s); }
void RootViewState::setSoundSettings(bool value) { setPresented(u"soundSettings"_s, value); }
void RootViewState::setToolbarHover(bool value) { assign(m_toolbarHover, value, &RootViewState::toolbarHoverChanged); }
void RootViewState::setCompetitionConfirmation(bool value) { assign(m_competitionConfirmation, value, &RootViewState::competitionConfirmationChanged); }
bool RootViewState::replace() const { return presents(u"replace"_s); }
void RootViewState::setReplace(bool value) { setPresented(u"replace"_s, value); }
bool RootViewState::startFromCurrent() const { return presents(u"startFromCurrent"_s); }
void RootViewState::setStartFromCurrent(bool value) { setPresented(u"startFromCurrent"_s, value); }
bool RootViewState::readinessSheet() const { return presents(u"readinessSheet"_s); }
void RootViewState::setReadinessSheet(bool value) { setPresented(u"readinessSheet"_s, value); }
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
    for (const SheetOver &entry : kSheetsOver) {
        if (entry.sheet == sheet && !presents(entry.over.toString()))
            return;
    }
    if (const auto holder = m_holders.constFind(sheet); holder != m_holders.cend()) {
        if (!holder->holds())
            return;
    } else if (std::find(std::begin(kHeldElsewhere), std::end(kHeldElsewhere), sheet) != std::end(kHeldElsewhere)) {
        return;
    }
    m_presentedSheets.append(sheet);
    tellFlagOf(sheet);
    Q_EMIT presentedSheetsChanged();
}

void RootViewState::dismiss(const QString &sheet)
{
    if (m_presentedSheets.removeAll(sheet) == 0)
        return;
    tellFlagOf(sheet);
    Q_EMIT presentedSheetsChanged();
    for (const SheetOver &entry : kSheetsOver) {
        if (entry.over == sheet)
            dismiss(entry.sheet.toString());
    }
    if (const auto holder = m_holders.constFind(sheet); holder != m_holders.cend()) {
        // A copy: the holder may tie or untie names as it lets go.
        const auto release = holder->release;
        release();
    }
}

void RootViewState::holdElsewhere(const QString &sheet, std::function<bool()> holds, std::function<void()> release)
{
    if (!holds || !release) {
        m_holders.remove(sheet);
        return;
    }
    m_holders.insert(sheet, Holder{std::move(holds), std::move(release)});
}

void RootViewState::setPresented(const QString &sheet, bool presented)
{
    if (presented)
        present(sheet);
    else
        dismiss(sheet);
}

void RootViewState::tellFlagOf(const QString &sheet)
{
    const auto named = std::find_if(std::begin(kNamedSheets), std::end(kNamedSheets),
                                    [&](const NamedSheet &entry) { return entry.name == sheet; });
    if (named != std::end(kNamedSheets))
        Q_EMIT(this->*named->changed)();
}

void RootViewState::setAdding(std::optional<AddKind> kind) { assign(m_adding, kind, &RootViewState::editorsChanged); }
void RootViewState::setResizeStart(std::optional<double> height) { assign(m_resizeStart, height, &RootViewState::resizeStartChanged); }
void RootViewState::setInsertionTarget(std::optional<QString> rowId) { assign(m_insertionTarget, std::move(rowId), &RootViewState::insertionTargetChanged); }
void RootViewState::setSummaryResult(std::optional<SessionResult> result)
{
    assign(m_summaryResult, std::move(result), &RootViewState::summaryResultChanged);
    setPresented(kResults.toString(), m_summaryResult.has_value());
}

void RootViewState::setJoining(std::optional<Erg> erg)
{
    assign(m_joining, std::move(erg), &RootViewState::editorsChanged);
    setPresented(kJoining.toString(), m_joining.has_value());
}
void RootViewState::setEditingPace(std::optional<PaceErg> pace)
{
    assign(m_editingPace, std::move(pace), &RootViewState::editorsChanged);
    setPresented(kPaceEditor.toString(), m_editingPace.has_value());
}

void RootViewState::setEditingErg(std::optional<Erg> erg)
{
    assign(m_editingErg, std::move(erg), &RootViewState::editorsChanged);
    setPresented(kErgNameEditor.toString(), m_editingErg.has_value());
}

void RootViewState::setEditingCrew(std::optional<Crew> crew)
{
    assign(m_editingCrew, std::move(crew), &RootViewState::editorsChanged);
    setPresented(kCrewNameEditor.toString(), m_editingCrew.has_value());
}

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
