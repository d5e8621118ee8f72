/*
 * Checks the text that ErgProgramming gives the operator for each loading state in the table. In
 * the failed state it shows the message carried with the state, word for word; the other states
 * here have a fixed text and an empty message.
 */
#include "session/ergprogramming.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Loading = ErgProgramming::State;

TEST(ErgProgrammingText, ShowsEachStateAsTheOperatorReadsIt)
{
    struct Case
    {
        const char *name;
        ErgProgramming programming;
        QString text;
    };
    // The two disconnected states differ on purpose in what they ask for: a lost connection calls
    // for a new ready check, while in a warm-up it is only reported.
    const Case cases[] = {
        {"unassigned", {Loading::unassigned, {}}, u"Erg disconnected or unassigned"_s},
        {"sending", {Loading::sending, {}}, u"Sending…"_s},
        {"preparing", {Loading::preparing, {}}, u"Preparing monitor…"_s},
        {"acknowledged", {Loading::acknowledged, {}}, u"Acknowledged"_s},
        {"demo ready", {Loading::demoReady, {}}, u"Demo ready"_s},
        {"lost connection", {Loading::lostConnection, {}}, u"Disconnected — run ready check again"_s},
        {"failed: the link's sentence", {Loading::failed, u"PM5 did not become ready. Retry the ready check."_s},
         u"PM5 did not become ready. Retry the ready check."_s},
        {"warm-up demo ready", {Loading::warmupDemoReady, {}}, u"Warm-up ready"_s},
        {"warm-up disconnected", {Loading::warmupDisconnected, {}}, u"Disconnected"_s},
        {"warm-up loaded", {Loading::warmupLoaded, {}}, u"Warm-up loaded"_s},
        {"warm-up just row", {Loading::warmupJustRow, {}}, u"Just Row"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.programming.text(), c.text);
    }
}
