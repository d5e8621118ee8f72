/*
 * Carries changes in the session and the display settings over to the window's view state, and
 * reports the race countdown overlay to the views. followInputs records the current activity and
 * latest result before it connects anything; the handlers compare against those two values, so a
 * signal that leaves them as they were triggers no reaction. The overlay getters read the session
 * live, and refresh gathers them into one snapshot for a single change signal.
 */
#include "app/windowreactions.h"

#include "shell/displaysettings.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "session/sessionstore.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"

using namespace Qt::StringLiterals;

WindowReactions::WindowReactions(QObject *parent) : WindowModel(parent) {}

void WindowReactions::followInputs(WindowContext &context)
{
    SessionStore *store = context.store();
    // The values as the window first shows them: only later changes react.
    m_wasActive = store->isActive();
    m_latestId = results()->latest() ? std::optional(results()->latest()->id) : std::nullopt;
    follow(context.displaySettings(), &DisplaySettings::zoomModeChanged, &WindowReactions::zoomModeChanged);
    follow(store, &SessionStore::phaseChanged, &WindowReactions::phaseChanged);
    follow(results(), &SessionResults::changed, &WindowReactions::resultsChanged);
    follow(store, &SessionStore::teamViewChanged, &WindowReactions::teamViewChanged);
    // The number and the start signal can change while the phase stays the same, so phaseChanged
    // alone would leave the overlay stale.
    for (auto signal : {&SessionRun::countdownChanged, &SessionRun::showGoChanged})
        follow(run(), signal, &WindowReactions::refresh);
}

void WindowReactions::refresh()
{
    updateShown(m_shown, overlays(), &WindowReactions::overlaysChanged);
}

WindowReactions::Overlays WindowReactions::overlays() const
{
    return {.countdownShown = countdownShown(),
            .countdownBlocksInput = countdownBlocksInput(),
            .countdownNumber = countdownNumber(),
            .showGo = showGo()};
}

bool WindowReactions::countdownShown() const
{
    if (!m_context)
        return false;
    const SessionStore &store = *m_context->store();
    // The start signal keeps the overlay up even once the phase has left countdown.
    return store.phase() == Phase::countdown || run()->showGo();
}

bool WindowReactions::countdownBlocksInput() const
{
    return countdownShown() && !run()->showGo();
}

int WindowReactions::countdownNumber() const
{
    return m_context ? run()->countdown() : 0;
}

bool WindowReactions::showGo() const
{
    return m_context && run()->showGo();
}

void WindowReactions::cancelStart()
{
    // A click that arrives after the count has ended must not finish the piece now running.
    if (m_context && m_context->store()->phase() == Phase::countdown)
        run()->finish(AfterFinish::nextWorkout);
}

void WindowReactions::zoomModeChanged()
{
    // The course view's cycle time (clock minus start) begins again at 0.
    m_context->state()->restartZoomCycle();
}

void WindowReactions::phaseChanged()
{
    refresh();
    const bool active = m_context->store()->isActive();
    if (active == m_wasActive)
        return;
    // Stored for the inactive case too: active, inactive, active resets the page at both starts.
    m_wasActive = active;
    if (!active)
        return;
    m_context->state()->setStatsPage(0);
    m_context->state()->restartZoomCycle();
}

void WindowReactions::resultsChanged()
{
    const SessionStore &store = *m_context->store();
    const std::optional<QUuid> id = results()->latest() ? std::optional(results()->latest()->id) : std::nullopt;
    if (id == m_latestId)
        return;
    // Recorded before the checks below, so a result that arrives behind the chooser is not
    // presented by a later, unrelated change.
    m_latestId = id;
    // A group workout moves on to its next piece instead, and the chooser keeps its place.
    if (m_context->state()->eventWelcome() || store.sessionKind() == SessionKind::groupWorkout)
        return;
    // With no result left this passes an empty value, which closes the results sheet.
    m_context->state()->setSummaryResult(results()->latest());
}

void WindowReactions::teamViewChanged()
{
    m_context->displaySettings()->setTeamDisplay(m_context->store()->teamView() ? TeamDisplay::teams : TeamDisplay::rowers);
}
