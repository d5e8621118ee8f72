#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/setupsandbox.h"
#include "setuptesting.h"
#include "support/storecontext.h"

#include "setup/assignabledevices.h"
#include "setup/racesetupwizardmodel.h"

#include <QSignalSpy>

namespace {

class WizardTest : public SetupModelTest
{
};

} // namespace

TEST_F(WizardTest, StepsNavigateFreelyAndTheFooterFollows)
{
    openRace({});
    RaceSetupWizardModel wizard;
    wizard.setContext(contextOf(*store));
    EXPECT_EQ(wizard.stepLabels(),
              (QStringList{u"1. Race"_s, u"2. Entries & lineups"_s, u"3. Erg assignments"_s, u"4. Review & start"_s}));

    struct Case
    {
        const char *name;
        std::function<void()> act;
        int step;
        QString next;
        bool back;
    } const cases[] = {
        {"opens on the race", [] {}, 0, u"Next: Entries & lineups"_s, false},
        {"next", [&] { wizard.next(); }, 1, u"Next: Erg assignments"_s, true},
        {"the fourth step at once", [&] { wizard.showStep(3); }, 3, QString(), true},
        {"next on the last step stays", [&] { wizard.next(); }, 3, QString(), true},
        {"back", [&] { wizard.back(); }, 2, u"Next: Review & start"_s, true},
        {"a step out of range is ignored", [&] { wizard.showStep(7); }, 2, u"Next: Review & start"_s, true},
        {"back to the first", [&] { wizard.showStep(0); wizard.back(); }, 0, u"Next: Entries & lineups"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(wizard.step(), c.step);
        EXPECT_EQ(wizard.nextLabel(), c.next);
        EXPECT_EQ(wizard.backEnabled(), c.back);
        EXPECT_EQ(wizard.lastStep(), c.step == 3);
    }
}

TEST_F(WizardTest, CancelApplyAndClosingOtherwiseDecideWhatStays)
{
    struct Case
    {
        const char *name;
        std::function<void(RaceSetupWizardModel &)> end; // null: the sheet simply goes away
        bool kept;
    } const cases[] = {
        {"cancel", [](RaceSetupWizardModel &w) { w.cancel(); }, false},
        {"closed by other means", nullptr, false},
        {"apply", [](RaceSetupWizardModel &w) { w.apply(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openRace({});
        store->save();
        const QByteArray before = stateBytes();
        {
            RaceSetupWizardModel wizard;
            QSignalSpy dismissed(&wizard, &RaceSetupWizardModel::dismissed);
            wizard.setContext(contextOf(*store));
            EXPECT_TRUE(store->sandbox()->editing());
            EXPECT_TRUE(wizard.enabled());
            store->roster()->addIndividual(u"Ann"_s);
            wizard.next(); // saves and publishes nothing inside the sandbox
            EXPECT_EQ(stateBytes(), before);
            if (c.end) {
                c.end(wizard);
                EXPECT_EQ(dismissed.count(), 1);
                EXPECT_FALSE(wizard.enabled());
            }
        }
        EXPECT_FALSE(store->sandbox()->editing());
        EXPECT_EQ(store->roster()->available().size(), c.kept ? 1 : 0);
        if (!c.kept) {
            EXPECT_EQ(stateBytes(), before) << "a cancelled setup left the saved state changed";
        }
    }
}

TEST_F(WizardTest, OpenedWhileBusyItOpensNoSandboxAndOnceTheSessionRestsEditsApplyDirectly)
{
    struct Case
    {
        const char *name;
        std::function<void(RaceSetupWizardModel &)> end; // null: the sheet simply goes away
    } const cases[] = {
        {"cancel", [](RaceSetupWizardModel &w) { w.cancel(); }},
        {"apply", [](RaceSetupWizardModel &w) { w.apply(); }},
        {"closed by other means", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(demoSetup(3, shortPiece()));
        enterState(*store, clock, room, SessionState::rowing);
        const qsizetype entries = store->roster()->available().size();
        {
            RaceSetupWizardModel wizard;
            wizard.setContext(contextOf(*store));
            EXPECT_FALSE(store->sandbox()->editing());
            EXPECT_FALSE(wizard.enabled()) << "the whole sheet is disabled while busy";
            EXPECT_FALSE(wizard.startWarmUpEnabled());

            store->run()->finish();
            ASSERT_FALSE(store->busy());
            EXPECT_FALSE(store->sandbox()->editing()) << "no sandbox is opened later";
            EXPECT_TRUE(wizard.enabled());
            store->roster()->addIndividual(u"Late entry"_s);
            ASSERT_EQ(store->roster()->available().size(), entries + 1);
            EXPECT_EQ(readState().ergs, store->saved().ergs) << "saved at once";
            if (c.end) {
                c.end(wizard);
            }
        }
        EXPECT_FALSE(store->sandbox()->editing());
        EXPECT_EQ(store->roster()->available().size(), entries + 1) << "nothing undoes the edit";
    }
}

TEST_F(WizardTest, StartWarmUpNeedsAConfigurationWithoutIssuesAndCommitsFirst)
{
    openRace({placeholder(u"Ann"_s)});
    RaceSetupWizardModel wizard;
    wizard.setContext(contextOf(*store));
    EXPECT_TRUE(wizard.startWarmUpEnabled()) << "unassigned ergs do not keep the warm-up back";

    Workout workout = store->workout();
    workout.name = QString();
    store->updateGameSettings(workout);
    EXPECT_FALSE(wizard.startWarmUpEnabled()) << "a race without a name";
    workout.name = u"Head race"_s;
    store->updateGameSettings(workout);
    ASSERT_TRUE(wizard.startWarmUpEnabled());

    wizard.startWarmUp();
    EXPECT_FALSE(store->sandbox()->editing());
    EXPECT_EQ(store->preparationStage(), EventStage::warmUp);
    EXPECT_EQ(readState().selectedWorkout.name, u"Head race"_s);
}

TEST_F(WizardTest, DevicesListEachMonitorOnceUnderItsErgsName)
{
    SimulatedPM5 &registered = room.addMonitor(u"PM5 430000001"_s);
    SimulatedPM5 &unregistered = room.addMonitor(u"PM5 430000002"_s);
    const Erg away{.id = QUuid::createUuid(), .name = u"bow erg"_s, .nickname = u"Zed"_s};
    openRace({Erg{.id = registered.id, .name = u"PM5 430000001"_s}, away, placeholder(u"Ann"_s),
              Erg{.id = QUuid::createUuid(), .name = u"Bow erg"_s}});
    bluetooth->scan();
    room.advertiseAll();
    room.settle();
    ASSERT_EQ(bluetooth->discovered().size(), 2);

    const QList<AssignableDevice> devices = assignableDevices(*store);
    QStringList names;
    for (const AssignableDevice &d : devices)
        names.append(d.name);
    // The registered monitor once; upper case before lower case; the nickname plays no part;
    // the placeholder is not listed.
    EXPECT_EQ(names, (QStringList{u"Bow erg"_s, u"PM5 430000001"_s, u"PM5 430000002"_s, u"bow erg"_s}));
    EXPECT_EQ(devices.at(1).id, registered.id);
    EXPECT_EQ(devices.at(2).id, unregistered.id);
    EXPECT_EQ(devices.at(3).id, away.id);
}

// Names compare by code point: a name with a character beyond the Basic Multilingual Plane
// (two UTF-16 units from 0xD800) comes after one with a character from U+E000 to U+FFFF.
TEST_F(WizardTest, DevicesAreOrderedByCodePointBeyondTheBasicPlane)
{
    struct Case
    {
        const char *name;
        QStringList names; // as saved
        QStringList order;
    };
    const Case cases[] = {
        {"an emoji after a full-width letter", {u"Erg \U0001F6A3"_s, u"Erg \uFF21"_s},
         {u"Erg \uFF21"_s, u"Erg \U0001F6A3"_s}},
        {"a historic letter after a private-use one", {u"\U00010330 Gothic"_s, u"\uE000 Mark"_s, u"Alpha"_s},
         {u"Alpha"_s, u"\uE000 Mark"_s, u"\U00010330 Gothic"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<Erg> ergs;
        for (const QString &name : c.names)
            ergs.append(Erg{.id = QUuid::createUuid(), .name = name});
        openRace(ergs);
        QStringList names;
        for (const AssignableDevice &d : assignableDevices(*store))
            names.append(d.name);
        EXPECT_EQ(names, c.order);
    }
}

TEST_F(WizardTest, DevicesAreEmptyWithNothingDiscoveredAndNoErgs)
{
    openRace({});
    EXPECT_TRUE(assignableDevices(*store).isEmpty());
}
