/*
 * Supplies the window's results, certification and error sheets with their texts and button
 * states, and carries out their actions. The getters derive everything from the session store, its
 * results and the view state; refresh collects them into one snapshot whenever a followed signal
 * fires. The actions write back to the view state, where most sheets open and close through a flag
 * or an optional value, and call the store's parts for the work itself.
 */
#include "app/windowsheetsmodel.h"

#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "session/sessionstore.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"

using namespace Qt::StringLiterals;

WindowSheetsModel::WindowSheetsModel(QObject *parent) : WindowModel(parent) {}

void WindowSheetsModel::followInputs(WindowContext &context)
{
    SessionStore *store = context.store();
    // busy() follows the phase and the warm-up.
    for (auto signal : {&SessionStore::errorChanged, &SessionStore::phaseChanged, &SessionStore::kindChanged})
        follow(store, signal, &WindowSheetsModel::refresh);
    for (auto signal : {&SessionResults::changed, &SessionResults::certifyingChanged})
        follow(results(), signal, &WindowSheetsModel::refresh);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &WindowSheetsModel::refresh);
    follow(context.state(), &RootViewState::summaryResultChanged, &WindowSheetsModel::refresh);
}

void WindowSheetsModel::refresh()
{
    updateShown(m_shown, sheets(), &WindowSheetsModel::sheetsChanged);
}

WindowSheetsModel::Sheets WindowSheetsModel::sheets() const
{
    return {.resultsOpen = resultsOpen(),
            .resultsTitle = resultsTitle(),
            .clearResultsEnabled = clearResultsEnabled(),
            .certificationRowVisible = certificationRowVisible(),
            .certificationNote = certificationNote(),
            .certifyLabel = certifyLabel(),
            .certifyEnabled = certifyEnabled(),
            .certificationMessage = certificationMessage(),
            .resultsError = resultsError(),
            .groupWorkoutSetup = groupWorkoutSetup(),
            .errorText = errorText()};
}

bool WindowSheetsModel::resultsOpen() const
{
    // The sheet has no flag of its own: it is open exactly while a summary result is set, so
    // closing it means clearing that value.
    return m_context && m_context->state()->summaryResult().has_value();
}

QString WindowSheetsModel::resultsTitle() const
{
    if (!m_context)
        return {};
    const auto &latest = results()->latest();
    // A certified latest result takes this title whatever the session's wording;
    // certificationRowVisible turns false on the same condition.
    if (latest && latest->certifiedAt)
        return u"Certified"_s;
    return m_context->store()->sessionWording(u"Race Complete"_s);
}

bool WindowSheetsModel::clearResultsEnabled() const
{
    // Results stay while a piece or warm-up runs, and while a certification is still working on
    // them.
    return m_context && !m_context->store()->busy() && !results()->certifying();
}

bool WindowSheetsModel::certificationRowVisible() const
{
    if (!m_context)
        return false;
    const auto &latest = results()->latest();
    // With no latest result this is true as well; only a certification date hides the row.
    return !(latest && latest->certifiedAt);
}

QString WindowSheetsModel::certificationNote() const
{
    if (!m_context)
        return {};
    // The presented result's event decides, not the store's latest result.
    const auto &presented = m_context->state()->summaryResult();
    if (presented && presented->liveEventId)
        return u"Certification closes the Live event and publishes the final leaderboard."_s;
    return u"Certify to lock these results in history."_s;
}

QString WindowSheetsModel::certifyLabel() const
{
    return m_context && results()->certifying() ? u"Certifying…"_s : u"Certify results"_s;
}

bool WindowSheetsModel::certifyEnabled() const
{
    return m_context && !results()->certifying();
}

QString WindowSheetsModel::certificationMessage() const
{
    if (!m_context)
        return {};
    return m_context->store()->sessionWording(
        u"Review the distances and finish times first. Certified results cannot be overwritten by another race or reset."_s);
}

QString WindowSheetsModel::resultsError() const
{
    if (!m_context || !m_context->store()->error())
        return {};
    return m_context->store()->sessionWording(*m_context->store()->error());
}

bool WindowSheetsModel::groupWorkoutSetup() const
{
    return m_context && m_context->store()->sessionKind() == SessionKind::groupWorkout;
}

QString WindowSheetsModel::errorText() const
{
    return m_context ? m_context->store()->errorText() : QString();
}

void WindowSheetsModel::clearResults()
{
    // Checked again here because a piece may have started since the view last read the button's
    // state.
    if (!clearResultsEnabled())
        return;
    results()->clearResults();
    // Comes after the clearing, since the change of results can make WindowReactions set a summary
    // of its own; this order leaves the sheet closed.
    m_context->state()->setSummaryResult(std::nullopt);
}

void WindowSheetsModel::closeResults()
{
    // Only the presentation ends; the results themselves are kept.
    if (m_context)
        m_context->state()->setSummaryResult(std::nullopt);
}

void WindowSheetsModel::certifyResults()
{
    if (!m_context)
        return;
    // The confirmation is put away before certifying starts, so it does not stay up over the
    // progress shown in the sheet.
    m_context->state()->setConfirmCertification(false);
    // The sheet follows the store's progress; the button does not wait for it.
    results()->certifyLatest();
}

void WindowSheetsModel::startFromCurrentMetres()
{
    if (!m_context)
        return;
    // Cleared ahead of the start, so the request is spent whether or not the piece gets going.
    m_context->state()->setStartFromCurrent(false);
    run()->start(std::nullopt, true);
}

void WindowSheetsModel::joinPiece()
{
    if (!m_context)
        return;
    RootViewState &state = *m_context->state();
    // A copy, so the id stays valid even if the view state's value changes during the join. With
    // nothing to join, the value is still cleared below.
    if (const auto erg = state.joining())
        run()->joinRunningPiece(erg->id);
    // Closes at once: a failure of the join arrives later as the alert.
    state.setJoining(std::nullopt);
}

void WindowSheetsModel::chooserDismissed()
{
    if (!m_context)
        return;
    RootViewState &state = *m_context->state();
    // SessionLeaving::closeSessionWindow names the window, hides the chooser and leaves the
    // closing to this call. A named window takes precedence over opening the setup; one destroyed
    // meanwhile reads as null and falls through to it.
    if (QPointer<QWindow> window = state.windowToClose()) {
        // Closed while still named, so the window's close question knows no session was open.
        window->close();
        // Forgotten even if the window refuses to close; otherwise the next dismissal of the
        // chooser would try to close it again.
        state.setWindowToClose(nullptr);
        return;
    }
    if (state.openSetupAfterWelcome()) {
        state.setRaceSetup(true);
        // Used up once, so a later dismissal does not open the setup unasked.
        state.setOpenSetupAfterWelcome(false);
    }
}
