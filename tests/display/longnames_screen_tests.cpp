/*
 * Holds eighty-character names to their place in the lanes, on the ready-check card and in the
 * steps of the race setup. Each test opens the demo session in a fresh harness, writes the long
 * names through the store and its roster, and settles the screen before it measures. The checks
 * compare rectangles in window coordinates: sceneRect gives an item's box, drawnRect widens it to
 * what its text draws, and shownTexts gathers the texts to measure where their item names are not
 * known beforehand.
 */
#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "display/raceview.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"
#include "support/screenharness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Eighty characters, the longest name the setup stores.
const QString kLongName = u"Abingdon and Upper Swaledale Amateur Rowing Club Veterans Eight, Crew B (Mixed)."_s;

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The text's drawn extent: a text item draws beyond its own width when it neither fits nor
// elides.
QRectF drawnRect(QQuickItem *text)
{
    QRectF shown = sceneRect(text);
    // A text 200 wide with a contentWidth of 260 counts as 260 wide. The growth is to the right
    // only, which fits left-aligned text; an item without a contentWidth reads as 0 and keeps its
    // own width.
    shown.setWidth(std::max(text->width(), text->property("contentWidth").toDouble()));
    return shown;
}

} // namespace

TEST(LongNames, AnEightyCharacterNameShrinksThenElidesAndCoversNothingBesideIt)
{
    ASSERT_EQ(kLongName.size(), 80);
    for (const QSize size : {QSize(1200, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ScreenHarness screen;
        SessionWindow &main = screen.mainWindow();
        main.window()->resize(size);
        screen.openDemoSession();
        SessionStore &store = main.store();
        ASSERT_FALSE(store.saved().ergs.isEmpty());
        // Each erg in a lane of its own.
        store.setTeamView(false);
        const Erg erg = store.saved().ergs.first();
        store.roster()->setNickname(erg.id, kLongName);
        screen.settle();

        // In its lane: drawn smaller than the row's font, cut short, left of the signal and the
        // metres.
        const QString row = rowId(u"erg:", erg.id);
        QQuickItem *name = screen.item(u"name:"_s + row);
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(name->isVisible());
        EXPECT_EQ(name->property("text").toString(), kLongName);
        EXPECT_TRUE(name->property("truncated").toBool());
        const QRectF drawn = drawnRect(name);
        for (const QString &cell : {u"signal:"_s, u"distance:"_s}) {
            QQuickItem *beside = screen.item(cell + row);
            ASSERT_NE(beside, nullptr);
            if (beside->isVisible() && beside->width() > 0) {
                // A right-aligned cell begins where its content begins: at x 600, 100 wide with 60
                // of content, the edge is 640, and the name may reach into the blank 40 before it.
                const double left = sceneRect(beside).left()
                                    + (beside->property("horizontalAlignment").toInt() == Qt::AlignRight
                                           ? beside->width() - beside->property("contentWidth").toDouble()
                                           : 0);
                EXPECT_LE(drawn.right(), left) << cell.toStdString();
            }
        }
        screen.screenshot(u"lanes-%1"_s.arg(size.width()));

        // On the ready-check card: the badge keeps its place on the card.
        main.state().setReadinessSheet(true);
        screen.settle();
        QQuickItem *card = screen.item(u"ergCard:"_s + kLongName);
        QQuickItem *badge = screen.item(u"ergBadge:"_s + kLongName);
        QQuickItem *cardName = screen.item(u"ergName:"_s + kLongName);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(badge, nullptr);
        ASSERT_NE(cardName, nullptr);
        EXPECT_TRUE(badge->isVisible());
        EXPECT_LE(sceneRect(badge).right(), sceneRect(card).right());
        EXPECT_LE(drawnRect(cardName).right(), sceneRect(badge).left());
        screen.screenshot(u"ready-check-%1"_s.arg(size.width()));
    }
}

namespace {

void shownTexts(QQuickItem *item, const QString &marker, QList<QQuickItem *> &out)
{
    // isVisible also takes hidden parents into account, so a hidden item's whole subtree can be
    // left out.
    if (!item || !item->isVisible())
        return;
    // A textFormat singles out the items that draw text themselves; a button has a text property
    // too but is passed over, and its label is found among its children.
    if (item->property("textFormat").isValid() && item->property("text").toString().contains(marker))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        shownTexts(child, marker, out);
}

} // namespace

TEST(LongNames, TheRaceSetupsStepsKeepLongNamesInsideTheSheet)
{
    const QString crewName = u"Crew "_s + kLongName.left(75);
    // left(40) applies to the suffix alone, not to the sum: 80 + 40 = 120 characters.
    const QString workoutName = kLongName + u" over 2,000 metres, rate capped at 24, for the club's autumn head"_s.left(40);
    ASSERT_EQ(crewName.size(), 80);
    ASSERT_EQ(workoutName.size(), 120);
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    main.window()->resize(1200, 800);
    screen.openDemoSession();
    SessionStore &store = main.store();
    SavedState saved = store.saved();
    ASSERT_FALSE(saved.teams.isEmpty());
    saved.teams.first().name = crewName;
    store.setSaved(saved);
    // 78 characters of the long name and the first two of the erg's own make 80, and tell ergs
    // apart where those two differ.
    for (const Erg &erg : store.saved().ergs)
        store.roster()->setNickname(erg.id, kLongName.left(78) + erg.name.left(2));
    Workout workout = store.workout();
    workout.name = workoutName;
    store.setWorkout(workout);

    main.state().setRaceSetup(true);
    screen.settle();
    QQuickItem *sheet = screen.item(u"raceSetupWizard"_s);
    ASSERT_NE(sheet, nullptr);
    // Inside the steps' scrolling area, which cuts off whatever reaches past it.
    const QRectF inside = sceneRect(screen.item(u"wizardScroller"_s));
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        screen.click(u"stepButton"_s + QString::number(step));
        QList<QQuickItem *> texts;
        // The word lies within the first 75 characters, so it survives each shortening above and
        // finds crew, erg and workout names alike.
        shownTexts(sheet, u"Swaledale"_s, texts);
        for (QQuickItem *text : texts) {
            const QRectF drawn = drawnRect(text);
            // Half a pixel is allowed for rounding; only the right edge is checked, since
            // drawnRect grows that way.
            EXPECT_LE(drawn.right(), inside.right() + 0.5) << text->property("text").toString().toStdString();
        }
        screen.screenshot(u"step-%1"_s.arg(step));
    }
}
