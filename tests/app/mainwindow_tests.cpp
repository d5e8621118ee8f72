/*
 * Loads the application's main window through the QML engine, checks its title, sizes and dark
 * background, then saves a picture that is not compared with anything.
 */
#include "app/appengine.h"
#include "app/qmlplugins.h"

#include <QDir>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Saves a window's picture under the build folder's screenshots/, where a developer (or a
// review) looks at every screen without a display.
void saveScreenshot(QQuickWindow *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("KEELWISE_SCREENSHOTS", u"screenshots"_s);
    QDir().mkpath(folder);
    const QImage image = window->grabWindow();
    // A null grab ends only this helper, not the test that called it.
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(folder + u'/' + name + u".png"_s));
}

} // namespace

TEST(MainWindow, OpensDarkAtItsDefaultAndMinimumSize)
{
    QQmlApplicationEngine engine;
    AppEngine::prepare(engine);
    engine.load(QUrl(QString::fromLatin1(AppEngine::kMainWindowUrl)));
    // A failed load leaves no root object, so the test must stop before constFirst() reads an
    // empty list.
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(window->title(), u"Keelwise Catchboard"_s);
    EXPECT_EQ(window->width(), 1440);
    EXPECT_EQ(window->height(), 900);
    EXPECT_EQ(window->minimumWidth(), 1200);
    EXPECT_EQ(window->minimumHeight(), 800);

    const QColor background = window->color();
    // The tolerance is below one 8-bit step (1/255, about 0.0039): red 6 gives 0.0235 and passes,
    // 7 gives 0.0275 and fails.
    EXPECT_NEAR(background.redF(), 0.024, 0.002);
    EXPECT_NEAR(background.greenF(), 0.059, 0.002);
    EXPECT_NEAR(background.blueF(), 0.11, 0.002);

    saveScreenshot(window, u"main-window"_s);
}
