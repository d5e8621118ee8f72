#include "raceviews.h"

#include "display/contentarearules.h"

#include <gtest/gtest.h>

namespace {

const QList<EntryConnection> kStartSummary = {
    {.key = teamKey(1), .name = u"Harbor 1"_s}, {.key = ergKey(2), .name = u"Ana"_s},
    {.key = teamKey(3), .name = u"Harbor 2"_s}, {.key = ergKey(4), .name = u"Ben"_s}};

} // namespace

TEST(ContentAreaRules, ScratchedLineNamesTheScratchedEntriesInStartOrder)
{
    struct Case { const char *name; EntryKeys scratched; QString line; };
    const Case cases[] = {
        {"none scratched: no line", {}, QString()},
        {"one", {ergKey(4)}, u"Scratched: Ben"_s},
        {"two, in start-summary order whatever the set's order", {ergKey(4), teamKey(1)},
         u"Scratched: Harbor 1, Ben"_s},
        {"a key no entry has names nobody", {ergKey(9)}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scratchedLine(kStartSummary, c.scratched), c.line);
    }
}

TEST(ContentAreaRules, DiscoveredMonitorsAreTheUnregisteredOnesOutsideDemoMode)
{
    // Ids whose upper-case text orders differently from their insertion and lower-case order.
    const QUuid low = QUuid::fromString(u"0a000000-0000-0000-0000-000000000000"_s);
    const QUuid high = QUuid::fromString(u"b0000000-0000-0000-0000-000000000000"_s);
    const QUuid mid = QUuid::fromString(u"50000000-0000-0000-0000-000000000000"_s);
    const QHash<QUuid, QString> advertised = {{high, u"PM5 430"_s}, {low, u"PM5 120"_s}, {mid, u"PM5 777"_s}};
    const QList<Erg> saved = {Erg{.id = mid, .name = u"PM5 777"_s}, Erg{.id = idOf(5), .isDemo = true}};

    struct Case { const char *name; bool demo; QList<Erg> saved; QList<DiscoveredMonitor> rows; };
    const Case cases[] = {
        {"every monitor, by upper-case id text", false, {},
         {{low, u"PM5 120"_s}, {mid, u"PM5 777"_s}, {high, u"PM5 430"_s}}},
        {"a saved erg's monitor gets no row", false, saved, {{low, u"PM5 120"_s}, {high, u"PM5 430"_s}}},
        {"demo mode shows none while monitors advertise", true, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(discoveredMonitors(advertised, c.demo, c.saved), c.rows);
    }
}

TEST(ContentAreaRules, AMonitorThatLeftRegistersAsErg)
{
    const QHash<QUuid, QString> advertised = {{idOf(1), u"PM5 430"_s}};
    EXPECT_EQ(registrationName(advertised, idOf(1)), u"PM5 430"_s);
    EXPECT_EQ(registrationName(advertised, idOf(2)), u"Erg"_s);
}
