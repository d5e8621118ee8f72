#pragma once

// The metre window of the zoomable course view and the zoom mode that decides when it follows
// the leading boats.

#include "platform/json.h"

#include <QObject>

#include <optional>
#include <span>
#include <vector>

// A window over the course in metres, with the spacing of its tick marks. Built only from the
// boats' positions, so every window is at least 200 m wide with ticks at least 50 m apart.
class RaceZoomWindow
{
public:
    // Non-finite positions are ignored and negative ones count as 0. A finish line just beyond
    // the window (within one tick) widens it so the line is drawn; a distant finish does not.
    RaceZoomWindow(std::span<const double> metres, std::optional<double> finish);

    [[nodiscard]] double lower() const { return m_lower; }
    [[nodiscard]] double upper() const { return m_upper; }
    [[nodiscard]] double step() const { return m_step; }

    // Horizontal position of a distance, 0 at the left edge and 1 at the right, clamped.
    [[nodiscard]] double fraction(double metres) const;

    // lower, lower + step, … up to and including upper.
    [[nodiscard]] std::vector<double> ticks() const;

    friend bool operator==(const RaceZoomWindow &, const RaceZoomWindow &) = default;

private:
    double m_lower = 0;
    double m_upper = 200;
    double m_step = 50;
};

namespace RaceZoomEnums {
Q_NAMESPACE

enum class RaceZoomMode { fit, track, dynamic };

Q_ENUM_NS(RaceZoomMode)

} // namespace RaceZoomEnums

using RaceZoomMode = RaceZoomEnums::RaceZoomMode;

template<>
struct json::EnumTexts<RaceZoomMode>
{
    static constexpr std::pair<RaceZoomMode, std::string_view> items[] = {
        {RaceZoomMode::fit, "fit"},
        {RaceZoomMode::track, "track"},
        {RaceZoomMode::dynamic, "dynamic"},
    };
};

// Whether the course view follows the leaders `elapsed` seconds into the display's zoom cycle:
// `dynamic` shows the whole field for the first 10 s of every 40 s and the leaders otherwise.
[[nodiscard]] bool tracksLeaders(RaceZoomMode mode, double elapsed);
