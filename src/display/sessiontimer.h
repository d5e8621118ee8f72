#pragma once

// The header's digital clock: which time it shows (the warm-up left, the start countdown, the
// piece's time, or the piece's limit before the start), its caption and its six digits.

#include "session/phase.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <cstdint>
#include <optional>

class WindowContext;
Q_MOC_INCLUDE("app/windowcontext.h")

struct TimerInputs
{
    bool warmupSelected = false;
    double warmupRemaining = 0;
    Phase phase = Phase::ready;
    int countdown = 0;
    std::optional<double> workoutTimeRemaining{}; // group workouts with a limit
    double elapsed = 0;
    bool raceReady = false;
    std::optional<std::int64_t> durationLimit{}; // of the configured workout
};

struct TimerFace
{
    std::optional<double> seconds{}; // none: the clock is inactive
    QString label{};                 // "TIMER", "START IN", "WARM-UP", "ELAPSED" or "REMAINING"
    QString digits{};                // six: hours, minutes, seconds
    bool warm = false;             // orange during a warm-up, cyan otherwise
    QString accessibleName{};        // "Timer inactive", or "REMAINING: 8:59"

    [[nodiscard]] bool active() const { return seconds.has_value(); }
    friend bool operator==(const TimerFace &, const TimerFace &) = default;
};

// A piece with a duration limit shows the time left under "REMAINING", a race as well as a group
// workout; without a limit the time rowed under "ELAPSED".
[[nodiscard]] TimerFace timerFace(const TimerInputs &in);

// The seven-segment mask of a digit character (bit 0 the top segment, bit 6 the middle one).
[[nodiscard]] int segmentMask(QChar digit);

class SessionTimerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(WindowContext *context READ context WRITE setContext NOTIFY contextChanged FINAL)
    Q_PROPERTY(bool active READ active NOTIFY faceChanged FINAL)
    Q_PROPERTY(QString label READ label NOTIFY faceChanged FINAL)
    Q_PROPERTY(QString digits READ digits NOTIFY faceChanged FINAL)
    Q_PROPERTY(QList<int> segmentMasks READ segmentMasks NOTIFY faceChanged FINAL) // one per digit
    Q_PROPERTY(bool warm READ warm NOTIFY faceChanged FINAL)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY faceChanged FINAL)

public:
    explicit SessionTimerModel(QObject *parent = nullptr);

    [[nodiscard]] WindowContext *context() const;
    void setContext(WindowContext *context);

    [[nodiscard]] const TimerFace &face() const { return m_face; }
    [[nodiscard]] bool active() const { return m_face.active(); }
    [[nodiscard]] QString label() const { return m_face.label; }
    [[nodiscard]] QString digits() const { return m_face.digits; }
    [[nodiscard]] QList<int> segmentMasks() const;
    [[nodiscard]] bool warm() const { return m_face.warm; }
    [[nodiscard]] QString accessibleName() const { return m_face.accessibleName; }

Q_SIGNALS:
    void contextChanged();
    void faceChanged();

private:
    void refresh();

    QPointer<WindowContext> m_context;
    QList<QMetaObject::Connection> m_inputs;
    TimerFace m_face;
};
