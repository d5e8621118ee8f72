#include "pm5/bluetoothstore.h"
#include "pm5/monitorlink.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using State = MonitorLink::State;

TEST(MonitorLinkText, ShowsEachStateAsTheOperatorReadsIt)
{
    struct Case
    {
        const char *name;
        MonitorLink link;
        QString text;
    };
    const Case cases[] = {
        {"waiting for Bluetooth", {State::waitingForBluetooth, {}}, u"Waiting for Bluetooth…"_s},
        {"Bluetooth off", {State::bluetoothOff, {}}, u"Bluetooth is off"_s},
        {"Bluetooth denied", {State::bluetoothDenied, {}}, u"Bluetooth permission denied"_s},
        {"searching", {State::searching, {}}, u"Searching…"_s},
        {"connecting", {State::connecting, {}}, u"Connecting…"_s},
        {"discovering services", {State::discoveringServices, {}}, u"Discovering services…"_s},
        {"connected", {State::connected, {}}, u"Connected"_s},
        {"disconnected", {State::disconnected, {}}, u"Disconnected"_s},
        {"timed out", {State::timedOut, {}}, u"Connection timed out · Retry"_s},
        {"failed: its reason", {State::failed, u"Live subscription failed"_s}, u"Live subscription failed"_s},
        {"failed: a platform sentence", {State::failed, u"The monitor refused the connection."_s},
         u"The monitor refused the connection."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.link.text(), c.text);
    }
}

// The session reads the link of an erg whose monitor the Bluetooth store never heard of as a
// default link: it must count as lost, so a loaded workout or a hand override is withdrawn.
TEST(MonitorLinkState, LinkNeverMadeCountsAsDisconnected)
{
    const MonitorLinks links;
    EXPECT_FALSE(links.value(QUuid::createUuid()).isConnected());
    EXPECT_EQ(MonitorLink{}.state, State::disconnected);
}
