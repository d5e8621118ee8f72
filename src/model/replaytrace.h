#pragma once

#include "model/replaypoint.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>
#include <string_view>

// A row's progress as a finished result keeps it. A club's history holds millions of points
// (100 results of 60 rowers over 20 minutes, a point a second), so a trace keeps them packed:
// every point at a fixed resolution, each as the change of its step from the step before, in a
// few characters of text. That text is the trace's whole state: the state file holds it as it
// is, a copy of a trace shares it, and the points are unpacked only when a result is opened.
//
// The packed text: for each point two whole numbers, the second difference of its time in
// hundredths of a second, then that of its distance in centimetres (the steps before the first
// point are 0). Each number is zig-zag coded (0, -1, 1, -2 … as 0, 1, 2, 3 …) and written in
// groups of 5 bits, lowest first, one character of the URL-safe base64 alphabet a group,
// 32 added to every character but the number's last. Nothing in it needs escaping in JSON.
class ReplayTrace
{
public:
    // Finer than a monitor reports (hundredths of a second, tenths of a metre) and than the
    // session clock samples (a tenth of a second).
    static constexpr double kUnitsPerSecond = 100;
    static constexpr double kUnitsPerMetre = 100;
    // The largest number of units a point holds, either way: 2^50, over 300,000 years or
    // 10^10 km. A larger value (only a hand-edited file has one) is held at it.
    static constexpr std::int64_t kLargestUnits = std::int64_t(1) << 50;

    ReplayTrace() = default; // no points

    // The points in their order at the trace's resolution. A point holding a number that is not
    // finite is left out: no file can hold it.
    explicit ReplayTrace(const QList<ReplayPoint> &points);

    // The trace packed as `text`; none when the text is not one this class writes.
    [[nodiscard]] static std::optional<ReplayTrace> fromPacked(std::string_view text);

    [[nodiscard]] QList<ReplayPoint> points() const; // unpacked, in their order
    [[nodiscard]] qsizetype size() const { return m_size; }
    [[nodiscard]] bool isEmpty() const { return m_size == 0; }
    [[nodiscard]] const QByteArray &packed() const { return m_packed; }

    void toJson(json::Writer &w) const;
    static ReplayTrace fromJson(const json::Value &v); // fails on a text that is no packed trace

    friend bool operator==(const ReplayTrace &a, const ReplayTrace &b)
    {
        return a.m_size == b.m_size && a.m_packed == b.m_packed;
    }

private:
    QByteArray m_packed;
    qsizetype m_size = 0;
};
