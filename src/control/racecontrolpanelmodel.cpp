/*
 * Connects the race control panel to the window's session and view state. A followed signal leads
 * to refresh, which recomputes the tiles and shown texts through RaceControlRules and reports what
 * differs. A click goes through activate, which asks the same rules again and then calls the
 * session, opens a sheet or puts up a question. The open questions live in RootViewState;
 * m_restarting and m_finishing are a copy that followConfirmations takes from it, so the other
 * methods ask for a change through setConfirmations and do not write the two fields.
 */
#include "control/racecontrolpanelmodel.h"

#include "control/racestagetilesmodel.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "model/rawvalue.h"
#include "session/sessionstore.h"
#include "session/sessionbinding.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// The names under which the window presents the return and finish questions.
constexpr QStringView kRestarting = u"restarting";
constexpr QStringView kFinishing = u"finishing";
} // namespace

RaceControlPanelModel::RaceControlPanelModel(QObject *parent)
    : WindowModel(parent), m_tiles(new RaceStageTilesModel(this))
{}

RaceControlPanelModel::~RaceControlPanelModel()
{
    // A question goes with the panel that asked it, and must not keep the header expanded.
    if (m_context && (m_restarting || m_finishing)) {
        RootViewState &state = *m_context->state();
        state.dismiss(kRestarting.toString());
        state.dismiss(kFinishing.toString());
        // followConfirmations normally writes this flag, but an object being destroyed cannot
        // count on hearing the dismissals above, so it is cleared directly.
        state.setCompetitionConfirmation(false);
    }
}

void RaceControlPanelModel::followInputs(WindowContext &context)
{
    for (auto signal : {&SessionStore::phaseChanged, &SessionStore::preparationStageChanged,
                        &SessionStore::kindChanged, &SessionStore::errorChanged})
        follow(context.store(), signal, &RaceControlPanelModel::refresh);
    follow(readiness(), &SessionReadiness::raceReadyChanged, &RaceControlPanelModel::refresh);
    for (auto signal : {&SessionResults::changed, &SessionResults::certifyingChanged})
        follow(results(), signal, &RaceControlPanelModel::refresh);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &RaceControlPanelModel::refresh);
    follow(binding(), &SessionBinding::changed, &RaceControlPanelModel::refresh);
    follow(context.state(), &RootViewState::presentedSheetsChanged, &RaceControlPanelModel::followConfirmations);
}

RaceControlInputs RaceControlPanelModel::inputs() const
{
    if (!m_context)
        return {};
    const SessionStore &store = *m_context->store();
    return RaceControlInputs{
        .phase = store.phase(),
        .eventStage = store.eventStage(),
        .eventReadOnly = binding()->readOnly(),
        .raceReady = readiness()->raceReady(),
        .hasLatest = results()->latest().has_value(),
        .busy = store.busy(),
    };
}

QString RaceControlPanelModel::worded(const QString &text) const
{
    // The header's member initialisers reach this through wording() while there is no context; the
    // plain text then serves as the first value to compare with.
    return m_context ? m_context->store()->sessionWording(text) : text;
}

void RaceControlPanelModel::refresh()
{
    followConfirmations();
    m_tiles->update(inputs(), [this](const QString &text) { return worded(text); });
    // The three labels are compared as one list because they share wordingChanged: a change in one
    // makes the view read all three again.
    updateShown(m_wording, wording(), &RaceControlPanelModel::wordingChanged);
    updateShown(m_returnMessage, returnMessage(), &RaceControlPanelModel::returnMessageChanged);
    updateShown(m_currentMetresEnabled, currentMetresEnabled(), &RaceControlPanelModel::currentMetresEnabledChanged);
    updateShown(m_error, error(), &RaceControlPanelModel::errorChanged);
}

QString RaceControlPanelModel::returnTitle() const
{
    return worded(RaceControlRules::returnTitle(m_returnStage));
}

QString RaceControlPanelModel::returnMessage() const
{
    // Read at every change of the phase: a countdown that ends while the question is up turns
    // the attempt into one that is kept.
    return worded(RaceControlRules::returnMessage(m_context ? m_context->store()->phase() : Phase::ready));
}

QString RaceControlPanelModel::returnButton() const
{
    return worded(RaceControlRules::returnButton(m_returnStage));
}

QString RaceControlPanelModel::finishTitle() const
{
    return worded(u"Finish this race?"_s);
}

QString RaceControlPanelModel::finishButton() const
{
    return worded(u"Finish Race"_s);
}

QString RaceControlPanelModel::optionsLabel() const
{
    return worded(u"Race options"_s);
}

QString RaceControlPanelModel::currentMetresLabel()
{
    return u"Start from current erg metres…"_s;
}

bool RaceControlPanelModel::currentMetresEnabled() const
{
    return RaceControlRules::currentMetresEnabled(inputs());
}

QString RaceControlPanelModel::error() const
{
    return m_context ? m_context->store()->errorText() : QString();
}

void RaceControlPanelModel::setConfirmations(bool restarting, bool finishing)
{
    if (!m_context)
        return;
    // Only the view state is written. Each caller passes the current value for the question it
    // does not mean to change, since both are set on every call.
    RootViewState &state = *m_context->state();
    state.setPresented(kRestarting.toString(), restarting);
    state.setPresented(kFinishing.toString(), finishing);
}

void RaceControlPanelModel::followConfirmations()
{
    const RootViewState *state = m_context ? m_context->state() : nullptr;
    const bool restarting = state && state->presents(kRestarting.toString());
    const bool finishing = state && state->presents(kFinishing.toString());
    if (restarting == m_restarting && finishing == m_finishing)
        return;
    m_restarting = restarting;
    m_finishing = finishing;
    Q_EMIT confirmationChanged();
    // One flag covers both questions: closing the return question while the finish question is up
    // leaves it true.
    if (m_context)
        m_context->state()->setCompetitionConfirmation(m_restarting || m_finishing);
}

void RaceControlPanelModel::activate(int stageIndex)
{
    const auto stages = allCases<EventStage>();
    if (!m_context || stageIndex < 0 || stageIndex >= int(stages.size()))
        return;
    const EventStage tile = stages[std::size_t(stageIndex)];
    // Read afresh at the click, since the tiles show the state of the last refresh. For example,
    // Review & Certify is offered at the completed stage but stays disabled until a latest result
    // exists.
    const RaceControlInputs in = inputs();
    // The view shows only tiles with an action as buttons; a stale click does nothing.
    if (!RaceControlRules::action(tile, in) || !RaceControlRules::enabled(tile, in))
        return;
    RootViewState &state = *m_context->state();
    switch (RaceControlRules::click(tile, in)) {
    case TileClick::none:
        break;
    case TileClick::askReturn:
        // Stored before the question goes up, because its title and button are worded from this
        // stage.
        m_returnStage = tile;
        // With the question already up for Warm-up, a click on Pre-Event changes only the stage;
        // followConfirmations sees no difference in the two flags and stays silent, so the new
        // title has to be announced here.
        if (m_restarting)
            Q_EMIT confirmationChanged();
        setConfirmations(true, m_finishing);
        break;
    case TileClick::returnNow:
        run()->returnCompetition(tile, RestartConfirmation::unconfirmed);
        break;
    case TileClick::enterWarmUp:
        warmup()->enterWarmUp();
        break;
    case TileClick::prepare:
        // Reached from both Prepare Ergs and Review Ergs. Setup problems come first: the
        // ready-check sheet opens only when the list is empty.
        if (!readiness()->raceConfigurationIssues().isEmpty())
            state.setRaceSetup(true);
        else
            state.setReadinessSheet(true);
        break;
    case TileClick::startRace:
        run()->startCheckedRace();
        break;
    case TileClick::resume:
        run()->resumeWorkout();
        break;
    case TileClick::pause:
        run()->pauseWorkout();
        break;
    case TileClick::askFinish:
        setConfirmations(m_restarting, true);
        break;
    case TileClick::showResults:
        state.setSummaryResult(results()->latest());
        break;
    }
}

void RaceControlPanelModel::confirmReturn()
{
    if (!m_restarting)
        return;
    // Closing the question leaves m_returnStage as it is, so the stage the user was asked about is
    // still the one returned to.
    setConfirmations(false, m_finishing);
    if (m_context)
        run()->returnCompetition(m_returnStage, RestartConfirmation::confirmed);
}

void RaceControlPanelModel::cancelReturn()
{
    setConfirmations(false, m_finishing);
}

void RaceControlPanelModel::confirmFinish()
{
    if (!m_finishing)
        return;
    setConfirmations(m_restarting, false);
    if (m_context)
        run()->finish(AfterFinish::nextWorkout);
}

void RaceControlPanelModel::dismissFinish()
{
    setConfirmations(m_restarting, false);
}

void RaceControlPanelModel::startFromCurrentMetres()
{
    // The menu entry may have been drawn before the session became busy or read-only, so the rule
    // is checked again.
    if (m_context && currentMetresEnabled())
        m_context->state()->setStartFromCurrent(true);
}
