/*
 * Gives session tests a fake live service with three registered events, builds connection codes
 * for them, and connects a store to one through its binding. Tasks run either with the clock
 * standing still or with the clock moved in steps. In the stepped case settle() runs between
 * steps, so posted events and requests are dealt with before time moves on.
 */
#pragma once

#include "sessiontesting.h"

#include "live/connectioncode.h"
#include "session/sessionbinding.h"

#include <QCoreApplication>

// A session store whose broadcast talks to the fake live service on 127.0.0.1.
class LiveSessionTest : public SessionTest
{
protected:
    static inline const QString kEvent = QStringLiteral("6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F");
    static inline const QString kOtherEvent = QStringLiteral("0B7D9E21-3C4F-4A6B-8D2E-5F9A1C3B7E60");
    static inline const QString kGroupEvent = QStringLiteral("3A5C7E90-1B2D-4F6A-8C0E-2D4F6A8C0E1B");
    static inline const QString kKey = QStringLiteral("publisher-key-123");

    LiveSessionTest()
    {
        // The keys registered here must equal the ones code() picks for the same events.
        service.addEvent(kEvent, kKey, FakeLiveService::settings(QStringLiteral("Spring Regatta")));
        service.addEvent(kOtherEvent, QStringLiteral("other-key"), FakeLiveService::settings(QStringLiteral("Autumn Head")));
        QJsonObject group = FakeLiveService::settings(QStringLiteral("Tuesday Rowers"));
        group.insert(QStringLiteral("sessionKind"), QStringLiteral("groupWorkout"));
        service.addEvent(kGroupEvent, QStringLiteral("group-key"), group);
    }

    [[nodiscard]] QString code(const QString &eventId = kEvent) const
    {
        ConnectionCode c;
        c.server = service.server();
        c.eventId = eventId;
        // An id that is neither of the first two gets the group event's key, so an unregistered id
        // still yields a complete code.
        c.key = eventId == kEvent ? kKey : eventId == kOtherEvent ? QStringLiteral("other-key") : QStringLiteral("group-key");
        c.eventName = QStringLiteral("Event");
        c.club = QStringLiteral("LRC");
        return encodeConnectionCode(c);
    }

    [[nodiscard]] QString destination(const QString &eventId = kEvent) const
    {
        return service.server() + u'/' + eventId;
    }

    void settle()
    {
        QCoreApplication::sendPostedEvents();
        // Stalled requests still count as in flight, so the wait is for no more than their number
        // instead of for zero.
        spinUntil([&] { return transport.inFlight() <= service.stalledCount(); }, 10);
        // Replies that came in during the wait may have posted events of their own.
        QCoreApplication::sendPostedEvents();
    }

    // Runs a task to its end with the clock standing still.
    template<class T>
    T run(QCoro::Task<T> task)
    {
        // T must be constructible from a Failure, so an unfinished task reads as a failed result.
        return runTask(std::move(task)).resultOr(T(Failure{QStringLiteral("did not finish")}));
    }

    void run(QCoro::Task<void> task) { runTask(std::move(task)); }

    // Runs a task to its end, moving the clock in steps between settled requests.
    template<class T>
    void drive(QCoro::Task<T> task, double step = 0.1, double limitSeconds = 120)
    {
        driveTask(clock, std::move(task), [this] { settle(); }, step, limitSeconds);
    }

    void connectStore(SessionStore &store, const QString &eventId = kEvent)
    {
        const auto result = run(store.binding()->connectEvent(code(eventId), std::nullopt, {}));
        // A fatal assertion returns from this helper only; the calling test carries on.
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
    }

    FakeLiveService service;
};
