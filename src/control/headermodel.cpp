/*
 * Works out what the window header shows and publishes it in two independent parts. refreshHeader
 * rebuilds a Shown snapshot from the session, window, display and Bluetooth state; refreshClock
 * handles only the elapsed time, so clock ticks do not rebuild the rest. Each part emits its
 * signal only when its result differs. The invokable methods write to the window state, whose
 * signals followInputs has tied to refreshHeader.
 */
#include "control/headermodel.h"

#include "shell/displaysettings.h"
#include "control/headerrules.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "model/workout.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionstore.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"

#include <cmath>

using namespace Qt::StringLiterals;

HeaderModel::HeaderModel(QObject *parent) : WindowModel(parent) {}

void HeaderModel::followInputs(WindowContext &context)
{
    SessionStore *store = context.store();
    // A new input read in refreshHeader needs its signal followed here as well, or the header
    // keeps the old value until some other signal fires.
    for (auto signal : {&SessionStore::phaseChanged, &SessionStore::kindChanged, &SessionStore::workoutChanged,
                        &SessionStore::errorChanged, &SessionStore::preparationStageChanged})
        follow(store, signal, &HeaderModel::refreshHeader);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &HeaderModel::refreshHeader);
    follow(run(), &SessionRun::elapsedChanged, &HeaderModel::refreshClock);
    follow(context.bluetooth(), &BluetoothStore::permissionDeniedChanged, &HeaderModel::refreshHeader);
    follow(context.displaySettings(), &DisplaySettings::autoHideControlsChanged, &HeaderModel::refreshHeader);
    for (auto signal : {&RootViewState::eventWelcomeChanged, &RootViewState::toolbarHoverChanged,
                        &RootViewState::competitionConfirmationChanged, &RootViewState::raceSetupChanged,
                        &RootViewState::viewSettingsChanged, &RootViewState::broadcastSettingsChanged,
                        &RootViewState::announcerSettingsChanged, &RootViewState::soundSettingsChanged,
                        &RootViewState::manageChanged, &RootViewState::customWorkoutChanged,
                        &RootViewState::editorsChanged})
        follow(context.state(), signal, &HeaderModel::refreshHeader);
}

void HeaderModel::refresh()
{
    refreshHeader();
    refreshClock();
}

void HeaderModel::refreshClock()
{
    // The session clock ticks ten times a second; the text changes once a second, so it is made
    // only when the whole second under it moved (equal whole seconds spell the same text).
    std::optional<double> second;
    if (m_context) {
        second = std::floor(run()->elapsed());
        // At 12.3 and then 12.9 the floor is 12 both times and the work ends here; 13.0 goes on.
        // An absent m_clockSecond equals no number, so the first tick with a context gets past
        // this check.
        if (second == m_clockSecond)
            return;
    }
    m_clockSecond = second;
    const QString text = m_context ? clock(run()->elapsed()) : QString();
    // Without a context the early return above is skipped, so this comparison is what keeps an
    // already empty clock from signalling again.
    if (text == m_raceClock)
        return;
    m_raceClock = text;
    Q_EMIT raceClockChanged();
}

void HeaderModel::refreshHeader()
{
    // Without a context the defaults of Shown stand: controls visible, no setup button, empty
    // texts.
    Shown shown;
    if (m_context) {
        const SessionStore &store = *m_context->store();
        const RootViewState &state = *m_context->state();
        const SessionKind kind = store.sessionKind();
        // Six panels fold into the single panelOpen flag, so a further panel needs a place in that
        // chain and its signal in followInputs.
        const HeaderVisibilityInputs inputs{
            .sessionKind = kind,
            .isActive = store.isActive(),
            .autoHideControls = m_context->displaySettings()->autoHideControls(),
            .toolbarHover = state.toolbarHover(),
            .panelOpen = state.competitionConfirmation() || state.raceSetup() || state.viewSettings()
                || state.broadcastSettings() || state.announcerSettings() || state.soundSettings(),
            .adding = state.adding().has_value(),
            .sheetOpen = state.manage() || state.customWorkout(),
            .editorOpen = state.editorOpen(),
            .phase = store.phase(),
            .hasError = store.error().has_value(),
            .bluetoothPermissionDenied = m_context->bluetooth()->permissionDenied(),
        };
        const bool chooserShown = state.eventWelcome();
        const QString name = store.sessionWorkout().name;
        shown.controlsVisible = HeaderRules::controlsVisible(inputs);
        shown.title = HeaderRules::title(chooserShown, name, HeaderRules::TitleRow::expanded);
        shown.collapsedTitle = HeaderRules::title(chooserShown, name, HeaderRules::TitleRow::collapsed);
        shown.showsSetupButton = !chooserShown;
        shown.setupSymbol = HeaderRules::setupSymbol(kind);
        shown.setupHelp = HeaderRules::setupHelp(kind);
        // A busy session disables the setup button but leaves it in place; only the chooser hides
        // it.
        shown.setupEnabled = !store.busy();
        // Race controls need an expanded header, a kind other than a group workout and no chooser
        // on screen.
        shown.showsRaceControls = shown.controlsVisible && kind != SessionKind::groupWorkout && !chooserShown;
        shown.showControlsLabel = store.sessionWording(u"Show race controls"_s);
    }
    if (shown == m_shown)
        return;
    m_shown = std::move(shown);
    Q_EMIT headerChanged();
}

void HeaderModel::openSetup()
{
    // The call can arrive while the button is hidden or disabled, so both flags are checked again.
    // They come from the last snapshot, which is what the header displays.
    if (m_context && m_shown.showsSetupButton && m_shown.setupEnabled)
        m_context->state()->setRaceSetup(true);
}

void HeaderModel::showControls()
{
    // Sets the same flag as a pointer entering the header, so a later setHovered(false) clears it.
    if (m_context)
        m_context->state()->setToolbarHover(true);
}

void HeaderModel::setHovered(bool hovered)
{
    if (m_context)
        m_context->state()->setToolbarHover(hovered);
}
