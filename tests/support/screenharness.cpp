/*
 * Opens views and session windows built on fakes, works them with synthetic mouse and key events,
 * and reads back what they show. One window at a time, held in m_window, takes the interactions:
 * use() sets it, and lookups, clicks, keys and pictures go to it. Clicks and keys end in settle(),
 * which runs the event loop, draws waiting frames and steps the animations until a pass finds
 * nothing to do, so the next lookup reads a finished layout. A lookup that matches nothing gives
 * null or empty, while click() and show() record a test failure and go on.
 */
#include "support/screenharness.h"

#include "app/appengine.h"
#include "app/qmlplugins.h"
#include "shell/rootviewstate.h"
#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "live/oarfestbroadcast.h"
#include "session/sessionstore.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "support/fakesoundoutput.h"
#include "support/fakespeechsynthesizer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QKeyEvent>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Items first through the visual tree (popups live under the window's overlay), then through
// ownership for non-visual objects such as a Popup itself. The tree holds the browser engine's own
// items too, built without run-time type information, so the walk never casts: it reads names
// and children only, which the sanitizer's dynamic-type check need not vouch for.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
QObject *findIn(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QObject *found = findIn(child, name))
            return found;
    }
    // Runs on the way back up, once the children's own subtrees gave no match, so an object owned
    // by a deep item is found before one of the same name owned by its parent.
    return item->findChild<QObject *>(name);
}

// The animation clock every harness alive shares: Qt takes one driver at a time.
std::shared_ptr<ManualAnimationDriver> sharedAnimations()
{
    // Only the harnesses own the driver: it goes with the last of them, and the next harness finds
    // the pointer expired and makes a new one.
    static std::weak_ptr<ManualAnimationDriver> shared;
    std::shared_ptr<ManualAnimationDriver> driver = shared.lock();
    if (!driver) {
        driver = std::make_shared<ManualAnimationDriver>();
        shared = driver;
    }
    return driver;
}

} // namespace

ScreenHarness::ScreenHarness() : m_animations(sharedAnimations())
{
    AppEngine::prepare(engine);
}

ScreenHarness::~ScreenHarness()
{
    // A window frees its event delivery before its items, and an item that still holds a
    // pointer grab then reads the freed delivery as it goes; the views go first, while their
    // window can still take the grabs back.
    for (const auto &window : m_ownWindows) {
        const QList<QQuickItem *> views = window->contentItem()->childItems();
        for (QQuickItem *view : views)
            delete view;
    }
    m_ownWindows.clear();
    m_viewWindow.reset();
}

// Runs while `windows` is still being initialised, so it can only hand out members declared before
// that one. What it returns points into the harness, and its functions capture the harness, so
// none of it may be used after the harness has gone.
WindowServices ScreenHarness::services()
{
    WindowServices services;
    services.clock = &clock;
    services.preferences = &preferences;
    services.displaySettings = &displaySettings;
    services.centralFactory = room.factory();
    services.logbookTransport = &http;
    services.secrets = &secrets;
    services.portal = &portal;
    services.collaborators = [this] {
        SessionCollaborators c;
        c.announcer = std::make_unique<RaceAnnouncer>(preferences, clock, std::make_unique<FakeSpeechSynthesizer>());
        c.raceSounds = std::make_unique<RaceSounds>(preferences, clock, RaceSounds::Playback{},
                                                    std::make_unique<FakeSoundOutput>(sound));
        c.makeBroadcast = [this](const QString &file) {
            OarfestBroadcast::Services broadcast;
            broadcast.transport = &http;
            broadcast.secrets = &secrets;
            return std::make_unique<OarfestBroadcast>(file, clock, preferences, broadcast);
        };
        return c;
    };
    return services;
}

SessionWindow &ScreenHarness::mainWindow()
{
    // Asked before the window is opened: a later call returns the same window without taking the
    // interactions back from one a test chose with use().
    const bool opening = windows.mainWindow() == nullptr;
    SessionWindow &main = windows.openMainWindow();
    if (opening)
        use(main.window());
    return main;
}

SessionWindow &ScreenHarness::viewWindow()
{
    if (!m_viewWindow)
        m_viewWindow = windows.makeHeadlessWindow(WindowKind::main);
    return *m_viewWindow;
}

QQuickItem *ScreenHarness::show(const QString &url, QSize size, const QVariantMap &properties)
{
    QQmlComponent component(&engine, QUrl(url));
    QObject *object = component.createWithInitialProperties(properties);
    if (!object) {
        ADD_FAILURE() << url.toStdString() << " did not load: " << component.errorString().toStdString();
        return nullptr;
    }
    // Keeps the QML engine's garbage collector from deleting an object that the harness goes on to
    // own.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    if (auto *window = qobject_cast<QQuickWindow *>(object)) {
        m_ownWindows.emplace_back(window);
        window->resize(size);
        window->show();
        use(window);
        return window->contentItem();
    }
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        ADD_FAILURE() << url.toStdString() << " is neither an item nor a window";
        return nullptr;
    }
    auto window = std::make_unique<QQuickWindow>();
    window->setColor(Qt::black);
    window->resize(size);
    // Two kinds of parent: the visual one puts the view in the window's scene, the QObject one
    // makes the content item own it.
    item->setParentItem(window->contentItem());
    item->setParent(window->contentItem());
    item->setSize(QSizeF(size));
    window->show();
    use(window.get());
    m_ownWindows.push_back(std::move(window));
    return item;
}

void ScreenHarness::openLocalSession(const QString &tile, const QString &name)
{
    // Each click and key settles before it returns, so the next name is looked up in the view that
    // the last step opened.
    click(tile);
    click(u"sessionNameField"_s);
    press(Qt::Key_A, Qt::ControlModifier); // over the name the new session suggests
    type(name);
    click(u"runLocallyButton"_s);
    if (SessionWindow *window = sessionWindow()) {
        EXPECT_FALSE(window->state().eventWelcome()) << "the chooser is still on show";
        window->state().setRaceSetup(false);
    }
    settle();
}

void ScreenHarness::openDemoSession()
{
    openLocalSession();
    if (SessionWindow *window = sessionWindow())
        window->store().roster()->setMode(RosterMode::demo);
    settle();
}

SessionWindow *ScreenHarness::sessionWindow() const
{
    if (SessionWindow *main = windows.mainWindow(); main && main->window() == m_window)
        return main;
    for (const auto &further : windows.furtherWindows()) {
        if (further->window() == m_window)
            return further.get();
    }
    return nullptr;
}

void ScreenHarness::use(QQuickWindow *window)
{
    m_window = window;
    if (!window)
        return;
    if (!window->isVisible())
        window->show();
    // Has to come before settle(): drawPolishedFrames() passes over a window that is not exposed,
    // which would leave its layout undone.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    window->requestActivate();
    settle();
}

QObject *ScreenHarness::find(const QString &objectName) const
{
    if (!m_window)
        return nullptr;
    if (QObject *found = findIn(m_window->contentItem(), objectName))
        return found;
    // For objects owned by the window itself, outside the content item's tree.
    return m_window->findChild<QObject *>(objectName);
}

QQuickItem *ScreenHarness::item(const QString &objectName) const
{
    return qobject_cast<QQuickItem *>(find(objectName));
}

// A name that matches nothing reads as empty too, so an empty result does not show that the item
// is there.
QString ScreenHarness::text(const QString &objectName) const
{
    QObject *found = find(objectName);
    return found ? found->property("text").toString() : QString();
}

bool ScreenHarness::isShown(const QString &objectName) const
{
    QObject *found = find(objectName);
    if (auto *item = qobject_cast<QQuickItem *>(found))
        return item->isVisible() && item->window() == m_window;
    // A popup or dialog: shown while open.
    return found && found->property("visible").toBool();
}

namespace {

void forEachItem(QQuickItem *item, const std::function<void(QQuickItem *)> &visit)
{
    if (!item)
        return;
    visit(item);
    for (QQuickItem *child : item->childItems())
        forEachItem(child, visit);
}

} // namespace

// Blends the foreground over the background channel by channel, then compares the two relative
// luminances; the background's own transparency is ignored. Black on white gives (1 + 0.05) / (0 +
// 0.05) = 21. Black at half opacity blends to 0.5 in each channel, a luminance of about 0.214, so
// the ratio is 1.05 / 0.264, about 4. Swapping two opaque colours changes nothing, as the larger
// luminance is always the dividend.
double contrastRatio(const QColor &foreground, const QColor &background)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const auto luminance = [&](double r, double g, double b) {
        return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
    };
    const double a = foreground.alphaF();
    const double fg = luminance(a * foreground.redF() + (1 - a) * background.redF(),
                                a * foreground.greenF() + (1 - a) * background.greenF(),
                                a * foreground.blueF() + (1 - a) * background.blueF());
    const double bg = luminance(background.redF(), background.greenF(), background.blueF());
    return (std::max(fg, bg) + 0.05) / (std::min(fg, bg) + 0.05);
}

QStringList ScreenHarness::markupShown(const QString &marker) const
{
    QStringList found;
    if (!m_window)
        return found;
    forEachItem(m_window->contentItem()->parentItem() ? m_window->contentItem()->parentItem() : m_window->contentItem(),
                [&](QQuickItem *item) {
                    const QVariant format = item->property("textFormat");
                    if (!format.isValid())
                        return; // a text field or input: always plain
                    const QString text = item->property("text").toString();
                    // Only PlainText is let off: a text left at AutoText is listed even when it
                    // holds the marker as ordinary words, because the format alone decides. Hidden
                    // items are listed as well.
                    if (!text.contains(marker) || format.toInt() == Qt::PlainText)
                        return;
                    const QString name = item->objectName().isEmpty()
                                             ? QString::fromLatin1(item->metaObject()->className())
                                             : item->objectName();
                    found.append(name + QStringLiteral(": ") + text);
                });
    return found;
}

int ScreenHarness::textsShowing(const QString &marker) const
{
    int count = 0;
    if (!m_window)
        return count;
    forEachItem(m_window->contentItem()->parentItem() ? m_window->contentItem()->parentItem() : m_window->contentItem(),
                [&](QQuickItem *item) {
                    // Not limited to text items: a button and the label inside it can each have a
                    // `text`, and count as two when both hold the marker.
                    if (item->isVisible() && item->property("text").toString().contains(marker))
                        ++count;
                });
    return count;
}

void ScreenHarness::click(const QString &objectName)
{
    QQuickItem *target = item(objectName);
    if (!target) {
        ADD_FAILURE() << "no item named " << objectName.toStdString();
        return;
    }
    // Without this, a click at a hidden item's place would land on whatever is there and the test
    // would go on as if it had worked.
    if (!target->isVisible() || !target->isEnabled()) {
        ADD_FAILURE() << objectName.toStdString() << " is " << (target->isVisible() ? "disabled" : "hidden");
        return;
    }
    // Scene coordinates, as the event goes to the window and not to the item: something lying on
    // top of the centre can take the click, as it would for a person.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
}

void ScreenHarness::type(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7f) {
            QTest::keyClick(m_window, char(ch.unicode()));
        } else {
            // Beyond ASCII the key has no code of its own; the text carries the character.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(m_window, &press);
            QCoreApplication::sendEvent(m_window, &release);
        }
    }
    settle();
}

void ScreenHarness::press(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window, Qt::Key(key), modifiers);
    settle();
}

void ScreenHarness::advance(double seconds)
{
    constexpr double kStep = SessionRun::kClockPeriod;
    const double end = clock.now() + seconds;
    // Each step fires the timers due, runs the events they posted, then moves the animations by
    // the same span and draws. The last step is cut to fit: 2.5 periods make two full steps and a
    // half one. The tolerance keeps a rounding residue from adding a tiny extra step. For zero
    // seconds or less only settle() runs.
    while (clock.now() < end - 1e-9) {
        const double from = clock.now();
        clock.advanceTo(std::min(end, from + kStep));
        QCoreApplication::processEvents();
        if (!m_animationsByHand)
            m_animations->frame(std::llround((clock.now() - from) * 1000));
        drawPolishedFrames();
    }
    settle();
}

bool ScreenHarness::drawPolishedFrames()
{
    bool drawn = false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (quick && quick->isExposed() && QQuickTest::qIsPolishScheduled(quick)) {
            // Sent, not posted, so the frame is polished and drawn before this returns instead of
            // waiting for the window system.
            QEvent frame(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(quick, &frame);
            drawn = true;
        }
    }
    return drawn;
}

void ScreenHarness::settle()
{
    // Each pass delivers what is ready (posted events, timers due, a reply arrived) and the
    // deletes it let go, lays out every window with polish pending by drawing its frame at once,
    // and moves the running animations on towards their end. It stops after a pass that found
    // nothing to do. An endless animation is moved on only so far, and a source of events that
    // never rests (the browser engine at work) is left to the test's own wait.
    constexpr int kMaxPasses = 200;
    constexpr qint64 kAnimationStepMs = 50;
    constexpr qint64 kAnimationLimitMs = 5000; // longer than any animation that ends
    // Steps of 50 ms up to 5000 ms take at most 100 of the 200 passes, so an endless animation
    // still leaves passes for the rest to come to a stop.
    qint64 animated = 0;
    bool polishing = false;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool worked = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        // Named explicitly, as processEvents() by itself can leave deferred deletes waiting when
        // no event loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        polishing = drawPolishedFrames();
        if (!m_animationsByHand && m_animations->isRunning() && animated < kAnimationLimitMs) {
            m_animations->frame(kAnimationStepMs);
            animated += kAnimationStepMs;
            worked = true;
        }
        if (!worked && !polishing)
            return;
    }
    // Reached only when the passes ran out. `polishing` tells of the last pass alone, so a steady
    // source of events with no frame to draw does not fail the test.
    EXPECT_FALSE(polishing) << "a window asks for polish after every frame: a layout that never settles";
}

QString ScreenHarness::screenshot(const QString &suffix)
{
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = test ? QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name())
                        : u"screen"_s;
    // Parameterized tests have slashes in their names, which would read as folders: suite
    // Sizes/Screen, test Fits/0 and suffix dark give Sizes_Screen.Fits_0-dark.png.
    name.replace(u'/', u'_');
    if (!suffix.isEmpty())
        name += u'-' + suffix;
    const QString folder = qEnvironmentVariable("KEELWISE_SCREENSHOTS", u"screenshots"_s);
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + u".png"_s;
    if (!m_window) {
        ADD_FAILURE() << "no window to take a picture of";
        return path;
    }
    // Lays out what is pending first; animations taken over by hand stay where the test left them.
    settle();
    const QImage image = m_window->grabWindow();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}
