#include "app/rootviewstate.h"
#include "app/sessionwindows.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "support/screenharness.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(HeaderScreens, Loads)
{
    ScreenHarness screen;
    for (const char *view : {"RootView", "RaceControlPanel", "GroupWorkoutControls", "SessionTimerDisplay",
                             "WindowOverlays", "RaceStatusStrip", "ConnectionStatusBox", "BroadcastIndicator"}) {
        QQmlComponent component(&screen.engine, QUrl(u"qrc:/Catchboard/App/"_s + QString::fromLatin1(view) + u".qml"_s));
        ASSERT_FALSE(component.isError()) << component.errorString().toStdString();
        screen.show(u"qrc:/Catchboard/App/"_s + QString::fromLatin1(view) + u".qml"_s, QSize(1200, 200),
                    {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}});
    }
}
