#include "model/replaytrace.h"

#include <array>
#include <cstdint>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::uint64_t kMore = 32; // on every character of a number but its last
constexpr std::uint64_t kGroupMask = 31;

// Each character's value in the alphabet, -1 for any other byte.
constexpr std::array<std::int8_t, 256> kDigits = [] {
    std::array<std::int8_t, 256> digits{};
    digits.fill(-1);
    for (int i = 0; i < 64; ++i)
        digits[std::size_t(static_cast<unsigned char>(kAlphabet[i]))] = std::int8_t(i);
    return digits;
}();

std::int64_t units(double value, double perUnit)
{
    const double scaled = value * perUnit;
    const double largest = double(ReplayTrace::kLargestUnits);
    if (!(scaled < largest))
        return ReplayTrace::kLargestUnits;
    if (!(scaled > -largest))
        return -ReplayTrace::kLargestUnits;
    return std::llround(scaled);
}

void put(std::string &out, std::int64_t value)
{
    std::uint64_t z = (std::uint64_t(value) << 1) ^ std::uint64_t(value >> 63);
    while (z > kGroupMask) {
        out.push_back(kAlphabet[kMore | (z & kGroupMask)]);
        z >>= 5;
    }
    out.push_back(kAlphabet[z]);
}

// The next number at `p`, before `end`; false for a malformed one: a byte outside the alphabet,
// a number cut off at the end, one past 64 bits or with a needless last group of 0.
bool take(const char *&p, const char *end, std::int64_t &value)
{
    std::uint64_t z = 0;
    for (unsigned shift = 0;; shift += 5) {
        if (p == end)
            return false;
        const int digit = kDigits[static_cast<unsigned char>(*p++)];
        if (digit < 0)
            return false;
        const std::uint64_t group = std::uint64_t(digit) & kGroupMask;
        if (shift > 60 || (shift == 60 && group > 15))
            return false;
        z |= group << shift;
        if ((std::uint64_t(digit) & kMore) == 0) {
            if (group == 0 && shift > 0)
                return false;
            break;
        }
    }
    value = std::int64_t(z >> 1) ^ -std::int64_t(z & 1);
    return true;
}

// One coordinate along the trace: its value and its last step, from their second differences.
struct Axis
{
    std::int64_t value = 0;
    std::int64_t step = 0;

    // False when the value leaves the trace's range (or its step twice that).
    bool advance(std::int64_t change)
    {
        std::int64_t step2 = 0;
        std::int64_t value2 = 0;
        if (__builtin_add_overflow(step, change, &step2) || step2 > 2 * ReplayTrace::kLargestUnits
            || step2 < -2 * ReplayTrace::kLargestUnits)
            return false;
        value2 = value + step2;
        if (value2 > ReplayTrace::kLargestUnits || value2 < -ReplayTrace::kLargestUnits)
            return false;
        step = step2;
        value = value2;
        return true;
    }

    // The second difference that brings the axis to `next`, taken.
    std::int64_t changeTo(std::int64_t next)
    {
        const std::int64_t step2 = next - value;
        const std::int64_t change = step2 - step;
        step = step2;
        value = next;
        return change;
    }
};

// Calls `point(secondsUnits, metresUnits)` for each point of `text`; false when the text is not
// a packed trace (the points before the fault have been given).
template<class Point>
bool unpack(std::string_view text, Point &&point)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    Axis seconds;
    Axis metres;
    while (p != end) {
        std::int64_t secondsChange = 0;
        std::int64_t metresChange = 0;
        if (!take(p, end, secondsChange) || !take(p, end, metresChange) || !seconds.advance(secondsChange)
            || !metres.advance(metresChange))
            return false;
        point(seconds.value, metres.value);
    }
    return true;
}

// The points of `text` as its characters alone count them (each number ends in the one character
// without kMore); none for a byte outside the alphabet, a number cut off at the end or a time
// without its distance. One pass over the bytes and no arithmetic on the numbers: a club's
// history holds millions of points, and reading it must not unpack them.
std::optional<qsizetype> countPoints(std::string_view text)
{
    std::size_t ends = 0;
    bool foreign = false;
    for (const char c : text) {
        const int digit = kDigits[static_cast<unsigned char>(c)];
        foreign |= digit < 0;
        ends += std::size_t(digit >= 0 && std::uint64_t(digit) < kMore);
    }
    const bool cutOff = !text.empty() && std::uint64_t(kDigits[static_cast<unsigned char>(text.back())]) >= kMore;
    if (foreign || cutOff || ends % 2 != 0)
        return std::nullopt;
    return qsizetype(ends / 2);
}

// The document traces read on this thread keep their texts in (ReplayTrace::SharedSource).
thread_local const ReplayTrace::SharedSource *t_sharedSource = nullptr;

} // namespace

ReplayTrace::SharedSource::SharedSource(const QByteArray &document, std::shared_ptr<const void> owner)
    : m_document(document)
    , m_owner(std::move(owner))
    , m_outer(t_sharedSource)
{
    t_sharedSource = this;
}

ReplayTrace::SharedSource::~SharedSource()
{
    t_sharedSource = m_outer;
}

ReplayTrace::ReplayTrace(const QList<ReplayPoint> &points)
{
    std::string text;
    // Two characters a number are usual for a trace taken once a second.
    text.reserve(std::size_t(points.size()) * 4);
    Axis seconds;
    Axis metres;
    for (const ReplayPoint &p : points) {
        if (!std::isfinite(p.seconds) || !std::isfinite(p.metres))
            continue;
        put(text, seconds.changeTo(units(p.seconds, kUnitsPerSecond)));
        put(text, metres.changeTo(units(p.metres, kUnitsPerMetre)));
        ++m_size;
    }
    m_storage = QByteArray(text.data(), qsizetype(text.size()));
    m_length = m_storage.size();
}

std::optional<ReplayTrace> ReplayTrace::fromPacked(std::string_view text)
{
    ReplayTrace trace;
    if (!unpack(text, [&](std::int64_t, std::int64_t) { ++trace.m_size; }))
        return std::nullopt;
    trace.m_storage = QByteArray(text.data(), qsizetype(text.size()));
    trace.m_length = trace.m_storage.size();
    return trace;
}

namespace {

// Appends the points of `text` to `out`; false at a fault (the points before it appended).
bool unpackInto(std::string_view text, QList<ReplayPoint> &out)
{
    // Dividing (not multiplying by a hundredth) gives the double nearest the decimal value, as
    // reading "12.34" from a file does.
    return unpack(text, [&](std::int64_t seconds, std::int64_t metres) {
        out.append({double(seconds) / ReplayTrace::kUnitsPerSecond, double(metres) / ReplayTrace::kUnitsPerMetre});
    });
}

} // namespace

Result<QList<ReplayPoint>> ReplayTrace::unpacked() const
{
    QList<ReplayPoint> out;
    out.reserve(m_size);
    if (!unpackInto(std::string_view(packed().data(), std::size_t(m_length)), out))
        return Failure{u"This result’s recorded trace is damaged, so it cannot be replayed."_s};
    return out;
}

QList<ReplayPoint> ReplayTrace::points() const
{
    QList<ReplayPoint> out;
    out.reserve(m_size);
    (void)unpackInto(std::string_view(packed().data(), std::size_t(m_length)), out);
    return out;
}

void ReplayTrace::toJson(json::Writer &w) const
{
    w.stringUtf8(std::string_view(packed().data(), std::size_t(m_length)));
}

ReplayTrace ReplayTrace::fromJson(const json::Value &v)
{
    const std::string_view text = v.toStringView();
    const SharedSource *source = t_sharedSource;
    const QByteArray *document = source ? &source->m_document : nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(text.data());
    const auto begin = document ? reinterpret_cast<std::uintptr_t>(document->constData()) : 0;
    const auto size = countPoints(text);
    if (!size)
        json::failType("a packed trace");
    ReplayTrace trace;
    trace.m_size = *size;
    if (document && at >= begin && at - begin + text.size() <= std::size_t(document->size())) {
        trace.m_storage = *document;
        trace.m_owner = source->m_owner;
        trace.m_offset = qsizetype(text.data() - document->constData());
    } else {
        trace.m_storage = QByteArray(text.data(), qsizetype(text.size()));
    }
    trace.m_length = qsizetype(text.size());
    return trace;
}
