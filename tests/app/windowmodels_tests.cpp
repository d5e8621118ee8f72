// Every view model reaches its window the same way and tells its view only of values that moved:
// a store signal that changes nothing the model shows reaches no NOTIFY signal, and a model given
// another window's context hears nothing more from the first.

#include "account/accountmenumodel.h"
#include "account/broadcastsettingsmodel.h"
#include "account/sessionchoosermodel.h"
#include "app/aboutmodel.h"
#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "control/broadcastindicatormodel.h"
#include "control/connectionstatusboxmodel.h"
#include "app/sessionfileactions.h"
#include "app/sessionfilepanels.h"
#include "app/sessionleaving.h"
#include "app/windowreactions.h"
#include "app/windowsheetsmodel.h"
#include "display/contentareamodel.h"
#include "display/displaysettingsmodel.h"
#include "display/racecountdownmodel.h"
#include "display/racedisplaymodel.h"
#include "display/sessionviewmodel.h"
#include "live/oarfestbroadcast.h"
#include "workouts/groupworkoutcontrolsmodel.h"
#include "control/headermodel.h"
#include "control/racecontrolpanelmodel.h"
#include "control/racestatusstripmodel.h"
#include "control/sessiontimermodel.h"
#include "pm5/bluetoothstore.h"
#include "results/historyviewmodel.h"
#include "web/logbookstore.h"
#include "results/logbookviewmodel.h"
#include "results/resultviewmodel.h"
#include "session/savedsetups.h"
#include "session/sessionbinding.h"
#include "session/sessionmonitors.h"
#include "session/sessionqueue.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"
#include "session/setupsandbox.h"
#include "setup/announcersettingsmodel.h"
#include "setup/entitynameeditormodel.h"
#include "setup/entriesstepmodel.h"
#include "setup/ergassignmentsmodel.h"
#include "setup/newergpickermodel.h"
#include "setup/paceergeditormodel.h"
#include "setup/racereadinessmodel.h"
#include "setup/racesoundsettingsmodel.h"
#include "setup/racesettingsmodel.h"
#include "setup/racesetupwizardmodel.h"
#include "setup/registrationmodel.h"
#include "setup/reviewstepmodel.h"
#include "setup/teamlineupeditormodel.h"
#include "shell/displaysettings.h"
#include "shell/portalpagemodel.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "support/screenharness.h"
#include "workouts/groupworkoutsetupmodel.h"
#include "workouts/queueeditors.h"
#include "workouts/workoutplanbuildermodel.h"
#include "workouts/workoutqueuesidebarmodel.h"
#include "workouts/workoutviewmodel.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using MakeModel = std::function<std::unique_ptr<WindowModel>()>;

template<class Model>
MakeModel make()
{
    return [] { return std::make_unique<Model>(); };
}

struct ModelCase
{
    const char *name;
    MakeModel make;
};

// Every window model, by the class that defines its rules.
const std::vector<ModelCase> &windowModels()
{
    static const std::vector<ModelCase> cases{
        {"AccountMenuModel", make<AccountMenuModel>()},
        {"BroadcastSettingsModel", make<BroadcastSettingsModel>()},
        {"SessionChooserModel", make<SessionChooserModel>()},
        {"AboutModel", make<AboutModel>()},
        {"BroadcastIndicatorModel", make<BroadcastIndicatorModel>()},
        {"ConnectionStatusBoxModel", make<ConnectionStatusBoxModel>()},
        {"SessionFileActions", make<SessionFileActions>()},
        {"SessionFilePanels", make<SessionFilePanels>()},
        {"SessionLeaving", make<SessionLeaving>()},
        {"WindowReactions", make<WindowReactions>()},
        {"WindowSheetsModel", make<WindowSheetsModel>()},
        {"ContentAreaModel", make<ContentAreaModel>()},
        {"DisplaySettingsModel", make<DisplaySettingsModel>()},
        {"RaceCountdownModel", make<RaceCountdownModel>()},
        {"RaceDisplayModel", make<RaceDisplayModel>()},
        {"SessionViewModel", make<SessionViewModel>()},
        {"GroupWorkoutControlsModel", make<GroupWorkoutControlsModel>()},
        {"HeaderModel", make<HeaderModel>()},
        {"RaceControlPanelModel", make<RaceControlPanelModel>()},
        {"RaceStatusStripModel", make<RaceStatusStripModel>()},
        {"SessionTimerModel", make<SessionTimerModel>()},
        {"HistoryViewModel", make<HistoryViewModel>()},
        {"LogbookViewModel", make<LogbookViewModel>()},
        {"PortalPageModel", make<PortalPageModel>()},
        {"ResultViewModel", make<ResultViewModel>()},
        {"AnnouncerSettingsModel", make<AnnouncerSettingsModel>()},
        {"EntityNameEditorModel", make<EntityNameEditorModel>()},
        {"EntriesStepModel", make<EntriesStepModel>()},
        {"ErgAssignmentsModel", make<ErgAssignmentsModel>()},
        {"NewErgPickerModel", make<NewErgPickerModel>()},
        {"PaceErgEditorModel", make<PaceErgEditorModel>()},
        {"RaceReadinessModel", make<RaceReadinessModel>()},
        {"RaceSoundSettingsModel", make<RaceSoundSettingsModel>()},
        {"RaceSettingsModel", make<RaceSettingsModel>()},
        {"RaceSetupWizardModel", make<RaceSetupWizardModel>()},
        {"RegistrationModel", make<RegistrationModel>()},
        {"ReviewStepModel", make<ReviewStepModel>()},
        {"TeamLineupEditorModel", make<TeamLineupEditorModel>()},
        {"GroupWorkoutSetupModel", make<GroupWorkoutSetupModel>()},
        {"QueueWorkoutEditorModel", make<QueueWorkoutEditorModel>()},
        {"QueueWarmupEditorModel", make<QueueWarmupEditorModel>()},
        {"WorkoutPlanBuilderModel", make<WorkoutPlanBuilderModel>()},
        {"WorkoutQueueSidebarModel", make<WorkoutQueueSidebarModel>()},
        {"WorkoutViewModel", make<WorkoutViewModel>()},
    };
    return cases;
}

// A spy on each NOTIFY signal of the model's properties, the context's own aside.
class NotifySpies
{
public:
    explicit NotifySpies(QObject &model)
    {
        const QMetaObject *meta = model.metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.hasNotifySignal() || property.name() == "context"_ba)
                continue;
            const QMetaMethod signal = property.notifySignal();
            const QString name = QString::fromLatin1(signal.name());
            if (m_names.contains(name))
                continue;
            m_names.append(name);
            m_spies.push_back(std::make_unique<QSignalSpy>(&model, signal));
        }
    }

    // The signals said since the spies began, each once.
    [[nodiscard]] QStringList said() const
    {
        QStringList out;
        for (std::size_t i = 0; i < m_spies.size(); ++i) {
            if (!m_spies[i]->isEmpty())
                out.append(m_names[qsizetype(i)]);
        }
        return out;
    }

    [[nodiscard]] bool heard(const QString &signal) const
    {
        const qsizetype at = m_names.indexOf(signal);
        return at >= 0 && !m_spies[std::size_t(at)]->isEmpty();
    }

private:
    QStringList m_names;
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};

// Says each of the object's own signals as though its value had been set again to what it was:
// one without arguments once, one that names a monitor once for each of `ergs`. Any other signal
// is returned, so that a new kind is not left out unseen.
QStringList sayEverySignal(QObject &object, const QList<QUuid> &ergs)
{
    QStringList unsaid;
    const QMetaObject *meta = object.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        if (method.parameterCount() == 0) {
            method.invoke(&object, Qt::DirectConnection);
        } else if (method.parameterCount() == 1 && method.parameterMetaType(0) == QMetaType::fromType<QUuid>()) {
            for (const QUuid &id : ergs)
                method.invoke(&object, Qt::DirectConnection, Q_ARG(QUuid, id));
        } else {
            unsaid.append(QString::fromLatin1(meta->className()) + u"::"_s + QString::fromLatin1(method.methodSignature()));
        }
    }
    return unsaid;
}

// A spy on every signal of each sender, to learn which ones a change says.
class SignalSpies
{
public:
    explicit SignalSpies(const std::vector<QObject *> &senders)
    {
        for (QObject *sender : senders) {
            const QMetaObject *meta = sender->metaObject();
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                const QMetaMethod method = meta->method(i);
                if (method.methodType() == QMetaMethod::Signal)
                    m_spies.push_back({sender, method, std::make_unique<QSignalSpy>(sender, method)});
            }
        }
    }

    struct Said
    {
        QObject *sender;
        QMetaMethod signal;
    };
    [[nodiscard]] std::vector<Said> said() const
    {
        std::vector<Said> out;
        for (const Spy &spy : m_spies) {
            if (!spy.spy->isEmpty())
                out.push_back({spy.sender, spy.signal});
        }
        return out;
    }

private:
    struct Spy
    {
        QObject *sender;
        QMetaMethod signal;
        std::unique_ptr<QSignalSpy> spy;
    };
    std::vector<Spy> m_spies;
};

// Whether the model listens to one of the signals: a disconnection that finds a connection from
// the signal to the model, a slot of its own or a function run in its name, says so. It leaves
// the model deaf to them, so each question takes a fresh model.
bool listensToAny(QObject &model, const std::vector<SignalSpies::Said> &heard)
{
    bool listens = false;
    for (const auto &said : heard)
        listens = QObject::disconnect(said.sender, said.signal, &model, QMetaMethod()) || listens;
    return listens;
}

class WindowModels : public ::testing::Test
{
protected:
    // The view window in a local race with two named ergs, one in a crew.
    SessionWindow &window()
    {
        SessionWindow &window = screen.viewWindow();
        SessionStore &store = window.store();
        if (!m_opened) {
            m_opened = true;
            store.newLocalEvent();
            if (store.demoMode())
                store.roster()->setMode(RosterMode::live);
            store.roster()->registerErg(QUuid::createUuid(), u"PM5 430000301"_s, u"Ann"_s);
            store.roster()->registerErg(QUuid::createUuid(), u"PM5 430000302"_s, u"Ben"_s);
            QCoreApplication::processEvents();
        }
        return window;
    }

    ScreenHarness screen;

private:
    bool m_opened = false;
};

} // namespace

TEST_F(WindowModels, AStoreSignalThatMovesNothingReachesNoNotify)
{
    SessionWindow &window = this->window();
    SessionStore &store = window.store();
    QList<QUuid> ergs;
    for (const Erg &erg : store.saved().ergs)
        ergs.append(erg.id);
    ASSERT_EQ(ergs.size(), 2);
    // The store, each of its areas, what it drives and the window's other stores.
    const std::vector<std::pair<const char *, QObject *>> senders{
        {"store", &store},
        {"run", store.run()},
        {"monitors", store.monitors()},
        {"readiness", store.readiness()},
        {"queue", store.queue()},
        {"warmup", store.warmup()},
        {"roster", store.roster()},
        {"results", store.results()},
        {"binding", store.binding()},
        {"sandbox", store.sandbox()},
        {"setups", store.setups()},
        {"broadcast", &store.broadcast()},
        {"announcer", &store.announcer()},
        {"raceSounds", &store.raceSounds()},
        {"bluetooth", &window.bluetooth()},
        {"logbook", &window.logbook()},
    };
    for (const auto &c : windowModels()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<WindowModel> model = c.make();
        model->setContext(&window.context());
        QCoreApplication::processEvents();
        for (const auto &[name, sender] : senders) {
            SCOPED_TRACE(name);
            const NotifySpies spies(*model);
            EXPECT_EQ(sayEverySignal(*sender, ergs).join(u", "_s).toStdString(), "") << "signals this test cannot say";
            QCoreApplication::processEvents();
            EXPECT_EQ(spies.said().join(u", "_s).toStdString(), "") << "told its view of values that did not move";
        }
    }
}

TEST_F(WindowModels, AnotherContextIsFollowedAndTheFirstNoLonger)
{
    SessionWindow &first = window();
    const std::unique_ptr<SessionWindow> second = screen.windows.makeHeadlessWindow(WindowKind::further);
    second->store().newLocalEvent();
    const auto rename = [](SessionStore &store, const QString &name) {
        Workout workout = store.workout();
        workout.name = name;
        workout.workoutTitle = name;
        store.setWorkout(workout);
    };

    // Models that show the piece's name or title, by the NOTIFY signal that carries it.
    struct Case
    {
        const char *name;
        MakeModel make;
        QString notify;
    };
    const Case cases[] = {
        {"RaceSettingsModel", make<RaceSettingsModel>(), u"changed"_s},
        {"GroupWorkoutSetupModel", make<GroupWorkoutSetupModel>(), u"changed"_s},
        {"GroupWorkoutControlsModel", make<GroupWorkoutControlsModel>(), u"linesChanged"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<WindowModel> model = c.make();
        model->setContext(&first.context());
        model->setContext(&second->context());
        EXPECT_EQ(model->store(), &second->store());

        {
            const NotifySpies spies(*model);
            rename(first.store(), u"First Window's Piece"_s);
            QCoreApplication::processEvents();
            EXPECT_EQ(spies.said().join(u", "_s).toStdString(), "") << "the first window still reaches the model";
        }
        const NotifySpies spies(*model);
        rename(second->store(), u"Second Window's Piece "_s + QString::fromLatin1(c.name));
        QCoreApplication::processEvents();
        EXPECT_TRUE(spies.heard(c.notify)) << "the second window does not reach the model";

        model->setContext(nullptr);
        EXPECT_EQ(model->store(), nullptr);
    }
}

TEST_F(WindowModels, TheControlPanelsTellOnlyTheAreaThatMoved)
{
    SessionWindow &window = this->window();
    SessionStore &store = window.store();
    RaceControlPanelModel race;
    GroupWorkoutControlsModel group;
    race.setContext(&window.context());
    group.setContext(&window.context());
    const auto said = [](const NotifySpies &spies) { return spies.said().join(u", "_s).toStdString(); };

    struct Case
    {
        const char *name;
        std::function<void(Workout &)> edit;
        std::string race;
        std::string group;
    };
    const Case cases[] = {
        {"the session's name: neither panel shows it", [](Workout &w) { w.name = u"Renamed Session"_s; }, "", ""},
        {"the piece's title: the group panel's lines", [](Workout &w) { w.workoutTitle = u"Harbour Sprint"_s; }, "",
         "linesChanged"},
        {"the same title again: nothing", [](Workout &w) { w.workoutTitle = u"Harbour Sprint"_s; }, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const NotifySpies raceSpies(race);
        const NotifySpies groupSpies(group);
        Workout workout = store.workout();
        c.edit(workout);
        store.setWorkout(workout);
        QCoreApplication::processEvents();
        EXPECT_EQ(said(raceSpies), c.race);
        EXPECT_EQ(said(groupSpies), c.group);
    }
    EXPECT_EQ(group.title(), u"Harbour Sprint"_s);
}

TEST_F(WindowModels, AChangeToOneValueOfTheDocumentWakesOnlyTheModelsThatReadIt)
{
    SessionWindow &window = this->window();
    SessionStore &store = window.store();
    const QUuid firstErg = store.saved().ergs.first().id;
    // The models that read the whole setup (the race display's lanes and the setup sheets) wake
    // on every change of it.
    const QStringList wholeSetup{u"EntriesStepModel"_s,   u"ErgAssignmentsModel"_s, u"NewErgPickerModel"_s,
                                 u"PaceErgEditorModel"_s, u"RaceDisplayModel"_s,    u"RaceReadinessModel"_s,
                                 u"RaceSettingsModel"_s,  u"RaceSetupWizardModel"_s, u"RegistrationModel"_s,
                                 u"ReviewStepModel"_s,    u"TeamLineupEditorModel"_s};

    struct Case
    {
        const char *name;
        std::function<void(SessionStore &)> change;
        QStringList wake; // besides the whole setup's readers
    };
    const auto editWorkout = [](std::function<void(Workout &)> edit) {
        return [edit](SessionStore &store) {
            Workout workout = store.workout();
            edit(workout);
            store.setWorkout(workout);
        };
    };
    const auto editSaved = [](std::function<void(SavedState &)> edit) {
        return [edit](SessionStore &store) {
            SavedState saved = store.saved();
            edit(saved);
            store.setSaved(std::move(saved));
        };
    };
    const Case cases[] = {
        // The sequence begins with the current piece, and the setup's issues name the session.
        {"renaming the session",
         editWorkout([](Workout &w) { w.name = u"Harbour Regatta"_s; }),
         {u"GroupWorkoutControlsModel"_s, u"GroupWorkoutSetupModel"_s, u"HeaderModel"_s, u"QueueWorkoutEditorModel"_s,
          u"RaceStatusStripModel"_s, u"SessionChooserModel"_s, u"SessionTimerModel"_s, u"SessionViewModel"_s,
          u"WorkoutPlanBuilderModel"_s, u"WorkoutQueueSidebarModel"_s, u"WorkoutViewModel"_s}},
        {"an address for donations", editSaved([](SavedState &s) { s.donationUrl = u"https://example.org/give"_s; }),
         {}},
        {"a pledge to raise money", editSaved([](SavedState &s) { s.fundraising = Fundraising{}; }),
         {u"RaceStatusStripModel"_s}},
        {"lanes in a hand-made order", editSaved([](SavedState &s) { s.autoOrder = false; }),
         {u"DisplaySettingsModel"_s}},
        {"a workout kept for reuse", editSaved([](SavedState &s) { s.workouts.append(s.selectedWorkout); }),
         {u"WorkoutViewModel"_s}},
        {"a limit on the warm-up", editSaved([](SavedState &s) { s.warmupTimeLimitSeconds = 240; }),
         {u"GroupWorkoutSetupModel"_s, u"WorkoutQueueSidebarModel"_s}},
        {"the session may be continued", editSaved([](SavedState &s) { s.resumeSession = true; }),
         {u"SessionChooserModel"_s}},
        // The entries change, and with them the ready check's counts and the setup's issues.
        {"one erg left out of the race",
         [&](SessionStore &store) { store.setSelected({firstErg}); },
         {u"ContentAreaModel"_s, u"GroupWorkoutControlsModel"_s, u"GroupWorkoutSetupModel"_s,
          u"RaceStatusStripModel"_s, u"SessionViewModel"_s}},
        // Every text that says "race" reads "workout" now.
        {"the race becomes a group workout",
         editSaved([](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; }),
         {u"ContentAreaModel"_s, u"DisplaySettingsModel"_s, u"GroupWorkoutSetupModel"_s, u"HeaderModel"_s,
          u"RaceControlPanelModel"_s, u"RaceStatusStripModel"_s, u"SessionChooserModel"_s, u"SessionViewModel"_s,
          u"WindowSheetsModel"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each sender a model may listen to: the store and its areas, the window's other stores,
        // and the window's own objects.
        std::vector<QObject *> senders{&store,
                                       store.run(),
                                       store.monitors(),
                                       store.readiness(),
                                       store.queue(),
                                       store.warmup(),
                                       store.roster(),
                                       store.results(),
                                       store.binding(),
                                       store.sandbox(),
                                       store.setups(),
                                       &store.broadcast(),
                                       &store.announcer(),
                                       &store.raceSounds(),
                                       &window.bluetooth(),
                                       &window.logbook(),
                                       &window.context(),
                                       window.context().state(),
                                       window.context().displaySettings()};
        std::vector<SignalSpies::Said> said;
        {
            const SignalSpies spies(senders);
            c.change(store);
            QCoreApplication::processEvents();
            said = spies.said();
        }
        ASSERT_FALSE(said.empty()) << "the change moved nothing";
        QStringList woken;
        for (const auto &m : windowModels()) {
            const std::unique_ptr<WindowModel> model = m.make();
            model->setContext(&window.context());
            QCoreApplication::processEvents();
            if (listensToAny(*model, said))
                woken.append(QString::fromLatin1(m.name));
        }
        QStringList expected = wholeSetup + c.wake;
        expected.sort();
        woken.sort();
        EXPECT_EQ(woken.join(u", "_s).toStdString(), expected.join(u", "_s).toStdString());
    }
}
