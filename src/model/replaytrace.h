#pragma once

#include "model/replaypoint.h"
#include "platform/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

// A row's progress as a finished result keeps it. A club's history holds millions of points
// (100 results of 60 rowers over 20 minutes, a point a second), so a trace keeps them packed:
// every point at a fixed resolution, each as the change of its step from the step before, in a
// few characters of text. That text is the trace's whole state: the state file holds it as it
// is, a copy of a trace shares it, and the points are unpacked only when a result is opened.
// Reading a state file checks a trace only as far as its characters tell (every one in the
// alphabet, whole numbers in pairs, which gives the count of points); what only unpacking finds
// (a number past 64 bits, a needless group, a point out of range) makes unpacked() fail for that
// trace alone, so one damaged trace never costs the file's other results.
// Traces read from a state file keep their text where the file's bytes hold it (SharedSource):
// a club's history opens without a copy of its traces.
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

    // The points unpacked in their order, or why the text cannot give them (a trace read from a
    // file and found damaged only now).
    [[nodiscard]] Result<QList<ReplayPoint>> unpacked() const;
    [[nodiscard]] QList<ReplayPoint> points() const; // unpacked, in their order; for a damaged trace those before the fault
    [[nodiscard]] qsizetype size() const { return m_size; }
    [[nodiscard]] bool isEmpty() const { return m_size == 0; }
    [[nodiscard]] QByteArrayView packed() const { return {m_storage.constData() + m_offset, m_length}; }

    void toJson(json::Writer &w) const;
    // Fails on a text whose characters show it is no packed trace; the rest is checked when it
    // is unpacked. Inside a SharedSource, a text that lies in its document is kept where it lies.
    static ReplayTrace fromJson(const json::Value &v);

    // While one lives, the traces this thread reads from `document` keep their text inside it
    // (sharing its bytes, which stay alive as long as any such trace) instead of a copy each.
    // `document` is the buffer being decoded; it is never written. Bytes that are not its own
    // (a mapped file's) are kept by `owner`, which each such trace then holds.
    class SharedSource
    {
    public:
        explicit SharedSource(const QByteArray &document, std::shared_ptr<const void> owner = nullptr);
        ~SharedSource();
        SharedSource(const SharedSource &) = delete;
        SharedSource &operator=(const SharedSource &) = delete;

    private:
        friend class ReplayTrace;
        QByteArray m_document;
        std::shared_ptr<const void> m_owner;
        const SharedSource *m_outer;
    };

    friend bool operator==(const ReplayTrace &a, const ReplayTrace &b)
    {
        return a.m_size == b.m_size && a.packed() == b.packed();
    }

private:
    QByteArray m_storage; // the packed text, or a document that holds it at m_offset
    std::shared_ptr<const void> m_owner; // keeps m_storage's bytes where they are not its own
    qsizetype m_offset = 0;
    qsizetype m_length = 0;
    qsizetype m_size = 0;
};
