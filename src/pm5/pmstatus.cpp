#include "model/metrics.h"
#include "pm5/pmprotocol.h"

// The three status notifications. Every number is unsigned little-endian; bytes not read here
// carry nothing this system uses.
namespace PMProtocol {

std::optional<Metrics> status(QByteArrayView value, const Metrics &current, double now)
{
    if (value.size() < kStatusLength)
        return std::nullopt;
    const auto bytes = asBytes(value);
    Metrics reading = current;
    reading.elapsed = double(le(bytes, 0, 3)) / 100.0;  // hundredths of a second
    reading.distance = double(le(bytes, 3, 3)) / 10.0;  // tenths of a metre
    reading.workoutType = bytes[6];
    reading.intervalType = bytes[7];
    reading.workoutState = bytes[8];
    reading.durationType = bytes[17];
    // A time duration (type 0) comes in hundredths of a second; any other in the monitor's unit.
    const auto duration = double(le(bytes, 14, 3));
    reading.workoutDuration = reading.durationType == 0 ? duration / 100.0 : duration;
    reading.updatedAt = now;
    return reading;
}

std::optional<Metrics> additional(QByteArrayView value, const Metrics &current)
{
    if (value.size() < kAdditionalLength)
        return std::nullopt;
    const auto bytes = asBytes(value);
    Metrics reading = current;
    reading.strokeRate = bytes[5];
    // 0 and 255 both mean the monitor has no heart-rate reading.
    const std::uint8_t heart = bytes[6];
    reading.heartRate = heart == 0 || heart == 255 ? std::nullopt : std::optional<int>(heart);
    reading.pace = double(le(bytes, 7, 2)) / 100.0; // hundredths of a second per 500 m
    return reading;
}

std::optional<MonitorSummary> summary(QByteArrayView value, double now)
{
    if (value.size() < kSummaryLength)
        return std::nullopt;
    const auto bytes = asBytes(value);
    MonitorSummary result;
    result.seconds = double(le(bytes, 4, 3)) / 100.0;
    result.metres = double(le(bytes, 7, 3)) / 10.0;
    result.rate = bytes[10];
    result.pace = double(le(bytes, 18, 2)) / 10.0; // tenths here, unlike the additional status
    result.receivedAt = now;
    return result;
}

} // namespace PMProtocol
