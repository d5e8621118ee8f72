#pragma once

#include "shell/windowmodel.h"
#include "session/phase.h"

#include <QList>
#include <QString>
#include <QtQml/qqml.h>

#include <cstdint>
#include <optional>

// What the session timer reads of the session store.
struct SessionTimerInputs
{
    bool warmupSelected = false;
    double warmupRemaining = 0;
    Phase phase = Phase::ready;
    int countdown = 0;
    bool isActive = false;
    std::optional<double> workoutTimeRemaining{}; // group workouts with a duration limit only
    double elapsed = 0;
    bool raceReady = false;
    std::optional<std::int64_t> durationLimit{}; // the workout's, seconds
};

// What the six-digit clock shows.
struct SessionTimerReading
{
    std::optional<double> seconds{}; // absent: the clock is inactive
    QString label{};
    int total = 0;       // the whole seconds the digits show, 0 … 359,999
    QString digits{};      // six characters, "HHMMSS"
    bool warm = false;   // the warm-up's orange accent, else cyan
    QString accessibleName{};

    [[nodiscard]] bool active() const { return seconds.has_value(); }
    // Equal when they look the same: the seconds move every tick, the digits once a second.
    [[nodiscard]] bool looksLike(const SessionTimerReading &other) const
    {
        return active() == other.active() && label == other.label && total == other.total && warm == other.warm;
    }
};

// The digital clock of the expanded header: warm-up time left, seconds to the start, time left or
// elapsed in the piece, or the piece's limit before the start, with a caption naming it.
class SessionTimerModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString label READ label NOTIFY readingChanged FINAL)
    Q_PROPERTY(bool active READ active NOTIFY readingChanged FINAL)
    Q_PROPERTY(bool warm READ warm NOTIFY readingChanged FINAL)
    Q_PROPERTY(QString digits READ digits NOTIFY readingChanged FINAL)
    // One seven-segment mask per digit, bit 0 the top segment and bit 6 the middle one.
    Q_PROPERTY(QList<int> masks READ masks NOTIFY readingChanged FINAL)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY readingChanged FINAL)

public:
    static constexpr int kMaxSeconds = 359'999; // 99:59:59

    explicit SessionTimerModel(QObject *parent = nullptr);

    [[nodiscard]] const SessionTimerReading &reading() const { return m_reading; }
    [[nodiscard]] QString label() const { return m_reading.label; }
    [[nodiscard]] bool active() const { return m_reading.active(); }
    [[nodiscard]] bool warm() const { return m_reading.warm; }
    [[nodiscard]] QString digits() const { return m_reading.digits; }
    [[nodiscard]] QList<int> masks() const;
    [[nodiscard]] QString accessibleName() const { return m_reading.accessibleName; }

    [[nodiscard]] static SessionTimerReading read(const SessionTimerInputs &in);
    [[nodiscard]] static int segmentMask(QChar digit);

Q_SIGNALS:
    void readingChanged();

private:
    void followInputs(WindowContext &context) override;
    void refresh() override;
    // What read() gives but its texts (digits and accessible name): enough to tell a change.
    [[nodiscard]] static SessionTimerReading glance(const SessionTimerInputs &in);
    static void spell(SessionTimerReading &reading); // the texts of a glance

    SessionTimerReading m_reading = read({});
};
