#pragma once

#include "pm5/bluetoothstore.h"
#include "qtprinters.h"
#include "support/manualclock.h"
#include "support/simulatedpm5room.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using State = MonitorLink::State;

inline void PrintTo(const MonitorLink &link, std::ostream *os)
{
    PrintTo(link.state, os);
    *os << ' ';
    PrintTo(link.reason, os);
}

// How an asynchronous store operation ended, once it has.
struct Outcome
{
    bool finished = false;
    std::optional<QString> error; // the failure's sentence

    [[nodiscard]] bool succeeded() const { return finished && !error; }
};

// Starts an operation and records its end without blocking: the room and the clock drive it.
inline std::shared_ptr<Outcome> track(QCoro::Task<Result<void>> task)
{
    auto outcome = std::make_shared<Outcome>();
    [](QCoro::Task<Result<void>> running, std::shared_ptr<Outcome> result) -> QCoro::Task<> {
        const Result<void> ended = co_await std::move(running);
        if (!ended)
            result->error = ended.error();
        result->finished = true;
    }(std::move(task), outcome);
    return outcome;
}

// A store on a manual clock, in a room of simulated monitors with Bluetooth on.
class StoreTest : public ::testing::Test
{
protected:
    ManualClock clock;
    SimulatedPM5Room room{clock};
    std::unique_ptr<BluetoothStore> store = std::make_unique<BluetoothStore>(clock, room.factory());

    void settle() { room.settle(); }

    [[nodiscard]] MonitorLink link(const SimulatedPM5 &monitor) const { return store->connection().value(monitor.id); }
    [[nodiscard]] MonitorLink::State state(const SimulatedPM5 &monitor) const { return link(monitor).state; }
    [[nodiscard]] QString text(const SimulatedPM5 &monitor) const { return link(monitor).text(); }

    // A monitor linked, subscribed and connected, reporting workout state 1.
    SimulatedPM5 &connectedMonitor(const QString &name = u"PM5 430000001"_s)
    {
        SimulatedPM5 &monitor = room.addMonitor(name);
        monitor.retrievable = true;
        store->connectMonitor(monitor.id);
        settle();
        EXPECT_EQ(state(monitor), MonitorLink::State::connected);
        return monitor;
    }
};
