#include "shell/displaysettings.h"
#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "model/displaymodes.h"
#include "model/racezoom.h"
#include "session/sessionresults.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "support/screenharness.h"

#include <QQmlAbstractUrlInterceptor>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Every QML file and module directory the engine loads, as it asks for each.
class LoadedFiles : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (type == QmlFile || type == QmldirFile)
            m_loaded.insert(url.toString());
        return url;
    }
    [[nodiscard]] bool loaded(const QString &url) const { return m_loaded.count(url) > 0; }

private:
    std::set<QString> m_loaded;
};

} // namespace

// The views a window may never show are made the first time they are shown: a launch (the
// chooser over an empty window) builds none of them, nor does opening a session, and each, once
// asked for, appears and works.
TEST(FirstShow, TheViewsNoOneSeesAtLaunchAreMadeWhenFirstShownAndWork)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    DisplaySettings &settings = *main.context().displaySettings();

    struct View
    {
        const char *name;
        QString objectName;          // the view, or an item of the part that is made late
        std::function<void()> open;  // as the operator does, in a session of the demo room
        std::function<void()> works; // the view shown and used, and put away where it can be
    };
    // The latest result in its sheet, the race ended first where it is not yet.
    const auto showResults = [&] {
        if (screen.isShown(u"resultsSheet"_s))
            return;
        enterState(main.store(), screen.clock, screen.room, SessionState::results);
        main.state().setSummaryResult(main.store().results()->latest());
        screen.settle();
    };
    const std::vector<View> views = {
        {"display settings", u"displaySettingsPopover"_s, [&] { screen.click(u"viewSettingsButton"_s); },
         [&] {
             const bool rowers = settings.teamDisplay() == TeamDisplay::rowers;
             screen.click(rowers ? u"teamDisplayPicker:teams"_s : u"teamDisplayPicker:rowers"_s);
             EXPECT_EQ(settings.teamDisplay(), rowers ? TeamDisplay::teams : TeamDisplay::rowers);
             screen.press(Qt::Key_Escape);
             EXPECT_FALSE(main.state().viewSettings());
             EXPECT_FALSE(screen.isShown(u"displaySettingsPopover"_s));
         }},
        {"course board", u"courseBoard"_s,
         [&] {
             screen.click(u"viewSettingsButton"_s);
             screen.click(u"zoomModePicker:track"_s);
             screen.press(Qt::Key_Escape);
         },
         [&] {
             EXPECT_EQ(settings.zoomMode(), RaceZoomMode::track);
             EXPECT_FALSE(screen.isShown(u"laneList"_s));
             screen.click(u"viewSettingsButton"_s);
             screen.click(u"zoomModePicker:fit"_s);
             screen.press(Qt::Key_Escape);
             EXPECT_FALSE(screen.isShown(u"courseBoard"_s));
             EXPECT_TRUE(screen.isShown(u"laneList"_s));
         }},
        {"account menu", u"accountTile"_s, [&] { screen.click(u"accountButton"_s); },
         [&] {
             EXPECT_TRUE(screen.isShown(u"accountPopover"_s));
             EXPECT_FALSE(screen.text(u"accountStatus"_s).isEmpty());
             screen.press(Qt::Key_Escape);
             EXPECT_FALSE(screen.isShown(u"accountPopover"_s));
             EXPECT_FALSE(screen.isShown(u"accountTile"_s));
         }},
        {"account results", u"accountResultsSheet"_s,
         [&] {
             screen.click(u"accountButton"_s);
             screen.click(u"resultsTile"_s);
         },
         [&] {
             EXPECT_FALSE(screen.isShown(u"accountPopover"_s));
             EXPECT_TRUE(screen.isShown(u"menuResults"_s));
             screen.click(u"menuResultsDone"_s);
             EXPECT_FALSE(screen.isShown(u"accountResultsSheet"_s));
         }},
        {"statistics board", u"statsBoard"_s, [&] { screen.click(u"statsChevron"_s); },
         [&] {
             EXPECT_TRUE(settings.statBoardEnabled());
             EXPECT_TRUE(screen.isShown(u"pageDot:0"_s));
             EXPECT_GT(screen.textsShowing(u"SPLIT /500 M"_s), 0) << "no card on the board";
             screen.click(u"statsChevron"_s);
             EXPECT_FALSE(settings.statBoardEnabled());
             EXPECT_FALSE(screen.isShown(u"statsBoard"_s));
         }},
        {"race countdown", u"countdownLayer"_s,
         [&] { enterState(main.store(), screen.clock, screen.room, SessionState::countdown); },
         [&] {
             EXPECT_EQ(main.store().phase(), Phase::countdown);
             EXPECT_TRUE(screen.isShown(u"countdownSlot"_s));
             EXPECT_FALSE(screen.text(u"countdownHeading"_s).isEmpty());
             screen.click(u"cancelStartButton"_s);
             EXPECT_NE(main.store().phase(), Phase::countdown);
             EXPECT_FALSE(screen.isShown(u"countdownLayer"_s));
         }},
        // Last: these end the race the demo room rows.
        {"results sheet", u"resultsSheetTitle"_s, showResults,
         [&] {
             EXPECT_EQ(screen.text(u"resultsSheetTitle"_s), u"Race Complete"_s);
             EXPECT_TRUE(screen.isShown(u"resultsSheetContent"_s));
             EXPECT_TRUE(screen.isShown(u"certifyResultsButton"_s));
         }},
        {"certification question", u"certifyResultsDialog"_s,
         [&] {
             showResults();
             screen.click(u"certifyResultsButton"_s);
         },
         [&] {
             EXPECT_EQ(screen.find(u"certifyResultsDialog"_s)->property("title").toString(), u"Certify these results?"_s);
             EXPECT_TRUE(screen.isShown(u"confirmCertifyButton"_s));
             screen.click(u"cancelCertifyButton"_s);
             EXPECT_FALSE(main.state().confirmCertification());
             EXPECT_FALSE(screen.isShown(u"certifyResultsDialog"_s));
             EXPECT_TRUE(screen.isShown(u"resultsSheet"_s));
         }},
    };
    // Made only by the chooser's own opening of a closed event's results.
    const QStringList chooserOnly = {u"chooserResultsSheet"_s};

    ASSERT_TRUE(screen.isShown(u"sessionChooser"_s));
    for (const View &view : views)
        EXPECT_EQ(screen.find(view.objectName), nullptr) << view.name << " was built at launch";
    for (const QString &name : chooserOnly)
        EXPECT_EQ(screen.find(name), nullptr) << name.toStdString() << " was built at launch";

    screen.openDemoSession();
    for (const View &view : views)
        EXPECT_EQ(screen.find(view.objectName), nullptr) << view.name << " was built by opening a session";

    for (const View &view : views) {
        SCOPED_TRACE(view.name);
        view.open();
        screen.settle();
        ASSERT_TRUE(screen.isShown(view.objectName)) << "did not appear when opened";
        QObject *made = screen.find(view.objectName);
        screen.screenshot(QString::fromLatin1(view.name).replace(u' ', u'-'));
        view.works();
        // Kept once made: the next opening shows the same view.
        view.open();
        screen.settle();
        ASSERT_TRUE(screen.isShown(view.objectName)) << "did not appear when opened again";
        EXPECT_EQ(screen.find(view.objectName), made) << "made anew";
        view.works();
    }
}

// The chooser's pages past its choices are made the first time the operator goes to them, and
// kept while the chooser is up.
TEST(FirstShow, TheChoosersPagesAreMadeWhenFirstShownAndWork)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    ASSERT_TRUE(screen.isShown(u"newCompetitionTile"_s));
    for (const QString &name : {u"sessionNameField"_s, u"useCodeButton"_s, u"codeField"_s, u"signInError"_s,
                                u"backButton"_s, u"runLocallyButton"_s, u"createButton"_s, u"openSessionButton"_s,
                                u"continueButton"_s})
        EXPECT_EQ(screen.find(name), nullptr) << name.toStdString() << " was built at launch";

    struct Page
    {
        const char *name;
        QStringList path;   // what is clicked from the choices
        QString shown;      // an item of the page
        QStringList footer; // the footer's buttons for the page
    } const pages[] = {
        {"details", {u"newCompetitionTile"_s}, u"sessionNameField"_s,
         {u"backButton"_s, u"runLocallyButton"_s, u"createButton"_s}},
        {"existing", {u"openExistingTile"_s}, u"useCodeButton"_s, {u"backButton"_s}},
        {"connection code", {u"openExistingTile"_s, u"useCodeButton"_s}, u"codeField"_s,
         {u"backButton"_s, u"openSessionButton"_s}},
    };
    for (const Page &page : pages) {
        SCOPED_TRACE(page.name);
        QObject *made = nullptr;
        for (int opening = 0; opening < 2; ++opening) {
            for (const QString &click : page.path)
                screen.click(click);
            ASSERT_TRUE(screen.isShown(page.shown));
            for (const QString &button : {u"backButton"_s, u"runLocallyButton"_s, u"createButton"_s, u"openSessionButton"_s})
                EXPECT_EQ(screen.isShown(button), page.footer.contains(button)) << button.toStdString();
            if (opening == 0)
                made = screen.find(page.shown);
            else
                EXPECT_EQ(screen.find(page.shown), made) << "made anew";
            while (!screen.isShown(u"newCompetitionTile"_s) && screen.isShown(u"backButton"_s))
                screen.click(u"backButton"_s);
            ASSERT_TRUE(screen.isShown(u"newCompetitionTile"_s));
            for (const QString &button : page.footer)
                EXPECT_FALSE(screen.isShown(button)) << button.toStdString() << " stays on the choices";
        }
    }

    // The details page works as before: a name typed there opens the session.
    screen.click(u"newCompetitionTile"_s);
    screen.click(u"sessionNameField"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(u"Harbour Sprints"_s);
    screen.screenshot(u"details"_s);
    screen.click(u"runLocallyButton"_s);
    EXPECT_FALSE(main.state().eventWelcome());
    EXPECT_EQ(main.store().workout().name, u"Harbour Sprints"_s);
}

// A first launch has no session to continue, so the chooser makes no "continue" button; the
// chooser shown over an open session makes it, and it takes the operator back to the session.
TEST(FirstShow, TheContinueButtonIsMadeWhenThereIsASessionToContinue)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    ASSERT_TRUE(screen.isShown(u"newCompetitionTile"_s));
    EXPECT_EQ(screen.find(u"continueButton"_s), nullptr) << "made at launch";

    screen.openDemoSession();
    main.state().setEventWelcome(true);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"continueButton"_s));
    QQuickItem *button = screen.item(u"continueButton"_s);
    QQuickItem *tile = screen.item(u"newCompetitionTile"_s);
    EXPECT_LT(button->mapToScene(QPointF(0, button->height())).y(), tile->mapToScene(QPointF(0, 0)).y() + 1)
        << "not above the choices";
    screen.screenshot(u"continue"_s);
    screen.click(u"continueButton"_s);
    EXPECT_FALSE(main.state().eventWelcome());
    EXPECT_FALSE(screen.isShown(u"sessionChooser"_s));
}

// A view the first window does not show is placed by its file's address: a launch loads neither
// its file nor the files it names (a view named by type is loaded with the file that names it,
// even inside a part made later), and the view loads when first asked for and works.
TEST(FirstShow, TheFirstWindowLoadsNoFileOfTheViewsItDoesNotShow)
{
    struct View
    {
        const char *name;
        QStringList files; // loaded with the view, never at launch
        std::function<void(ScreenHarness &)> open;
        QString shown; // an item of the view
    };
    const View views[] = {
        {"workout queue",
         {u"qrc:/Catchboard/Workouts/qmldir"_s, u"qrc:/Catchboard/Workouts/WorkoutQueueSidebar.qml"_s,
          u"qrc:/Catchboard/Workouts/WorkoutPlanBuilder.qml"_s, u"qrc:/Catchboard/Workouts/GroupWorkoutControls.qml"_s},
         [](ScreenHarness &screen) { screen.openLocalSession(u"newGroupWorkoutTile"_s, u"Tuesday Intervals"_s); },
         u"hideQueueButton"_s},
        {"course board",
         {u"qrc:/Catchboard/Display/ZoomRaceBoard.qml"_s},
         [](ScreenHarness &screen) {
             screen.openDemoSession();
             screen.click(u"viewSettingsButton"_s);
             screen.click(u"zoomModePicker:track"_s);
             screen.press(Qt::Key_Escape);
         },
         u"courseBoard"_s},
    };
    for (const View &view : views) {
        SCOPED_TRACE(view.name);
        LoadedFiles files; // outlives the engine, which asks it to the end
        ScreenHarness screen;
        screen.engine.addUrlInterceptor(&files);
        screen.mainWindow();
        screen.settle();
        ASSERT_TRUE(screen.isShown(u"sessionChooser"_s));
        for (const QString &file : view.files)
            EXPECT_FALSE(files.loaded(file)) << file.toStdString() << " was loaded at launch";

        view.open(screen);
        screen.settle();
        EXPECT_TRUE(screen.isShown(view.shown)) << "did not appear when opened";
        for (const QString &file : view.files)
            EXPECT_TRUE(files.loaded(file)) << file.toStdString() << " was not loaded with its view";
        screen.screenshot(QString::fromLatin1(view.name).replace(u' ', u'-'));
    }
}
