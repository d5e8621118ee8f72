#pragma once

#include <QAnimationDriver>

// Drives every Qt Quick animation of the thread on a clock of its own: while it lives, an
// animation moves only when frame() is called, by exactly the time given, so a test sees each
// frame of a slide where it would be drawn, whatever the speed of the machine.
class ManualAnimationDriver : public QAnimationDriver
{
public:
    static constexpr qint64 kFrameMs = 16; // a 60 Hz display, near enough

    ManualAnimationDriver() { install(); }
    ~ManualAnimationDriver() override { uninstall(); }
    ManualAnimationDriver(const ManualAnimationDriver &) = delete;
    ManualAnimationDriver &operator=(const ManualAnimationDriver &) = delete;

    // Moves the animations on by `ms` milliseconds.
    void frame(qint64 ms = kFrameMs)
    {
        m_elapsed += ms;
        advance();
    }

    // Counted from the moment the clock last started, as Qt's own clock counts: Qt adds it to the
    // time it took at that start, so a count kept from an earlier run would throw the first
    // animation after a still spell to its end in one frame.
    [[nodiscard]] qint64 elapsed() const override { return m_elapsed - m_startedAt; }

protected:
    void start() override
    {
        m_startedAt = m_elapsed;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
    qint64 m_startedAt = 0; // m_elapsed when the clock last started
};
