// A broken installation: the browser engine's library is not where the program opens it. Every
// page of the live service is refused with the sentence that says what to do, and nothing ends.

#include "app/sessionwindows.h"
#include "session/sessionstore.h"
#include "web/portalbrowser.h"
#include "support/drive.h"
#include "support/fakeaccountservice.h"
#include "support/screenharness.h"

#include <QFile>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Sets up the screens with a portal that talks to the fake service but is given an engine path
// where no library exists. Both are set in the constructor, before a test opens a view.
class BrowserEngineMissing : public ::testing::Test
{
protected:
    BrowserEngineMissing()
    {
        service.clubs = {{u"club-1"_s, u"Leander"_s}};
        screen.portal.setServices({.transport = &screen.http, .site = service.site()});
        // Nothing in this fixture creates the "missing" folder, so loading from this path fails.
        screen.portal.setEngineLibrary(screen.paths.file(u"missing/keelwise_browser"_s));
        // The installation is broken on purpose here, so the engine's complaint in the log is
        // expected; what the operator reads of it is checked on screen below.
        QLoggingCategory::setFilterRules(u"keelwise.browser.critical=false"_s);
    }
    // Filter rules apply to the whole process; clearing them keeps the silenced category from
    // carrying over into later tests.
    ~BrowserEngineMissing() override { QLoggingCategory::setFilterRules({}); }
    BrowserEngineMissing(const BrowserEngineMissing &) = delete;
    BrowserEngineMissing &operator=(const BrowserEngineMissing &) = delete;

    // Returns false on a time-out and reports nothing itself, so callers wrap it in ASSERT_TRUE.
    bool waitForShown(const QString &objectName)
    {
        return spinUntil([&] { return screen.isShown(objectName); }, 20);
    }

    // A view of the account folder over the view window, as the window's top places it.
    QQuickItem *showAccountView(const QString &view, QSize size)
    {
        SessionWindow &window = screen.viewWindow();
        QVariantMap properties{{u"context"_s, QVariant::fromValue(&window.context())}};
        // AccountMenu is handed the portal as a property of its own; BroadcastSettings is shown
        // with the window's context alone.
        if (view == u"AccountMenu"_s)
            properties.insert(u"portal"_s, QVariant::fromValue(&screen.portal));
        return screen.show(u"qrc:/Catchboard/Account/"_s + view + u".qml"_s, size, properties);
    }

    // The plan builder as the queue sidebar opens it, straight on its library.
    QQuickItem *showPlanBuilder()
    {
        // The builder has to be opened by a call, so it is wrapped in a small item written to a
        // file, which can be shown by its address like the other views.
        const QString holder = screen.paths.file(u"BuilderHolder.qml"_s);
        QFile file(holder);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        // Both properties are required, so QML cannot create the item unless show() is given the
        // context and the portal.
        file.write("import QtQuick\nimport Catchboard.Session\nimport Catchboard.Shell\nimport Catchboard.Web\nimport Catchboard.Workouts\n"
                   "Item { id: root; required property WindowContext context; required property PortalBrowser portal\n"
                   "  WorkoutPlanBuilder { objectName: \"builderSheet\"; context: root.context; portal: root.portal;"
                   " directLibrary: true } }\n");
        // Closing writes out the buffered text before the QML engine reads the file.
        file.close();
        QQuickItem *view = screen.show(QUrl::fromLocalFile(holder).toString(), QSize(900, 720),
                                       {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())},
                                        {u"portal"_s, QVariant::fromValue(&screen.portal)}});
        // The builder is found by the objectName given in the text above. A null view goes back to
        // the caller, which asserts on it.
        if (view)
            QMetaObject::invokeMethod(screen.find(u"builderSheet"_s), "open");
        return view;
    }

    FakeAccountService service;
    // Declared after the service, so the screens and their HTTP client are destroyed while the
    // service still exists.
    ScreenHarness screen;
};

} // namespace

TEST_F(BrowserEngineMissing, EveryPageOfTheServiceIsRefusedWithTheSentence)
{
    struct Case
    {
        const char *name;
        // Returns void because the ASSERT macros need that. A failed one leaves the lambda alone,
        // and the loop goes on to its own check for the error.
        std::function<void()> openPage; // by the clicks an operator makes
    };
    const Case cases[] = {
        {"the chooser's sign-in",
         [&] {
             screen.mainWindow();
             screen.click(u"openExistingTile"_s);
             ASSERT_TRUE(waitForShown(u"listSignInButton"_s));
             screen.click(u"listSignInButton"_s);
         }},
        {"the account menu's sign-in",
         [&] {
             QQuickItem *menu = showAccountView(u"AccountMenu"_s, {720, 560});
             ASSERT_NE(menu, nullptr);
             // Shrinks the view to the size of its button and puts it near the right edge: 660 +
             // 44 = 704 of the 720 width.
             menu->setSize({44, 44});
             menu->setPosition({660, 12});
             screen.click(u"accountButton"_s);
             ASSERT_TRUE(waitForShown(u"accountSignInButton"_s));
             screen.click(u"accountSignInButton"_s);
         }},
        {"the broadcast sheet's sign-in",
         [&] {
             ASSERT_NE(showAccountView(u"BroadcastSettings"_s, {620, 560}), nullptr);
             ASSERT_TRUE(waitForShown(u"signInToGoLiveButton"_s));
             screen.click(u"signInToGoLiveButton"_s);
         }},
        {"the plan builder's sign-in",
         [&] {
             ASSERT_NE(showPlanBuilder(), nullptr);
             ASSERT_TRUE(waitForShown(u"signInButton"_s));
             screen.click(u"signInButton"_s);
         }},
    };
    for (const Case &c : cases) {
        // Adds the case's name to failures, since the cases share the checks below.
        SCOPED_TRACE(c.name);
        c.openPage();
        ASSERT_TRUE(waitForShown(u"portalPageError"_s));
        const QString sentence = screen.text(u"portalPageError"_s);
        // The start and end of the sentence are compared; the detail in brackets between them is
        // left open.
        EXPECT_TRUE(sentence.startsWith(u"The browser engine could not be opened ("_s)) << sentence.toStdString();
        EXPECT_TRUE(sentence.endsWith(u". Reinstall Keelwise Catchboard."_s)) << sentence.toStdString();
        // Plain text keeps characters in that detail from being read as markup.
        EXPECT_EQ(screen.find(u"portalPageError"_s)->property("textFormat").toInt(), int(Qt::PlainText));
        EXPECT_EQ(screen.find(u"portalWebView"_s), nullptr) << "an engine view was made without the engine";
        EXPECT_FALSE(screen.portal.started());
        // Spaces become hyphens and apostrophes go, so "the chooser's sign-in" is saved as
        // "the-choosers-sign-in".
        screen.screenshot(QString::fromLatin1(c.name).replace(u' ', u'-').remove(u'\''));
    }
}
