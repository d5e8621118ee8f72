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

    [[nodiscard]] qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};
