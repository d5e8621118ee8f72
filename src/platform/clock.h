#pragma once

#include <QObject>

#include <memory>

// A repeating or one-shot timer whose firing the owning clock decides: wall time in the
// application, explicit advances of a manual clock in tests.
class Timer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Timer() override;

    virtual void start(double intervalSeconds, bool repeating = true) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

Q_SIGNALS:
    void fired();
};

// The current time as seconds since 1 January 2001, 00:00 UTC: the number every JSON file of
// the system stores, and the time every store reads instead of asking the platform itself.
class Clock
{
public:
    virtual ~Clock();

    [[nodiscard]] virtual double now() const = 0;
    [[nodiscard]] virtual std::unique_ptr<Timer> createTimer() = 0;

    // Seconds between 1970-01-01 and 2001-01-01, both UTC.
    static constexpr double kUnixOffset = 978'307'200.0;
};

// Wall time and QTimer-backed timers; the clock the application runs on.
class SystemClock final : public Clock
{
public:
    [[nodiscard]] double now() const override;
    [[nodiscard]] std::unique_ptr<Timer> createTimer() override;
};
