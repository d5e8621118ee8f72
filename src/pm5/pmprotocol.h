#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct Metrics;
struct MonitorSummary;
struct Workout;

// The pure half of the PM5 link: the monitor's Bluetooth identifiers, the CSAFE byte format,
// the status notification layouts and the command lists that program a workout. Nothing here
// keeps state or touches Bluetooth, so every operation is safe from any thread.
namespace PMProtocol {

using Bytes = std::vector<std::uint8_t>;

// One command exchange with a monitor.
struct Request
{
    QByteArray data;  // one complete CSAFE frame, written to the monitor unchanged
    Bytes commandIds; // the identifiers the monitor's reply must echo, in order

    friend bool operator==(const Request &, const Request &) = default;
};

// Start and stop flags, the stuffing escape and the wrapper that carries PM-specific commands.
inline constexpr std::uint8_t kStartFlag = 0xF1;
inline constexpr std::uint8_t kStopFlag = 0xF2;
inline constexpr std::uint8_t kEscape = 0xF3;
inline constexpr std::uint8_t kWrapper = 0x76;

// Longest content and longest command data: the length byte cannot say more.
inline constexpr std::size_t kMaxContent = 255;

// "CE06" + the four hexadecimal digits + the common PM5 suffix; no case change, no validation.
[[nodiscard]] QString uuid(QStringView digits);

// Whether an advertising device is a PM5: by an advertised PM5 service (compared without
// regard to case), else by a name that reads "PM5", "PM5 …" or "PM5-…" once trimmed.
[[nodiscard]] bool isPM5Advertisement(const QStringList &names, const QStringList &services);

// [identifier, data count] followed by the data; the data holds at most 255 bytes.
[[nodiscard]] Bytes command(std::uint8_t identifier, std::span<const std::uint8_t> data);

// F1, the stuffed wrapper, length, content and checksum, then F2; at most 255 content bytes.
[[nodiscard]] QByteArray frame(std::span<const std::uint8_t> content);

// The unstuffed bytes between the flags without the checksum, or absent for anything that is
// not one valid frame.
[[nodiscard]] std::optional<Bytes> decode(QByteArrayView buffer);

// Whether the buffer is a valid reply (status bits 0x30 clear, wrapper 0x76, consistent length)
// that acknowledges exactly these commands, in this order.
[[nodiscard]] bool accepts(QByteArrayView buffer, std::span<const std::uint8_t> commands);

// The low 32 bits of the value, most significant byte first.
[[nodiscard]] std::array<std::uint8_t, 4> be32(std::int64_t value);

// The unsigned little-endian value of `count` bytes from `offset`. Callers keep the range
// inside the bytes; a range that leaves them reads only the bytes that exist, and at most
// eight bytes take part.
[[nodiscard]] std::int64_t le(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count);

// Shortest values the parsers read; anything shorter gives no result.
inline constexpr qsizetype kStatusLength = 19;
inline constexpr qsizetype kAdditionalLength = 17;
inline constexpr qsizetype kSummaryLength = 20;

// General status ("0031"): a copy of `current` with elapsed time, distance, the four monitor
// codes and the programmed duration replaced and `updatedAt` = now (seconds since 2001).
[[nodiscard]] std::optional<Metrics> status(QByteArrayView value, const Metrics &current, double now);

// Additional status ("0032"): a copy of `current` with stroke rate, heart rate and pace replaced.
[[nodiscard]] std::optional<Metrics> additional(QByteArrayView value, const Metrics &current);

// Workout summary ("0039"), received now (seconds since 2001).
[[nodiscard]] std::optional<MonitorSummary> summary(QByteArrayView value, double now);

// The requests that program the workout, in sending order; empty for a workout that is not
// valid. A single piece is five requests, intervals five per repetition plus two.
[[nodiscard]] std::vector<Request> workoutRequests(const Workout &workout);

// Set screen state "terminate workout": ends whatever the monitor is running.
[[nodiscard]] Request terminateWorkout();

// A byte buffer seen as unsigned bytes, for le() and hex().
[[nodiscard]] std::span<const std::uint8_t> asBytes(QByteArrayView buffer);

// Byte lists in log lines: two upper-case hexadecimal digits per byte, single spaces between.
[[nodiscard]] QString hex(std::span<const std::uint8_t> bytes);
[[nodiscard]] QString hex(const QByteArray &bytes);

} // namespace PMProtocol
