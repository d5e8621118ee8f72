#pragma once

#include "live/connectioncode.h"
#include "live/oarfestbroadcast.h"

#include "platform/preferences.h"
#include "platform/qthttptransport.h"

#include "support/drive.h"
#include "support/fakeliveservice.h"
#include "support/manualclock.h"
#include "support/memorysecretstore.h"
#include "support/recordingtransport.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in assertion messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A broadcast on a temporary state file, a manual clock, and the fake live service over real
// HTTP on 127.0.0.1, with the publisher keys in memory.
class BroadcastTest : public ::testing::Test
{
protected:
    static inline const QString kEvent = QStringLiteral("6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F");
    static inline const QString kOtherEvent = QStringLiteral("0B7D9E21-3C4F-4A6B-8D2E-5F9A1C3B7E60");
    static inline const QString kKey = QStringLiteral("publisher-key-123");

    BroadcastTest()
    {
        service.addEvent(kEvent, kKey, FakeLiveService::settings(QStringLiteral("Spring Regatta")));
        service.addEvent(kOtherEvent, QStringLiteral("other-key"), FakeLiveService::settings(QStringLiteral("Autumn Head")));
    }

    [[nodiscard]] QString stateFile() const { return dir.path() + QStringLiteral("/oarfest-broadcast.json"); }

    OarfestBroadcast::Services services()
    {
        OarfestBroadcast::Services s;
        s.transport = &transport;
        s.secrets = &secrets;
        return s;
    }

    [[nodiscard]] std::unique_ptr<OarfestBroadcast> make(const QString &file = {})
    {
        return std::make_unique<OarfestBroadcast>(file.isEmpty() ? stateFile() : file, clock, preferences, services());
    }

    [[nodiscard]] QString code(const QString &eventId = kEvent, const QString &key = kKey,
                               const QString &name = QStringLiteral("Spring Regatta")) const
    {
        ConnectionCode c;
        c.server = service.server();
        c.eventId = eventId;
        c.key = key;
        c.eventName = name;
        c.club = QStringLiteral("LRC");
        return encodeConnectionCode(c);
    }

    // Runs a task to its end with the clock standing still.
    template<class T>
    T run(QCoro::Task<T> task)
    {
        return runTask(std::move(task)).resultOr(T(Failure{QStringLiteral("did not finish")}));
    }

    void run(QCoro::Task<void> task) { runTask(std::move(task)); }

    // Runs a task to its end, moving the clock in steps and letting every request that is not
    // held by the service come back before the next step.
    template<class T>
    T drive(QCoro::Task<T> task, double step = 0.1, double limitSeconds = 120)
    {
        return driveTask(clock, std::move(task), [this] { settle(); }, step, limitSeconds)
            .resultOr(T(Failure{QStringLiteral("did not finish")}));
    }

    void connect(OarfestBroadcast &b, const QString &eventId = kEvent, const QString &key = kKey)
    {
        const auto result = run(b.connect(code(eventId, key)));
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
    }

    // Lets replies, posted calls and key reads arrive; a request the service holds on purpose
    // (a stall) counts as settled.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        spinUntil([&] { return transport.inFlight() <= service.stalledCount(); }, 10);
        QCoreApplication::sendPostedEvents();
    }

    void advance(double seconds)
    {
        clock.advance(seconds);
        settle();
    }

    [[nodiscard]] QJsonObject stateOnDisk() const
    {
        QFile f(stateFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    [[nodiscard]] static BroadcastBoat boat(const QString &id, const QString &name, double metres, bool paceBoat = false)
    {
        BroadcastBoat b;
        b.id = id;
        b.name = name;
        b.metres = metres;
        b.split = 110;
        b.spm = 28;
        b.paceBoat = paceBoat;
        b.live = true;
        return b;
    }

    QTemporaryDir dir;
    ManualClock clock{800'000'000.0};
    FakeLiveService service;
    QtHttpTransport http;
    RecordingTransport transport{http};
    MemorySecretStore secrets{&clock};
    MemoryPreferences preferences;
};
