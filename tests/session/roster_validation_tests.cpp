#include "session/sessionreadiness.h"
#include "sessiontesting.h"

#include <cmath>
#include <limits>

namespace {

using samples::id;

using Messages = QList<QString>;

// One line per message, so that a failure shows the texts.
std::string lines(const Messages &messages)
{
    return messages.join(u'\n').toStdString();
}

Erg placeholder(int n, const QString &name, std::optional<QUuid> team = std::nullopt)
{
    return Erg{.id = id(n), .name = name, .teamId = team, .isPlaceholder = true};
}

} // namespace

class ValidationTest : public SessionTest
{
protected:
    // A local event whose one demo erg (every erg is selected unless a test says otherwise) rows a valid 2,000 m piece: nothing to report.
    static SavedState acceptable()
    {
        SavedState state;
        state.sessionKind = SessionKind::localEvent;
        state.demoMode = true;
        state.ergs = {demoErg(1)};
        state.selectedWorkout = Workout{.name = u"Heat 1"_s};
        return state;
    }

    std::unique_ptr<SessionStore> storeWith(SavedState state)
    {
        if (!state.raceSelection) {
            QList<QUuid> all;
            for (const Erg &erg : state.ergs)
                all.append(erg.id);
            state.raceSelection = all;
        }
        writeState(state);
        return make();
    }
};

TEST_F(ValidationTest, AnAcceptableSetupHasNoIssues)
{
    auto store = storeWith(acceptable());
    EXPECT_EQ(lines(store->readiness()->raceSetupIssues()), lines(Messages{}));
    EXPECT_EQ(lines(store->readiness()->raceConfigurationIssues()), lines(Messages{}));
}

TEST_F(ValidationTest, EachCheckHasItsMessage)
{
    struct Case
    {
        const char *name;
        std::function<void(SavedState &)> change;
        Messages setup;
        Messages configuration;
    };
    const QString noEntry = u"Add a race entry and connect an erg, or enable a pace boat."_s;
    const Case cases[] = {
        {"event not connected", [](SavedState &s) { s.sessionKind = SessionKind::event; },
         {u"Connect this event to Keelwise Live."_s}, {u"Connect this event to Keelwise Live."_s}},
        {"distance goal missing for a pledge",
         [](SavedState &s) {
             s.fundraising = Fundraising{.pledged = 10};
             s.selectedWorkout = Workout{.name = u"Heat 1"_s, .unit = WorkUnit::seconds, .amount = 600};
         },
         {u"Enter an event distance goal for fundraising."_s}, {u"Enter an event distance goal for fundraising."_s}},
        {"no pledge asks for no goal",
         [](SavedState &s) {
             s.fundraising = Fundraising{.pledged = 0};
             s.selectedWorkout = Workout{.name = u"Heat 1"_s, .unit = WorkUnit::seconds, .amount = 600};
         },
         {}, {}},
        {"invalid workout", [](SavedState &s) { s.selectedWorkout.amount = 0; },
         {u"Enter a valid race distance or duration."_s}, {u"Enter a valid race distance or duration."_s}},
        {"blank race name", [](SavedState &s) { s.selectedWorkout.name = u" \n\t"_s; },
         {u"Enter a race name."_s}, {u"Enter a race name."_s}},
        {"bow/cox not in the lineup",
         [](SavedState &s) {
             Crew crew = samples::crew(1);
             crew.nameFromLineup = true;
             crew.leaderName = u"Bo"_s;
             crew.lineup = QStringList{u"Ana"_s, u"Bob"_s};
             s.teams = {crew};
             s.ergs.append(demoErg(2, crew.id));
         },
         {u"Crew 1: choose a bow/cox from the lineup."_s}, {u"Crew 1: choose a bow/cox from the lineup."_s}},
        {"bow/cox of a crew without name or lineup",
         [](SavedState &s) {
             s.teams = {Crew{.id = id(101), .name = QString(), .nameFromLineup = true}};
             s.ergs.append(demoErg(2, id(101)));
         },
         {u": choose a bow/cox from the lineup."_s}, {u": choose a bow/cox from the lineup."_s}},
        {"bow/cox in the lineup",
         [](SavedState &s) {
             Crew crew = samples::crew(1);
             crew.nameFromLineup = true;
             crew.leaderName = u"Bob"_s;
             crew.lineup = QStringList{u"Ana"_s, u"Bob"_s};
             s.teams = {crew};
             s.ergs.append(demoErg(2, crew.id));
         },
         {}, {}},
        {"blank team name",
         [](SavedState &s) {
             s.teams = {Crew{.id = id(101), .name = u"  "_s}};
             s.ergs.append(demoErg(2, id(101)));
         },
         {u"Enter a team name or choose a bow/cox name."_s}, {u"Enter a team name or choose a bow/cox name."_s}},
        {"crew whose only selected erg is a placeholder",
         [](SavedState &s) {
             s.teams = {samples::crew(1)};
             Erg seat = placeholder(2, u"Seat"_s, id(101));
             seat.isDemo = true;
             s.ergs.append(seat);
         },
         {u"Crew 1: assign at least one erg."_s}, {}},
        {"crew without selected ergs",
         [](SavedState &s) {
             s.teams = {samples::crew(1)};
             s.ergs.append(demoErg(2, id(101)));
             s.raceSelection = QList<QUuid>{id(1)};
         },
         {u"Crew 1: assign at least one erg."_s}, {}},
        {"crew out of the race",
         [](SavedState &s) {
             Crew crew = samples::crew(1);
             crew.inRace = false;
             s.teams = {crew};
         },
         {}, {}},
        {"single placeholder", [](SavedState &s) { s.ergs.append(Erg{.id = id(2), .name = u"Robin"_s, .nickname = u"Rob"_s,
                                                                      .isDemo = true, .isPlaceholder = true}); },
         {u"Rob: assign an erg."_s}, {}},
        {"unselected placeholder",
         [](SavedState &s) {
             Erg seat = placeholder(2, u"Robin"_s);
             seat.isDemo = true;
             s.ergs.append(seat);
             s.raceSelection = QList<QUuid>{id(1)};
         },
         {}, {}},
        {"nothing to race", [](SavedState &s) { s.ergs.clear(); }, {noEntry}, {}},
        {"only a disabled pace boat",
         [](SavedState &s) {
             s.ergs.clear();
             s.paceErgs = {samples::paceBoat(1, false)};
         },
         {noEntry}, {}},
        {"an enabled pace boat",
         [](SavedState &s) {
             s.ergs.clear();
             s.paceErgs = {samples::paceBoat(1, false), samples::paceBoat(2, true)};
         },
         {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = acceptable();
        c.change(state);
        auto store = storeWith(state);
        EXPECT_EQ(lines(store->readiness()->raceSetupIssues()), lines(c.setup));
        EXPECT_EQ(lines(store->readiness()->raceConfigurationIssues()), lines(c.configuration));
    }
}

TEST_F(ValidationTest, ConnectionMessagesFollowTheMonitors)
{
    SimulatedPM5 &linked = connectedMonitor(u"PM5 1"_s);
    SavedState state = acceptable();
    state.demoMode = false;
    state.teams = {samples::crew(1), samples::crew(2)};
    state.ergs = {samples::erg(2, id(101)),                                     // crew 1: none connected
                  ergFor(linked, u"PM5 1"_s, id(102)), samples::erg(3, id(102)), // crew 2: one connected
                  samples::erg(4),                                              // single, not connected
                  placeholder(5, u"Seat"_s)};
    auto store = storeWith(state);

    EXPECT_EQ(lines(store->readiness()->raceSetupIssues()),
              lines({u"Crew 1: connect an assigned erg."_s, u"Erg 4: connect its erg."_s, u"Seat: assign an erg."_s}));
    EXPECT_EQ(lines(store->readiness()->raceConfigurationIssues()), lines(Messages{}));
}

TEST_F(ValidationTest, ASelectedPlaceholderNeedsAnErgEvenWhenItsMonitorIsConnected)
{
    SimulatedPM5 &linked = connectedMonitor(u"PM5 1"_s);
    SavedState state = acceptable();
    state.demoMode = false;
    state.ergs = {Erg{.id = linked.id, .name = u"Seat"_s, .isPlaceholder = true}};
    auto store = storeWith(state);
    EXPECT_EQ(lines(store->readiness()->raceSetupIssues()),
              lines({u"Seat: assign an erg."_s, u"Add a race entry and connect an erg, or enable a pace boat."_s}));
}

TEST_F(ValidationTest, PledgeMustBeAFiniteAmountUpToOneBillion)
{
    struct Case
    {
        const char *name;
        double pledged;
        bool accepted;
    };
    const Case cases[] = {
        {"zero", 0, true},
        {"one billion", 1'000'000'000.0, true},
        {"just above one billion", 1'000'000'000.01, false},
        {"negative", -1, false},
        {"infinite", std::numeric_limits<double>::infinity(), false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto store = storeWith(acceptable());
        editState(*store, [&](SavedState &s) { s.fundraising = Fundraising{.pledged = c.pledged}; });
        const Messages expected = c.accepted ? Messages{} : Messages{u"Enter a valid fundraising pledge amount."_s};
        EXPECT_EQ(lines(store->readiness()->raceSetupIssues()), lines(expected));
        EXPECT_EQ(lines(store->readiness()->raceConfigurationIssues()), lines(expected));
    }
}

TEST_F(ValidationTest, DonationLinksMustBeHttpsWithAHostAndNoAccount)
{
    struct Case
    {
        const char *name;
        std::optional<QString> link;
        bool accepted;
    };
    const Case cases[] = {
        {"absent", std::nullopt, true},
        {"empty", QString(), true},
        {"https with a host", u"https://give.example.org/harbor?x=1"_s, true},
        {"spaces", u"   "_s, false},
        {"http", u"http://give.example.org"_s, false},
        {"upper-case scheme", u"HTTPS://give.example.org"_s, false},
        {"user name", u"https://anna@give.example.org"_s, false},
        {"user name and password", u"https://anna:secret@give.example.org"_s, false},
        {"no host", u"https:///give"_s, false},
        {"scheme only", u"https:"_s, false},
        {"no scheme", u"give.example.org"_s, false},
        {"other scheme", u"javascript:alert(1)"_s, false},
        {"space inside", u"https://give.example .org"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = acceptable();
        state.donationUrl = c.link;
        auto store = storeWith(state);
        const Messages expected = c.accepted ? Messages{} : Messages{u"Use an HTTPS donation link, or leave it blank."_s};
        EXPECT_EQ(lines(store->readiness()->raceSetupIssues()), lines(expected));
    }
}

TEST_F(ValidationTest, MessagesComeInTheirFixedOrder)
{
    SavedState state;
    state.sessionKind = SessionKind::event;
    state.demoMode = false;
    state.fundraising = Fundraising{.pledged = 2'000'000'000.0};
    state.donationUrl = u"http://give.example.org"_s;
    state.selectedWorkout = Workout{.name = u" "_s, .unit = WorkUnit::seconds, .amount = 0};
    Crew lineup = samples::crew(1);
    lineup.nameFromLineup = true;
    lineup.lineup = QStringList{u"Ana"_s};
    lineup.leaderName = u"Zed"_s;
    state.teams = {lineup, Crew{.id = id(102), .name = QString()}};
    state.ergs = {samples::erg(1, id(101)), placeholder(2, u"Seat"_s), samples::erg(3)};
    state.raceSelection = QList<QUuid>{id(1), id(2), id(3)};
    auto store = storeWith(state);

    const Messages all{
        u"Connect this event to Keelwise Live."_s,
        u"Enter a valid fundraising pledge amount."_s,
        u"Enter an event distance goal for fundraising."_s,
        u"Use an HTTPS donation link, or leave it blank."_s,
        u"Enter a valid race distance or duration."_s,
        u"Enter a race name."_s,
        u"Crew 1: choose a bow/cox from the lineup."_s,
        u"Zed: connect an assigned erg."_s,
        u"Enter a team name or choose a bow/cox name."_s,
        u"Unnamed team: assign at least one erg."_s,
        u"Seat: assign an erg."_s,
        u"Erg 3: connect its erg."_s,
        u"Add a race entry and connect an erg, or enable a pace boat."_s,
    };
    EXPECT_EQ(lines(store->readiness()->raceSetupIssues()), lines(all));
    EXPECT_EQ(lines(store->readiness()->raceConfigurationIssues()), lines(all.mid(0, 7) + Messages{all.at(8)}));
}

TEST_F(ValidationTest, GroupWorkoutsAskForAWorkoutAndLeaveNamesAlone)
{
    SavedState state;
    state.sessionKind = SessionKind::groupWorkout;
    state.demoMode = false;
    state.selectedWorkout = Workout{.name = u""_s, .amount = 0};
    Crew crew{.id = id(101), .name = u"Race Day"_s, .nameFromLineup = true, .leaderName = u"Grace"_s,
              .lineup = QStringList{u"Ana"_s}};
    state.teams = {crew};
    state.ergs = {Erg{.id = id(1), .name = u"race erg"_s, .isPlaceholder = true}};
    state.raceSelection = QList<QUuid>{id(1)};
    auto store = storeWith(state);

    const Messages expected{
        u"Enter a valid workout distance or duration."_s,
        u"Enter a workout name."_s,
        u"Race Day: choose a bow/cox from the lineup."_s,
        u"Grace: assign at least one erg."_s,
        u"race erg: assign an erg."_s,
        u"Add a workout entry and connect an erg, or enable a pace boat."_s,
    };
    EXPECT_EQ(lines(store->readiness()->raceSetupIssues()), lines(expected));
    EXPECT_EQ(lines(store->readiness()->raceConfigurationIssues()), lines(expected.mid(0, 3)));
}

TEST_F(ValidationTest, TheShorterListKeepsACrewWhoseNameLooksLikeAnErgProblem)
{
    SavedState state = acceptable();
    Crew crew{.id = id(101), .name = u"Eights: connect later"_s, .nameFromLineup = true, .leaderName = u"Zed"_s,
              .lineup = QStringList{u"Ana"_s}};
    state.teams = {crew};
    state.ergs.append(demoErg(2, crew.id));
    auto store = storeWith(state);
    const Messages expected{u"Eights: connect later: choose a bow/cox from the lineup."_s};
    EXPECT_EQ(lines(store->readiness()->raceSetupIssues()), lines(expected));
    EXPECT_EQ(lines(store->readiness()->raceConfigurationIssues()), lines(expected));
}
