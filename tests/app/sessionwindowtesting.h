#pragma once

#include "shell/rootviewstate.h"
#include "app/sessionfileactions.h"
#include "app/sessionfilepanels.h"
#include "app/sessionleaving.h"
#include "app/sessionwindows.h"
#include "live/connectioncode.h"
#include "session/sessionbinding.h"
#include "session/sessionstore.h"
#include "support/drive.h"
#include "support/fakeliveservice.h"
#include "support/screenharness.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

// Moves the clock on by `seconds` in one step, then runs the event loop until every request the
// windows sent has its answer, save those the service holds on purpose. However slow the machine,
// no step passes before the local service has answered. False (and a failed test) when a request
// is still out after `limitSeconds` of real time: that cap only ends a broken test.
inline bool stepAnswered(ScreenHarness &screen, const FakeLiveService &service, double seconds = 0.1,
                         double limitSeconds = 10)
{
    screen.clock.advanceTo(screen.clock.now() + seconds);
    QCoreApplication::processEvents();
    const bool answered = spinUntil([&] { return screen.http.inFlight() <= service.stalledCount(); }, limitSeconds);
    QCoreApplication::processEvents();
    EXPECT_TRUE(answered) << "a request to the local service had no answer after " << limitSeconds << " s";
    return answered;
}

// Session windows driven through their menus, panels and dialogs, with a temporary folder for
// session files and the fake live service on 127.0.0.1.
class SessionWindowTest : public ::testing::Test
{
protected:
    static inline const QString kEvent = QStringLiteral("6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F");
    static inline const QString kKey = QStringLiteral("publisher-key-123");

    SessionWindowTest()
    {
        service.addEvent(kEvent, kKey, FakeLiveService::settings(QStringLiteral("Spring Regatta")));
    }

    // The window's own parts, as its QML made them.
    template<class Part>
    static Part &part(SessionWindow &window)
    {
        auto *found = window.window()->findChild<Part *>();
        if (!found)
            throw std::runtime_error("the window has no such part");
        return *found;
    }

    // The main window with a session opened from the chooser by a click.
    SessionWindow &openSession(const QString &tile = QStringLiteral("newCompetitionTile"))
    {
        SessionWindow &main = screen.mainWindow();
        if (tile == QStringLiteral("demoTile"))
            screen.openDemoSession();
        else
            screen.openLocalSession(tile);
        return main;
    }

    void nameWorkout(SessionStore &store, const QString &name)
    {
        Workout workout = store.workout();
        workout.name = name;
        store.setWorkout(workout);
    }

    [[nodiscard]] QString file(const QString &name) const { return folder.filePath(name); }

    // Ends the panel on show as the operator would: a file chosen and confirmed, or cancelled.
    void choose(const QString &panel, const QString &path)
    {
        QObject *dialog = screen.find(panel);
        ASSERT_NE(dialog, nullptr) << panel.toStdString();
        ASSERT_TRUE(dialog->property("visible").toBool()) << panel.toStdString() << " is not on show";
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        dialog->setProperty("selectedFile", QUrl::fromLocalFile(path));
        accept(dialog);
        screen.settle();
    }
    // The panel answers as a native one does: with the file set. The road through Qt 6.4's own
    // panel by keys (its name field, Return) is driven by the tests of that road.
    static void accept(QObject *panel)
    {
        QMetaObject::invokeMethod(panel, "accepted");
        QMetaObject::invokeMethod(panel, "close");
    }
    void cancel(const QString &panel)
    {
        QObject *dialog = screen.find(panel);
        ASSERT_NE(dialog, nullptr) << panel.toStdString();
        QMetaObject::invokeMethod(dialog, "reject");
        screen.settle();
    }
    [[nodiscard]] bool panelShown(const QString &panel) const
    {
        QObject *dialog = screen.find(panel);
        return dialog && dialog->property("visible").toBool();
    }

    // Binds the store to the fake service's event, as a connection code does.
    void goLive(SessionStore &store)
    {
        ConnectionCode code;
        code.server = service.server();
        code.eventId = kEvent;
        code.key = kKey;
        code.eventName = QStringLiteral("Spring Regatta");
        code.club = QStringLiteral("LRC");
        TaskProbe<Result<void>> connected(store.binding()->connectEvent(encodeConnectionCode(code), std::nullopt, {}));
        ASSERT_TRUE(spinUntil([&] { return connected.done(); }, 10));
        ASSERT_TRUE(connected.result().ok()) << connected.result().error().toStdString();
        ASSERT_TRUE(store.binding()->liveDestination().has_value());
    }

    // Moves the clock in small steps, letting the local service answer between them, until
    // `done` holds or `limitSeconds` of clock time have passed.
    bool runUntil(const std::function<bool()> &done, double limitSeconds)
    {
        const double end = screen.clock.now() + limitSeconds;
        while (!done() && screen.clock.now() < end) {
            if (!stepAnswered(screen, service))
                break;
        }
        screen.settle();
        return done();
    }

    ScreenHarness screen;
    FakeLiveService service;
    QTemporaryDir folder;
};
