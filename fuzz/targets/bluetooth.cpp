// A PM5's notifications through the Bluetooth store. The monitor is connected and a command is
// waiting for its reply; then the input is a stream of notifications, each a selector byte, a
// length byte and that many bytes. The selector picks the characteristic (the three status
// ones, the reply one, or another), whether the notification carries an error, and whether
// half a second passes first. Whatever arrives, the store's readings stay finite, the command
// ends, and the link can still program the monitor.

#include "fuzztargets.h"
#include "world.h"

#include "model/workout.h"

#include <cmath>

using namespace Qt::StringLiterals;
using fuzz::World;

namespace {

QUuid characteristic(quint16 item)
{
    return QUuid(0xCE060000u | item, 0x43E5, 0x11E4, 0x91, 0x6C, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66);
}

void checkReadings(const BluetoothStore &store)
{
    using fuzz::promise;
    for (const Metrics &m : store.metrics()) {
        promise(std::isfinite(m.distance) && m.distance >= 0, "a monitor's distance is finite and not negative");
        promise(std::isfinite(m.elapsed) && m.elapsed >= 0, "a monitor's time is finite and not negative");
        promise(std::isfinite(m.pace) && m.pace >= 0, "a monitor's pace is finite and not negative");
        promise(m.strokeRate >= 0, "a monitor's stroke rate is not negative");
        promise(std::isfinite(m.workoutDuration), "a monitor's workout duration is finite");
        if (m.summary)
            promise(std::isfinite(m.summary->pace) && std::isfinite(m.summary->metres), "a summary is finite");
    }
    for (const MetreReading &r : store.metreReadings())
        promise(std::isfinite(r.metres) && std::isfinite(r.receivedAt), "a metre reading is finite");
}

} // namespace

void fuzz::bluetooth(Bytes data)
{
    const QUuid characteristics[] = {characteristic(0x0031), characteristic(0x0032), characteristic(0x0039), characteristic(0x0022), characteristic(0x0021), characteristic(0x0035)};

    World world;
    SimulatedPM5 &monitor = world.room.addMonitor(u"PM5 430000001"_s);
    monitor.retrievable = true;
    BluetoothStore &store = world.bluetoothStore();
    store.connectMonitor(monitor.id);
    world.settle();
    promise(store.isConnected(monitor.id), "the simulated monitor connects");

    // The replies come from the input only.
    monitor.answer = SimulatedPM5::Answer::Silent;
    auto command = std::make_shared<std::optional<Result<void>>>();
    [](QCoro::Task<Result<void>> task, std::shared_ptr<std::optional<Result<void>>> out) -> QCoro::Task<void> {
        *out = co_await std::move(task);
    }(store.resetWorkout(monitor.id), command);
    world.settle();

    std::size_t at = 0;
    while (at + 2 <= data.size()) {
        const std::uint8_t selector = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], data.size() - at - 2);
        const QByteArray value = bytesOf(data.subspan(at + 2, length));
        at += 2 + length;
        if (selector & 0x40)
            world.clock.advance(0.5);
        const BleFailure error = (selector & 0x80) ? BleFailure(u"The attribute could not be read."_s) : std::nullopt;
        monitor.notify(characteristics[(selector & 0x3F) % std::size(characteristics)], value, error);
        world.room.settle();
        checkReadings(store);
    }

    // Every wait ends on the clock: the command finishes, one way or the other.
    for (int step = 0; step < 120 && !command->has_value(); ++step) {
        world.clock.advance(0.5);
        world.settle();
    }
    promise(command->has_value(), "a command ends whatever the monitor sent");
    checkReadings(store);

    // A monitor still linked answers the next command properly.
    if (store.isConnected(monitor.id)) {
        monitor.answer = SimulatedPM5::Answer::Acknowledge;
        monitor.workoutState = 0;
        auto next = std::make_shared<std::optional<Result<void>>>();
        [](QCoro::Task<Result<void>> task, std::shared_ptr<std::optional<Result<void>>> out) -> QCoro::Task<void> {
            *out = co_await std::move(task);
        }(store.resetWorkout(monitor.id), next);
        for (int step = 0; step < 120 && !next->has_value(); ++step) {
            monitor.sendGeneralStatus();
            world.clock.advance(0.5);
            world.settle();
        }
        promise(next->has_value(), "a later command ends");
    }
}
