#pragma once

#include "web/portalbrowser.h"
#include "shell/displaysettings.h"
#include "app/sessionwindows.h"
#include "platform/preferences.h"
#include "platform/qthttptransport.h"
#include "support/manualanimationdriver.h"
#include "support/fakesoundoutput.h"
#include "support/manualclock.h"
#include "support/memorysecretstore.h"
#include "support/simulatedpm5room.h"
#include "support/temppaths.h"
#include "support/warningwatch.h"

#include <QColor>
#include <QPointer>
#include <QQmlEngine>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

class QQuickItem;
class QQuickWindow;

// How well `foreground` reads on `background`: the WCAG contrast ratio, 1 (none) to 21, with the
// foreground's transparency composed over the background. Body text wants 4.5 or more.
[[nodiscard]] double contrastRatio(const QColor &foreground, const QColor &background);

// Drives the screens as a person would, offscreen: each window's stores are built on the fakes
// (manual clock, simulated PM5 room, in-memory preferences and secrets, a temporary Tidewing
// folder, a broadcast that reaches only 127.0.0.1), views are loaded at a given size, items are
// found by objectName and worked with real mouse and key events, the manual clock is advanced
// with the event loop, and pictures land in build/<preset>/screenshots/. Qt Quick's animations
// run on an animation clock of the harness, never on real time: settle() runs each to its end
// and advance() moves them with the session clock, unless a test moves them by hand.
class ScreenHarness
{
    // First of all, so it sees every warning the views print, while they are torn down too;
    // the test fails on any when the harness goes.
    WarningWatch m_warnings;
    // Next, so the animation clock is there before any view and outlives them all; harnesses
    // alive at the same time share it.
    std::shared_ptr<ManualAnimationDriver> m_animations;

public:
    ScreenHarness();
    ~ScreenHarness();
    ScreenHarness(const ScreenHarness &) = delete;
    ScreenHarness &operator=(const ScreenHarness &) = delete;

    ManualClock clock;
    TempPaths paths;
    MemoryPreferences preferences;
    SimulatedPM5Room room{clock};
    MemorySecretStore secrets{&clock};
    QtHttpTransport http;
    // What the race sounds of every window asked their silent output to play, all together.
    std::shared_ptr<FakeSoundOutput::State> sound = std::make_shared<FakeSoundOutput::State>();
    DisplaySettings displaySettings{preferences};
    // The live service's browser and account clients; a test points it at its fake service
    // with setServices() before it shows a view. Until then it names a closed local port.
    PortalBrowser portal{
        {.transport = &http, .site = PortalSite{QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("localhost")}},
        paths.file(QStringLiteral("WebProfile"))};
    QQmlEngine engine;
    SessionWindows windows{services(), engine};

    [[nodiscard]] WindowServices services();

    // The application's main window, opened on first use; interactions go to it from then on.
    SessionWindow &mainWindow();
    // A window's stores and context without views, for a test of one view (made once).
    SessionWindow &viewWindow();
    // Loads a view (a "qrc:/Catchboard/<Module>/<View>.qml" URL) with its initial properties
    // into an offscreen window of `size`, and directs interactions to it. A view that is itself
    // a window is shown as it is, resized to `size`.
    QQuickItem *show(const QString &url, QSize size, const QVariantMap &properties = {});

    // Opens a new session in the window under test as an operator does offline: the chooser's
    // tile ("newCompetitionTile" or "newGroupWorkoutTile"), a name, "Run Locally Only"; the
    // setup sheet that follows is put away. The demo session then switches to the simulated room.
    void openLocalSession(const QString &tile = QStringLiteral("newCompetitionTile"),
                          const QString &name = QStringLiteral("Tuesday Sprints"));
    void openDemoSession();
    // The session window whose window interactions go to; null for a view shown on its own.
    [[nodiscard]] SessionWindow *sessionWindow() const;

    // Directs interactions to `window` (one the application opened, for example).
    void use(QQuickWindow *window);
    [[nodiscard]] QQuickWindow *window() const { return m_window; }

    // The first item or object named `objectName` in the window, its popups included.
    [[nodiscard]] QObject *find(const QString &objectName) const;
    [[nodiscard]] QQuickItem *item(const QString &objectName) const;
    // The item's "text", its visible state as the window shows it.
    [[nodiscard]] QString text(const QString &objectName) const;
    [[nodiscard]] bool isShown(const QString &objectName) const; // visible, with every ancestor
    // Every text item of the window (its popups included) whose text holds `marker` and that
    // would draw it as markup: any text format but plain. Each as "<objectName or type>: <text>".
    [[nodiscard]] QStringList markupShown(const QString &marker) const;
    // How many text items of the window show `marker` at all, whatever their format.
    [[nodiscard]] int textsShowing(const QString &marker) const;

    // Real input: a left click at the item's centre (it must be shown and enabled), typed text
    // to the focused item, one key press.
    void click(const QString &objectName);
    void type(const QString &text);
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Moves the manual clock in steps of the session clock, running the event loop and moving
    // the animations on by each step.
    void advance(double seconds);
    // Runs the event loop until nothing more is pending: the posted events and the deletes they
    // set off, the polish and layout of every window, and every animation they start, run to its
    // end on the animation clock (an endless one only so far).
    void settle();

    // The animation clock. A test that watches an animation frame by frame takes it over with
    // moveAnimationsByHand(): from then on only its frame() calls move any animation.
    [[nodiscard]] ManualAnimationDriver &animations() { return *m_animations; }
    void moveAnimationsByHand() { m_animationsByHand = true; }

    // Saves the window's picture as <suite>.<test>[-<suffix>].png under the screenshots folder
    // and returns the path.
    QString screenshot(const QString &suffix = {});

private:
    std::unique_ptr<SessionWindow> m_viewWindow;
    std::vector<std::unique_ptr<QQuickWindow>> m_ownWindows;
    QPointer<QQuickWindow> m_window; // a window the application closed and released reads null
    bool m_animationsByHand = false;

    // Draws a frame of every window that has polish pending, as its next frame would: the
    // polish lays it out. Says whether any was drawn.
    bool drawPolishedFrames();
};
