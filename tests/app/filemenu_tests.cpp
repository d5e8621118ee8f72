#include "shell/rootviewstate.h"
#include "app/sessionfileactions.h"
#include "app/sessionfilepanels.h"
#include "app/sessionleaving.h"
#include "app/sessionwindows.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "session/setupsandbox.h"
#include "support/screenharness.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Activity = FileMenuRules::SessionActivity;

struct Offered
{
    bool newSession;
    bool closeSession;
    bool closeWindow;
    bool open;
    bool save;
    bool saveAs;

    friend bool operator==(const Offered &, const Offered &) = default;
};

std::ostream &operator<<(std::ostream &out, const Offered &o)
{
    return out << "new " << o.newSession << ", close session " << o.closeSession << ", close window "
               << o.closeWindow << ", open " << o.open << ", save " << o.save << ", save as " << o.saveAs;
}

Offered offered(const std::optional<FileActionsState> &focused)
{
    using FileMenuRules::isEnabled;
    return {isEnabled(FileCommand::newSession, focused),  isEnabled(FileCommand::closeSession, focused),
            isEnabled(FileCommand::closeWindow, focused), isEnabled(FileCommand::openSession, focused),
            isEnabled(FileCommand::save, focused),        isEnabled(FileCommand::saveAs, focused)};
}

Offered offered(const SessionFileActions &actions)
{
    return {actions.newSessionEnabled(), actions.closeSessionEnabled(), actions.closeWindowEnabled(),
            actions.openEnabled(),       actions.saveEnabled(),         actions.saveAsEnabled()};
}

constexpr Offered kAll{true, true, true, true, true, true};
constexpr Offered kNoReplacing{false, false, true, false, true, true};

} // namespace

TEST(FileMenuRules, CanReplaceOnlyWhenNothingRunsIsSetUpOrSyncs)
{
    struct Case
    {
        const char *name;
        Activity activity;
        bool canReplace;
    } const cases[] = {
        {"idle", {}, true},
        {"results on show", {.phase = Phase::results}, true},
        {"busy", {.busy = true}, false},
        {"warm-up running", {.warmupRunning = true}, false},
        {"warm-up paused", {.warmupPaused = true}, false},
        {"piece paused", {.phase = Phase::paused}, false},
        {"setup editing", {.editingSetup = true}, false},
        {"syncing before leaving", {.syncingBeforeNew = true}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileMenuRules::canReplace(c.activity), c.canReplace);
    }
}

TEST(FileMenuRules, CommandsFollowTheFocusedWindowsValue)
{
    struct Case
    {
        const char *name;
        std::optional<FileActionsState> focused;
        Offered offered;
    } const cases[] = {
        {"no session window focused", std::nullopt, {false, false, false, false, false, false}},
        {"session open, free", FileActionsState{.canReplace = true, .hasOpenSession = true}, kAll},
        {"chooser on show", FileActionsState{.canReplace = true, .hasOpenSession = false},
         {true, false, true, true, true, true}},
        {"session open, busy", FileActionsState{.canReplace = false, .hasOpenSession = true}, kNoReplacing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offered(c.focused), c.offered);
        EXPECT_TRUE(FileMenuRules::isEnabled(FileCommand::newWindow, c.focused));
    }
}

// The window's value over a real store, in every state the session reaches.
TEST(SessionFileActions, OfferWhatTheSessionAllowsInEachState)
{
    struct Case
    {
        const char *name;
        std::optional<SessionState> state;
        Offered offered;
    } const cases[] = {
        {"ready", std::nullopt, kAll},
        {"programming", SessionState::programming, kNoReplacing},
        {"countdown", SessionState::countdown, kNoReplacing},
        {"rowing", SessionState::rowing, kNoReplacing},
        {"paused", SessionState::paused, kNoReplacing},
        {"results", SessionState::results, kAll},
        {"warm-up running", SessionState::warmupRunning, kNoReplacing},
        {"warm-up paused", SessionState::warmupPaused, kNoReplacing},
        {"warm-up completed", SessionState::warmupCompleted, kAll},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHarness screen;
        SessionWindow &window = screen.viewWindow();
        window.state().setEventWelcome(false);
        SessionFileActions actions;
        actions.setContext(&window.context());
        if (c.state)
            enterState(window.store(), screen.clock, screen.room, *c.state);
        EXPECT_EQ(offered(actions), c.offered);
    }
}

TEST(SessionFileActions, SetupEditingTheChooserAndSyncingEachChangeTheOffer)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    SessionFileActions actions;
    actions.setContext(&window.context());
    QSignalSpy changes(&actions, &SessionFileActions::stateChanged);

    EXPECT_EQ(offered(actions), (Offered{true, false, true, true, true, true})) << "the chooser is on show";
    window.state().setEventWelcome(false);
    EXPECT_EQ(offered(actions), kAll);
    EXPECT_EQ(changes.count(), 1);

    window.store().sandbox()->begin();
    EXPECT_EQ(offered(actions), kNoReplacing);
    window.store().sandbox()->cancel();
    EXPECT_EQ(offered(actions), kAll);

    window.state().setSyncingBeforeNew(true);
    EXPECT_EQ(offered(actions), kNoReplacing);
    window.state().setSyncingBeforeNew(false);
    EXPECT_EQ(offered(actions), kAll);
    EXPECT_EQ(changes.count(), 5);
}

TEST(SessionFileActions, ADisabledCommandDoesNothing)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    window.state().setEventWelcome(false);
    SessionFilePanels panels;
    panels.setContext(&window.context());
    SessionLeaving leaving;
    leaving.setContext(&window.context());
    leaving.setPanels(&panels);
    SessionFileActions actions;
    actions.setContext(&window.context());
    actions.setPanels(&panels);
    actions.setLeaving(&leaving);
    enterState(window.store(), screen.clock, screen.room, SessionState::paused);

    actions.newSession();
    actions.closeSession();
    actions.open();
    EXPECT_FALSE(window.state().eventWelcome());
    EXPECT_FALSE(leaving.questionOpen());
    EXPECT_FALSE(window.store().error().has_value()) << "the open panel was asked for";
    EXPECT_EQ(window.store().phase(), Phase::paused);
}
