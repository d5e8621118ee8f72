/*
 * Checks that names carrying markup are shown as written, not rendered, in the lanes, the race
 * setup, the ready check and the workout queue. Both tests open a session first, because the names
 * are written into its store, then bring up the views and hand each to expectShownPlain, which
 * settles the screen before it looks.
 */
#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"
#include "support/screenharness.h"

#include <QQuickItem>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Names as a monitor, a file or the live service could hand them over: markup that a text
// item would draw bold, or load an image for, unless it shows them as plain text.
const QString kMarker = u"<b>Bold</b>"_s;
// The marker leads each name, so one search string finds them all; the rest tells which name it
// is, and the image tag closes it.
QString outsideName(const QString &rest)
{
    return kMarker + u" "_s + rest + u"<img src=\"file:///etc/hostname\">"_s;
}

// Every erg, crew, pace boat and the workout of the window's session named from outside.
void nameEverythingFromOutside(SessionStore &store)
{
    SavedState saved = store.saved();
    Crew crew{.name = outsideName(u"Crew"_s), .longName = outsideName(u"Crew entry"_s)};
    for (qsizetype i = 0; i < saved.ergs.size(); ++i) {
        Erg &erg = saved.ergs[i];
        erg.longName = outsideName(u"Entry %1"_s.arg(i));
        // Ergs 0 and 1 join the new crew, which is appended below under the same id before the
        // state is stored.
        if (i < 2)
            erg.teamId = crew.id;
    }
    saved.teams.append(crew);
    saved.paceErgs.append(PaceErg{.name = outsideName(u"Pace"_s), .pace = 120});
    store.setSaved(saved);
    for (const Erg &erg : store.saved().ergs)
        store.roster()->setNickname(erg.id, outsideName(erg.name));
    Workout workout = store.workout();
    workout.name = outsideName(u"Sprint"_s);
    store.setWorkout(workout);
}

void expectShownPlain(ScreenHarness &screen, const char *where)
{
    SCOPED_TRACE(where);
    screen.settle();
    // Without a count above zero, a view that shows no names at all would pass the next check too.
    EXPECT_GT(screen.textsShowing(kMarker), 0) << "the view shows the names";
    EXPECT_TRUE(screen.markupShown(kMarker).isEmpty()) << screen.markupShown(kMarker).join(u" | "_s).toStdString();
}

} // namespace

TEST(OutsideText, NamesFromOutsideArePlainTextInTheLanesTheSetupAndTheReadyCheck)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    nameEverythingFromOutside(main.store());
    expectShownPlain(screen, "lanes");
    screen.screenshot(u"lanes"_s);

    main.state().setRaceSetup(true);
    for (int step = 0; step < 4; ++step) {
        screen.click(u"stepButton"_s + QString::number(step));
        expectShownPlain(screen, "race setup step");
        screen.screenshot(u"setup-step-"_s + QString::number(step));
    }
    // The setup is closed before the ready check opens, so that the names counted next are not the
    // setup's.
    main.state().setRaceSetup(false);

    main.state().setReadinessSheet(true);
    expectShownPlain(screen, "ready check");
    screen.screenshot(u"ready-check"_s);
}

TEST(OutsideText, WorkoutNamesFromOutsideArePlainTextInTheWorkoutQueue)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openLocalSession(u"newGroupWorkoutTile"_s);
    main.state().setRaceSetup(false);
    SessionStore &store = main.store();
    SavedState saved = store.saved();
    // Title and name both carry the markup, so the check holds whichever of the two the queue
    // shows.
    saved.workoutQueue = QList<Workout>{Workout{.workoutTitle = outsideName(u"Tempo"_s), .name = outsideName(u"Tempo"_s), .amount = 3000},
                                        Workout{.workoutTitle = outsideName(u"Sprint"_s), .name = outsideName(u"Sprint"_s), .amount = 500}};
    store.setSaved(saved);
    expectShownPlain(screen, "queue");
    screen.screenshot();
}
