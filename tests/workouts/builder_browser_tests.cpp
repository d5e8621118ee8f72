#include "../session/sessiontesting.h"
#include "session/sessionqueue.h"
#include "support/drive.h"
#include "support/fakeaccountservice.h"
#include "support/screenharness.h"

#include "platform/json.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The sign-in page is a real browser engine in another process; under a loaded machine and the
// sanitizers its pages take far longer than the local service's answers. Only a failing test
// waits this long.
constexpr double kBrowserSeconds = 90;

TEST(BuilderSignIn, SigningInInTheSheetListsTheProfilesPlans)
{
    // The browser engine's sandbox needs privileges a test machine does not grant; only the
    // tests turn it off, before the engine starts.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    FakeAccountService service;
    const WorkoutPlan hills{.id = QUuid::createUuid(), .name = u"Hills"_s, .workouts = {Workout{.amount = 500, .repetitions = 4}}};
    service.plans = {QJsonDocument::fromJson(json::encode(hills).valueOr({})).object()};
    ScreenHarness screen;
    screen.portal.setServices({.transport = &screen.http, .site = service.site()});
    SessionStore &store = screen.viewWindow().store();
    editState(store, [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });

    // The sheet as the queue sidebar opens it: straight on the library.
    const QString holder = screen.paths.file(u"BuilderHolder.qml"_s);
    {
        QFile file(holder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport Catchboard.Session\nimport Catchboard.Shell\nimport Catchboard.Web\nimport Catchboard.Workouts\n"
                   "Item { id: root; required property WindowContext context; required property PortalBrowser portal\n"
                   "  WorkoutPlanBuilder { objectName: \"builderSheet\"; context: root.context; portal: root.portal;"
                   " directLibrary: true } }\n");
    }
    ASSERT_NE(screen.show(QUrl::fromLocalFile(holder).toString(), QSize(900, 720),
                          {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}, {u"portal"_s, QVariant::fromValue(&screen.portal)}}),
              nullptr);
    QMetaObject::invokeMethod(screen.find(u"builderSheet"_s), "open");
    screen.settle();
    EXPECT_EQ(screen.text(u"builderHeading"_s), u"My Workout Library"_s);
    ASSERT_TRUE(spinUntil([&] { return screen.text(u"builderMessage"_s) != QString(); }, kBrowserSeconds));
    EXPECT_FALSE(screen.isShown(u"profileAddPlan0"_s));

    // The service's own sign-in page, in the sheet.
    screen.click(u"signInButton"_s);
    ASSERT_TRUE(spinUntil([&] { return screen.isShown(u"portalWebView"_s); }, kBrowserSeconds));
    EXPECT_TRUE(screen.isShown(u"signInBack"_s));
    EXPECT_FALSE(screen.isShown(u"planNameField"_s));
    QObject *page = screen.find(u"portalWebView"_s);
    ASSERT_TRUE(spinUntil([&] { return page->property("loadProgress").toInt() == 100 && !page->property("loading").toBool(); },
                          kBrowserSeconds));
    EXPECT_FALSE(service.requests(FakeAccountService::Route::LoginPage).isEmpty());
    screen.screenshot(u"sign-in-page"_s);

    // Signing in there returns to the library, which lists the profile's plans.
    QMetaObject::invokeMethod(page, "runJavaScript", Q_ARG(QString, u"document.forms[0].submit()"_s));
    ASSERT_TRUE(spinUntil([&] { return screen.isShown(u"profileAddPlan0"_s); }, kBrowserSeconds))
        << screen.text(u"builderMessage"_s).toStdString();
    EXPECT_FALSE(screen.isShown(u"portalWebView"_s));
    EXPECT_FALSE(screen.isShown(u"signInButton"_s));
    EXPECT_EQ(screen.text(u"builderMessage"_s), QString());
    screen.screenshot(u"signed-in"_s);

    // The plan goes to the session's queue.
    screen.click(u"profileAddPlan0"_s);
    screen.settle();
    ASSERT_EQ(store.queue()->ordered().size(), 2);
    EXPECT_EQ(store.queue()->ordered()[1].repetitions, 4);
}
