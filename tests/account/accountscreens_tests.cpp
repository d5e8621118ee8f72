#include "account/accountmenumodel.h"
#include "web/liveportalaccount.h"
#include "web/portalbrowser.h"
#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "live/oarfestbroadcast.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "session/sessionbinding.h"
#include "support/drive.h"
#include "support/fakeaccountservice.h"
#include "support/screenharness.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTcpServer>
#include <QWebEngineCookieStore>
#include <QtWebEngineQuick/qquickwebengineprofile.h>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

// The sign-in page is a real browser engine in another process; under a loaded machine and the
// sanitizers its pages take far longer than the local service's answers. Only a failing test
// waits this long.
constexpr double kBrowserSeconds = 90;

namespace {

using Route = FakeAccountService::Route;

const QString kOtherSession =
    u"This session is linked to a different Live session. Return to Sessions to open another one."_s;
const QString kNameTooLongToGoLive
    = u"The session name is longer than 80 characters. Shorten it in the session setup, then go live."_s;

// The screens of the account over the fake account service: the sign-in page in the real
// browser engine, offscreen, and the account clients the views make for themselves.
class AccountScreens : public ::testing::Test
{
public: // the table of refusals arranges its cases through these
    AccountScreens()
    {
        // The browser engine's sandbox needs privileges a test machine does not grant; only
        // the tests turn it off, before the engine starts.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        service.clubs = {{u"club-1"_s, u"Leander"_s}, {u"club-2"_s, u"Thames"_s}};
        screen.portal.setServices({.transport = &screen.http, .site = service.site()});
    }

    // Signs the browser profile in, as a sign-in page leaves it: the cookie goes into the
    // profile's store and reaches the account clients from there. The engine opens a profile's
    // storage only for its first page, and until then a cookie set from here may never be
    // reported back; a blank page in the profile opens it.
    void signInBrowser()
    {
        openProfile();
        auto *profile = qobject_cast<QQuickWebEngineProfile *>(screen.portal.profile());
        ASSERT_NE(profile, nullptr);
        QWebEngineCookieStore *cookies = profile->cookieStore();
        QNetworkCookie cookie = service.signInCookie();
        cookie.setDomain({}); // host-only, as the service sets it: no domain names an IP address
        cookies->setCookie(cookie, QUrl(service.server()));
        ASSERT_TRUE(spinUntil([&] { return !screen.portal.cookies().isEmpty(); }, kBrowserSeconds));
    }

    void openProfile()
    {
        QQmlComponent component(&screen.engine);
        component.setData("import QtWebEngine\nWebEngineView { width: 10; height: 10; url: \"about:blank\" }", QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        std::unique_ptr<QObject> page(component.createWithInitialProperties(
            {{u"profile"_s, QVariant::fromValue(screen.portal.profile())}}));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(spinUntil([&] { return !page->property("loading").toBool() && page->property("loadProgress").toInt() == 100; },
                              kBrowserSeconds));
    }

    // The connection code of a new event on the service, as another screen would fetch it.
    QString newEventCode(const QString &title)
    {
        const QString id = service.addPortalEvent(title);
        LivePortalAccount other({.transport = &screen.http, .site = service.site()});
        other.addCookie(service.signInCookie());
        EXPECT_TRUE(spinUntil([&] { return other.checkedAccount() && !other.checkingAccount(); }, kBrowserSeconds));
        auto code = runTask(other.connectionCode({.id = id, .title = title})).resultOr(Failure{u"unfinished"_s});
        EXPECT_TRUE(code.ok()) << code.error().toStdString();
        return code.valueOr({});
    }

    bool waitForShown(const QString &objectName, double seconds = 20)
    {
        return spinUntil([&] { return screen.isShown(objectName); }, seconds);
    }

    // A view of the account over the view window: each follows the window's context, and the
    // account menu is handed the portal as well.
    QQuickItem *showView(const QString &view, QSize size)
    {
        SessionWindow &window = screen.viewWindow();
        QVariantMap properties{{u"context"_s, QVariant::fromValue(&window.context())}};
        if (view == u"AccountMenu"_s)
            properties.insert(u"portal"_s, QVariant::fromValue(&screen.portal));
        return screen.show(u"qrc:/Catchboard/Account/"_s + view + u".qml"_s, size, properties);
    }

    static void renameWorkout(SessionStore &store, const QString &name)
    {
        Workout piece = store.workout();
        piece.name = name;
        store.setWorkout(piece);
    }

    FakeAccountService service;
    ScreenHarness screen;
};

} // namespace

TEST_F(AccountScreens, SigningInOnTheServicesPageSignsTheChooserInAndListsTheSessions)
{
    service.addPortalEvent(u"Spring Regatta"_s);
    SessionWindow &main = screen.mainWindow();
    screen.screenshot(u"signed-out"_s);

    screen.click(u"openExistingTile"_s);
    ASSERT_TRUE(waitForShown(u"listSignInButton"_s));
    EXPECT_FALSE(screen.isShown(u"noSessionsText"_s));
    screen.click(u"listSignInButton"_s);

    // The service's own sign-in page, in the browser engine.
    ASSERT_TRUE(waitForShown(u"portalWebView"_s));
    QObject *page = screen.find(u"portalWebView"_s);
    ASSERT_TRUE(spinUntil([&] { return page->property("loadProgress").toInt() == 100 && !page->property("loading").toBool(); }, 60));
    EXPECT_FALSE(service.requests(Route::LoginPage).isEmpty());
    screen.screenshot(u"sign-in-page"_s);

    // Signing in there sets the service's cookie in the browser; it reaches the chooser's
    // account, which returns to the list and loads it.
    QMetaObject::invokeMethod(page, "runJavaScript", Q_ARG(QString, u"document.forms[0].submit()"_s));
    ASSERT_TRUE(waitForShown(u"sessionRow0"_s, 60)) << screen.text(u"chooserError"_s).toStdString();
    EXPECT_FALSE(screen.portal.cookies().isEmpty());
    EXPECT_FALSE(screen.isShown(u"portalWebView"_s));
    QQuickItem *row = screen.item(u"sessionRow0"_s);
    EXPECT_EQ(row->property("title").toString(), u"Spring Regatta"_s);
    EXPECT_EQ(row->property("subtitle").toString(), u"Competition"_s);
    // Every API request carried the cookie the page's sign-in set, and the service's Origin.
    const auto clubs = service.requests(Route::Clubs);
    ASSERT_FALSE(clubs.isEmpty());
    EXPECT_TRUE(clubs.last().header("cookie").value_or(QByteArray()).startsWith(QByteArray(FakeAccountService::kCookieName + '=')));
    screen.screenshot(u"signed-in"_s);

    // The header's account menu, another client, was signed in by the same cookie.
    auto *headerMenu = screen.item(u"accountMenuSlot"_s)->findChild<AccountMenuModel *>();
    ASSERT_NE(headerMenu, nullptr);
    EXPECT_TRUE(spinUntil([&] { return headerMenu->status() == u"Signed in"_s; }, kBrowserSeconds)) << headerMenu->status().toStdString();
    EXPECT_FALSE(main.store().binding()->liveDestination().has_value());
}

TEST_F(AccountScreens, ACompetitionCreatedOnTheServiceIsBoundToItsNewEvent)
{
    signInBrowser();
    SessionWindow &main = screen.mainWindow();
    screen.click(u"newCompetitionTile"_s);
    ASSERT_TRUE(spinUntil([&] { return screen.isShown(u"clubPicker"_s); }, kBrowserSeconds));
    screen.click(u"sessionNameField"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(u"Club Champs"_s);
    EXPECT_EQ(screen.text(u"createButton"_s), u"Create on Keelwise Live"_s);
    EXPECT_EQ(screen.item(u"clubPicker"_s)->property("currentText").toString(), u"Leander"_s);
    screen.screenshot(u"details"_s);

    screen.click(u"createButton"_s);
    ASSERT_TRUE(spinUntil([&] { return !screen.isShown(u"sessionChooser"_s); }, kBrowserSeconds))
        << screen.text(u"chooserError"_s).toStdString();
    EXPECT_EQ(service.requests(Route::CreateEvent).size(), 1);
    EXPECT_TRUE(main.store().binding()->liveDestination().has_value());
    EXPECT_EQ(main.store().workout().name, u"Club Champs"_s);
    EXPECT_EQ(main.store().sessionKind(), SessionKind::event);
    EXPECT_TRUE(main.state().raceSetup());
}

TEST_F(AccountScreens, AListedSessionOpensWithItsSetupAndAClosedOneOffersItsResults)
{
    signInBrowser();
    const QString openId = service.addPortalEvent(u"Spring Regatta"_s, {}, u"groupWorkout"_s);
    const QString closedCode = newEventCode(u"Autumn Head"_s);
    // Closed on the service since: its listing and its settings say so.
    const QString closedId = service.events.last().toObject().value(u"id"_s).toString();
    service.editEvent(closedId, [](QJsonObject &event) { event.insert(u"closed"_s, true); });
    service.event(closedId).closed = true;
    service.event(closedId).settings.insert(u"closed"_s, true);
    SessionWindow &main = screen.mainWindow();

    // A closed event, by its code: refused, the Results sheet opened; the window never saved
    // the event, so the sheet links none.
    screen.click(u"openExistingTile"_s);
    ASSERT_TRUE(waitForShown(u"sessionRow1"_s)) << screen.text(u"chooserError"_s).toStdString() << " / "
                                                << service.requests(Route::Events).size();
    screen.click(u"useCodeButton"_s);
    screen.click(u"codeField"_s);
    screen.type(closedCode);
    ASSERT_EQ(screen.text(u"codeField"_s), closedCode);
    screen.click(u"openSessionButton"_s);
    ASSERT_TRUE(waitForShown(u"chooserResultsSheet"_s)) << screen.text(u"chooserError"_s).toStdString();
    EXPECT_EQ(screen.text(u"chooserError"_s), u"This session is closed. View its results instead."_s);
    EXPECT_FALSE(screen.isShown(u"chooserResultsLink0"_s));
    EXPECT_FALSE(main.store().binding()->liveDestination().has_value());
    screen.screenshot(u"closed"_s);
    screen.click(u"chooserResultsDone"_s);

    // An open one from the list: bound, with the event's setup, and resumable.
    screen.click(u"backButton"_s);
    ASSERT_TRUE(waitForShown(u"sessionRow0"_s));
    EXPECT_EQ(screen.item(u"sessionRow0"_s)->property("subtitle").toString(), u"Group Workout"_s);
    screen.click(u"sessionRow0"_s);
    ASSERT_TRUE(spinUntil([&] { return !screen.isShown(u"sessionChooser"_s); }, kBrowserSeconds))
        << screen.text(u"chooserError"_s).toStdString();
    EXPECT_TRUE(main.store().binding()->liveDestination().value_or(QString()).endsWith(openId, Qt::CaseInsensitive));
    EXPECT_TRUE(main.store().saved().resumeSession.value_or(false));
    EXPECT_FALSE(main.state().raceSetup()) << "an existing session opens without its setup";
}

TEST_F(AccountScreens, GoingLiveFromTheBroadcastSheetBindsTheSession)
{
    SessionStore &store = screen.viewWindow().store();
    renameWorkout(store, u"Spring Regatta"_s);
    signInBrowser();
    showView(u"BroadcastSettings"_s, {620, 560});
    ASSERT_TRUE(waitForShown(u"goLiveButton"_s));
    EXPECT_EQ(screen.text(u"broadcastStatus"_s), u"Local session"_s);
    EXPECT_EQ(screen.item(u"broadcastClubPicker"_s)->property("currentText").toString(), u"Leander"_s);
    screen.screenshot(u"signed-in"_s);

    screen.click(u"goLiveButton"_s);
    ASSERT_TRUE(waitForShown(u"broadcastEventName"_s)) << screen.text(u"promotionError"_s).toStdString();
    EXPECT_EQ(screen.text(u"broadcastEventName"_s), u"Spring Regatta"_s);
    EXPECT_FALSE(screen.isShown(u"goLiveButton"_s));
    EXPECT_EQ(service.requests(Route::CreateEvent).size(), 1);
    EXPECT_TRUE(store.binding()->liveDestination().has_value());
    screen.screenshot(u"linked"_s);
}

// While it goes live the broadcast sheet stays, whether Escape is pressed or the window behind
// it clicked; the go-live's end lets it go again. The window's own sheet and the one over the
// race setup wizard alike.
TEST_F(AccountScreens, TheGoLiveSheetStaysWhileGoingLive)
{
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize(1200, 800);
    screen.openLocalSession();
    renameWorkout(main.store(), u"Spring Regatta"_s);
    signInBrowser();
    service.setFault(Route::CreateEvent, FakeLiveService::Fault::stall());
    const auto wizardAsks = [&] {
        QObject *wizard = screen.find(u"raceSetupWizard"_s);
        return wizard && wizard->property("model").value<QObject *>()->property("broadcastSheet").toBool();
    };
    struct Case
    {
        const char *name;
        QString sheet;
        std::function<void()> present;
        std::function<bool()> presented;
    } const cases[] = {
        {"the window's", u"broadcastSettingsSheet"_s, [&] { main.state().setBroadcastSettings(true); },
         [&] { return main.state().broadcastSettings(); }},
        {"over the setup wizard", u"setupBroadcastSheet"_s,
         [&] {
             screen.click(u"setupButton"_s);
             screen.click(u"broadcastButton"_s);
         },
         wizardAsks},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.present();
        screen.settle();
        ASSERT_TRUE(screen.isShown(c.sheet));
        ASSERT_TRUE(waitForShown(u"goLiveButton"_s));
        ASSERT_TRUE(spinUntil([&] { return screen.item(u"goLiveButton"_s)->isEnabled(); }, kBrowserSeconds));
        const int held = service.heldCount();
        screen.click(u"goLiveButton"_s);
        ASSERT_TRUE(spinUntil([&] { return service.heldCount() > held; }, kBrowserSeconds));

        screen.press(Qt::Key_Escape);
        // Outside the sheet, in the window's content (the menu bar above it stays usable).
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, QPoint(4, screen.window()->height() - 4));
        screen.settle();
        EXPECT_TRUE(screen.isShown(c.sheet)) << "the sheet went while going live";
        EXPECT_TRUE(c.presented());
        EXPECT_FALSE(screen.item(u"broadcastDoneButton"_s)->isEnabled());
        screen.screenshot(u"promoting-"_s + c.sheet);

        // The transport sends a request once more when its connection drops before any answer;
        // that one stalls as well and is dropped in its turn, rather than left to its time-out.
        ASSERT_TRUE(spinUntil(
            [&] {
                service.dropHeld();
                return screen.item(u"broadcastDoneButton"_s)->isEnabled();
            },
            kBrowserSeconds));
        screen.press(Qt::Key_Escape);
        EXPECT_FALSE(screen.isShown(c.sheet));
        EXPECT_FALSE(c.presented());
        if (main.state().raceSetup()) {
            screen.click(u"wizardCancelButton"_s);
            ASSERT_FALSE(main.state().raceSetup());
        }
    }
}

TEST_F(AccountScreens, GoingLiveRefusedCreatesNoEventOnTheService)
{
    struct Case
    {
        const char *name;
        std::function<void(AccountScreens &, SessionStore &)> arrange;
        QString message;
    } const cases[] = {
        {"bound to another event",
         [](AccountScreens &t, SessionStore &store) {
             SavedState saved = store.saved();
             saved.sessionKind = SessionKind::event;
             store.setSaved(saved);
             const auto bound = runTask(store.binding()->connectEvent(t.newEventCode(u"Heats"_s), std::nullopt, {}))
                                    .resultOr(Failure{u"unfinished"_s});
             ASSERT_TRUE(bound.ok()) << bound.error().toStdString();
             // The broadcast moves on to another event; the session stays bound to the first.
             ASSERT_TRUE(runTask(store.broadcast().connect(t.newEventCode(u"Finals"_s)))
                             .resultOr(Failure{u"unfinished"_s})
                             .ok());
         },
         kOtherSession},
        {"a name too long for a connection code",
         [](AccountScreens &, SessionStore &store) { renameWorkout(store, QString(81, u'x')); }, kNameTooLongToGoLive},
    };
    // Once: setting the cookie again would have the browser replace it while a sheet reads the
    // account.
    signInBrowser();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeAccountService::Route create = Route::CreateEvent;
        const auto createdBefore = service.requests(create).size();
        auto window = screen.windows.makeHeadlessWindow(WindowKind::further);
        SessionStore &store = window->store();
        renameWorkout(store, u"Spring Regatta"_s);
        c.arrange(*this, store);
        screen.show(u"qrc:/Catchboard/Account/BroadcastSettings.qml"_s, {620, 560},
                    {{u"context"_s, QVariant::fromValue(&window->context())}});
        ASSERT_TRUE(waitForShown(u"goLiveButton"_s));
        for (int attempt = 0; attempt < 2; ++attempt) {
            screen.click(u"goLiveButton"_s);
            ASSERT_TRUE(spinUntil([&] { return screen.text(u"promotionError"_s) == c.message; }, kBrowserSeconds))
                << screen.text(u"promotionError"_s).toStdString();
        }
        EXPECT_EQ(service.requests(create).size(), createdBefore);
        screen.screenshot(QString::fromLatin1(c.name).replace(u' ', u'-'));
    }
}

TEST_F(AccountScreens, TheAccountMenuShowsTheSignInAndTheSignOut)
{
    signInBrowser();
    QQuickItem *menu = showView(u"AccountMenu"_s, {420, 420});
    ASSERT_NE(menu, nullptr);
    menu->setSize({44, 44});
    menu->setPosition({360, 12});
    screen.click(u"accountButton"_s);
    ASSERT_TRUE(waitForShown(u"accountPopover"_s));
    ASSERT_TRUE(spinUntil([&] { return screen.text(u"accountStatus"_s) == u"Signed in"_s; }, kBrowserSeconds));
    EXPECT_FALSE(screen.isShown(u"accountSignInButton"_s));
    screen.screenshot(u"signed-in"_s);

    // Signed out on the service: the next refresh reads the 401.
    service.signOutEveryone();
    screen.click(u"accountRefreshButton"_s);
    ASSERT_TRUE(spinUntil([&] { return screen.text(u"accountStatus"_s) == u"Not signed in"_s; }, kBrowserSeconds));
    EXPECT_TRUE(screen.isShown(u"accountSignInButton"_s));
    screen.screenshot(u"signed-out"_s);

    // "Results" closes the popover and opens the sheet.
    screen.click(u"resultsTile"_s);
    EXPECT_FALSE(screen.isShown(u"accountPopover"_s));
    EXPECT_TRUE(screen.isShown(u"accountResultsSheet"_s));
}

TEST_F(AccountScreens, TheAccountMenusResultsOpenOnTheListEachTime)
{
    SessionStore &store = screen.viewWindow().store();
    enterState(store, screen.clock, screen.room, SessionState::results);
    ASSERT_EQ(store.saved().history.size(), 1);
    QQuickItem *menu = showView(u"AccountMenu"_s, {1000, 760});
    ASSERT_NE(menu, nullptr);
    menu->setSize({44, 44});
    menu->setPosition({940, 12});

    // A result viewed, the sheet closed: the next time it opens on the list, nothing chosen.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        screen.click(u"accountButton"_s);
        ASSERT_TRUE(waitForShown(u"accountPopover"_s));
        screen.click(u"resultsTile"_s);
        ASSERT_TRUE(waitForShown(u"accountResultsSheet"_s));
        EXPECT_TRUE(screen.isShown(u"historyList"_s)) << "the sheet opened on the result viewed before";
        EXPECT_FALSE(screen.isShown(u"historyBoard"_s));
        screen.click(u"historyLine_0"_s);
        EXPECT_TRUE(screen.isShown(u"historyBoard"_s));
        if (opening == 0)
            screen.screenshot(u"result-viewed"_s);
        screen.click(u"menuResultsDone"_s);
        EXPECT_FALSE(screen.isShown(u"accountResultsSheet"_s));
    }
}

TEST_F(AccountScreens, TheChoosersResultsOpenOnTheListEachTime)
{
    const QString closedCode = newEventCode(u"Autumn Head"_s);
    const QString closedId = service.events.last().toObject().value(u"id"_s).toString();
    service.event(closedId).closed = true;
    service.event(closedId).settings.insert(u"closed"_s, true);
    SessionWindow &main = screen.mainWindow();
    enterState(main.store(), screen.clock, screen.room, SessionState::results);
    ASSERT_EQ(main.store().saved().history.size(), 1);

    // The closed event's code opens the results sheet; a result viewed there, the sheet closed
    // and opened again, it starts on the list with nothing chosen.
    screen.click(u"openExistingTile"_s);
    ASSERT_TRUE(waitForShown(u"useCodeButton"_s));
    screen.click(u"useCodeButton"_s);
    screen.click(u"codeField"_s);
    screen.type(closedCode);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        screen.click(u"openSessionButton"_s);
        ASSERT_TRUE(waitForShown(u"chooserResultsSheet"_s)) << screen.text(u"chooserError"_s).toStdString();
        EXPECT_TRUE(screen.isShown(u"historyList"_s)) << "the sheet opened on the result viewed before";
        EXPECT_FALSE(screen.isShown(u"historyBoard"_s));
        screen.click(u"historyLine_0"_s);
        EXPECT_TRUE(screen.isShown(u"historyBoard"_s));
        screen.click(u"chooserResultsDone"_s);
        EXPECT_FALSE(screen.isShown(u"chooserResultsSheet"_s));
    }
}

TEST_F(AccountScreens, ASignInPageThatCannotBeReachedSaysWhatWentWrongAndWhatToDo)
{
    // A port nothing listens on any more: the browser's connection is refused.
    quint16 closed = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closed = probe.serverPort();
    }
    screen.portal.setServices({.transport = &screen.http,
                               .site = PortalSite{QUrl(u"http://127.0.0.1:%1"_s.arg(closed)), u"localhost"_s}});
    screen.mainWindow();
    screen.click(u"openExistingTile"_s);
    ASSERT_TRUE(waitForShown(u"listSignInButton"_s));
    screen.click(u"listSignInButton"_s);
    ASSERT_TRUE(spinUntil([&] { return screen.isShown(u"signInError"_s); }, kBrowserSeconds));
    EXPECT_EQ(screen.item(u"portalWebView"_s)->opacity(), 0) << "no blank or error page is shown";
    EXPECT_EQ(screen.text(u"signInError"_s),
              u"Could not reach Keelwise Live. Check that this computer is connected to the internet, then try again."_s);
    EXPECT_EQ(screen.find(u"signInError"_s)->property("textFormat").toInt(), int(Qt::PlainText));
    screen.screenshot();
}

TEST_F(AccountScreens, ClubNamesFromTheServiceArePlainTextInBothClubPickers)
{
    const QString marker = u"<b>Bold</b>"_s;
    service.clubs = {{u"club-1"_s, marker + u" Club"_s},
                     {u"club-2"_s, u"<i>Thames</i> "_s + marker + u"<img src=\"http://127.0.0.1:9/logo.png\">"_s}};
    signInBrowser();

    showView(u"BroadcastSettings"_s, {620, 560});
    ASSERT_TRUE(waitForShown(u"broadcastClubPicker"_s, kBrowserSeconds));
    screen.click(u"broadcastClubPicker"_s);
    ASSERT_TRUE(waitForShown(u"broadcastClubPicker_1"_s));
    EXPECT_GE(screen.textsShowing(marker), 2);
    EXPECT_TRUE(screen.markupShown(marker).isEmpty()) << screen.markupShown(marker).join(u" | "_s).toStdString();
    EXPECT_TRUE(screen.markupShown(u"<i>"_s).isEmpty()) << screen.markupShown(u"<i>"_s).join(u" | "_s).toStdString();
    screen.screenshot(u"broadcast"_s);
    screen.press(Qt::Key_Escape);

    screen.mainWindow();
    screen.click(u"newCompetitionTile"_s);
    ASSERT_TRUE(waitForShown(u"clubPicker"_s, kBrowserSeconds));
    screen.click(u"clubPicker"_s);
    ASSERT_TRUE(waitForShown(u"clubPicker_1"_s));
    EXPECT_GE(screen.textsShowing(marker), 2);
    EXPECT_TRUE(screen.markupShown(marker).isEmpty()) << screen.markupShown(marker).join(u" | "_s).toStdString();
    EXPECT_TRUE(screen.markupShown(u"<i>"_s).isEmpty()) << screen.markupShown(u"<i>"_s).join(u" | "_s).toStdString();
    screen.screenshot(u"chooser"_s);
}
