#pragma once

#include <QMap>

#include <functional>
#include <optional>

// Where a list's cards stand, each reported by its card in the list's own coordinates, and
// which card a dragging pointer is over: the one whose middle is nearest.
class CardFrames
{
public:
    void set(int index, double top, double height);
    void keepFirst(qsizetype count); // cards that left the list are no drop targets
    // The nearest card to `y`, leaving out those `skip` names; absent when none is reported.
    [[nodiscard]] std::optional<int> nearest(double y, const std::function<bool(int)> &skip = {}) const;

private:
    struct Frame
    {
        double top = 0;
        double height = 0;
    };
    QMap<int, Frame> m_frames;
};
