#include "model/workout.h"
#include "pm5/pmprotocol.h"

// The CSAFE command lists that program a workout, one framed command per request.
namespace PMProtocol {

namespace {

// Identifiers of the PM-specific commands this system sends.
constexpr std::uint8_t kSetWorkoutType = 0x01;
constexpr std::uint8_t kSetWorkoutDuration = 0x03;
constexpr std::uint8_t kSetRestDuration = 0x04;
constexpr std::uint8_t kSetSplitDuration = 0x05;
constexpr std::uint8_t kSetScreenState = 0x13;
constexpr std::uint8_t kConfigureWorkout = 0x14;
constexpr std::uint8_t kSetIntervalType = 0x17;
constexpr std::uint8_t kSetIntervalCount = 0x18;

// Duration types: distance in metres, time in hundredths of a second.
constexpr std::uint8_t kDistance = 0x80;
constexpr std::uint8_t kTime = 0x00;

// A split is never longer than 500 m or 5 minutes; a shorter piece is one split.
constexpr std::int64_t kLongestSplitMetres = 500;
constexpr std::int64_t kLongestSplitSeconds = 300;

Request request(std::uint8_t identifier, std::span<const std::uint8_t> data)
{
    return {frame(command(identifier, data)), {identifier}};
}

Request single(std::uint8_t identifier, std::uint8_t value)
{
    const std::uint8_t data[] = {value};
    return request(identifier, data);
}

Bytes duration(std::uint8_t type, std::int64_t amount)
{
    const auto be = be32(amount);
    return {type, be[0], be[1], be[2], be[3]};
}

} // namespace

std::vector<Request> workoutRequests(const Workout &workout)
{
    if (!workout.isValid())
        return {};
    const bool metres = workout.unit == WorkUnit::metres;
    const std::uint8_t type = metres ? kDistance : kTime;
    const Bytes work = duration(type, metres ? workout.amount : workout.amount * 100);

    std::vector<Request> out;
    if (workout.repetitions == 1) {
        const Bytes split = metres ? duration(type, std::min(workout.amount, kLongestSplitMetres))
                                   : duration(type, std::min(workout.amount, kLongestSplitSeconds) * 100);
        out.push_back(single(kSetWorkoutType, metres ? 0x03 : 0x05));
        out.push_back(request(kSetWorkoutDuration, work));
        out.push_back(request(kSetSplitDuration, split));
        out.push_back(single(kConfigureWorkout, 0x01));
    } else {
        for (std::int64_t i = 0; i < workout.repetitions; ++i) {
            out.push_back(single(kSetIntervalCount, std::uint8_t(i)));
            if (i == 0)
                out.push_back(single(kSetWorkoutType, 0x08));
            out.push_back(single(kSetIntervalType, metres ? 0x01 : 0x00));
            out.push_back(request(kSetWorkoutDuration, work));
            // Rest in whole seconds, high byte first, also for distance intervals; none after the last.
            const std::int64_t rest = i + 1 == workout.repetitions ? 0 : workout.rest;
            const std::uint8_t restBytes[] = {std::uint8_t(rest >> 8), std::uint8_t(rest & 0xFF)};
            out.push_back(request(kSetRestDuration, restBytes));
            out.push_back(single(kConfigureWorkout, 0x01));
        }
    }
    const std::uint8_t prepare[] = {0x01, 0x01}; // workout screen, prepare to row
    out.push_back(request(kSetScreenState, prepare));
    return out;
}

Request terminateWorkout()
{
    const std::uint8_t terminate[] = {0x01, 0x02}; // workout screen, terminate the workout
    return request(kSetScreenState, terminate);
}

} // namespace PMProtocol
