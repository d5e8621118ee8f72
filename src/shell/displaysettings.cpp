#include "shell/displaysettings.h"

#include "model/rawvalue.h"
#include "platform/preferences.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString key(const char16_t *name)
{
    return QString::fromUtf16(name);
}

template<class T, class Signal>
void publish(DisplaySettings *settings, T &member, const T &value, Signal changed)
{
    if (member == value)
        return;
    member = value;
    Q_EMIT(settings->*changed)();
}

// A whole number in the defaults, brought into [low, high]; anything else reads as the default.
int readInt(const Preferences &preferences, const char16_t *name, int fallback, int low, int high)
{
    const auto value = preferences.intValue(key(name));
    if (!value)
        return fallback;
    return int(std::clamp<qint64>(*value, low, high));
}

// A whole number in the defaults as stored, only kept within what an int holds; anything else
// reads as the default.
int readWhole(const Preferences &preferences, const char16_t *name, int fallback)
{
    const auto value = preferences.intValue(key(name));
    if (!value)
        return fallback;
    return int(std::clamp<qint64>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A mode stored as its text; a text no mode has, or a value of another type, reads as the
// default. Nothing is written back, so a value from a later version survives this one.
template<class Mode>
Mode readMode(const Preferences &preferences, const char16_t *name, Mode fallback)
{
    const auto text = preferences.stringValue(key(name));
    if (!text)
        return fallback;
    return fromRawValue<Mode>(*text).value_or(fallback);
}

} // namespace

DisplaySettings::DisplaySettings(Preferences &preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences)
{
    reload();
}

void DisplaySettings::reload()
{
    const Preferences &p = m_preferences;
    // The lane sizing brings any count of rows within the rows there are.
    publish(this, m_rowsPerPage, readWhole(p, kRowsPerPageKey, 0), &DisplaySettings::rowsPerPageChanged);
    publish(this, m_workoutQueueVisible, p.boolValue(key(kWorkoutQueueVisibleKey)).value_or(true),
            &DisplaySettings::workoutQueueVisibleChanged);
    publish(this, m_boatMeasurement, readMode(p, kBoatMeasurementKey, BoatMeasurement::metres),
            &DisplaySettings::boatMeasurementChanged);
    publish(this, m_zoomMode, readMode(p, kZoomModeKey, RaceZoomMode::fit), &DisplaySettings::zoomModeChanged);
    publish(this, m_zoomCount, readInt(p, kZoomCountKey, 3, kMinZoomCount, kMaxZoomCount),
            &DisplaySettings::zoomCountChanged);
    publish(this, m_statBoardEnabled, p.boolValue(key(kStatBoardKey)).value_or(false),
            &DisplaySettings::statBoardEnabledChanged);
    publish(this, m_statDwell, readInt(p, kStatDwellKey, 8, kMinStatDwell, kMaxStatDwell),
            &DisplaySettings::statDwellChanged);
    // As stored: the board caps the height at its share of the window and never raises it.
    publish(this, m_statsHeight, p.doubleValue(key(kStatsHeightKey)).value_or(280),
            &DisplaySettings::statsHeightChanged);
    publish(this, m_teamDisplay, readMode(p, kTeamDisplayKey, TeamDisplay::grouped),
            &DisplaySettings::teamDisplayChanged);
    publish(this, m_autoHideControls, p.boolValue(key(kAutoHideControlsKey)).value_or(true),
            &DisplaySettings::autoHideControlsChanged);
}

void DisplaySettings::setRowsPerPage(int rows)
{
    rows = std::clamp(rows, 0, kMaxRowsPerPage);
    m_preferences.setInt(key(kRowsPerPageKey), rows);
    publish(this, m_rowsPerPage, rows, &DisplaySettings::rowsPerPageChanged);
}

void DisplaySettings::setWorkoutQueueVisible(bool visible)
{
    m_preferences.setBool(key(kWorkoutQueueVisibleKey), visible);
    publish(this, m_workoutQueueVisible, visible, &DisplaySettings::workoutQueueVisibleChanged);
}

void DisplaySettings::setBoatMeasurement(BoatMeasurement measurement)
{
    m_preferences.setString(key(kBoatMeasurementKey), rawValue(measurement));
    publish(this, m_boatMeasurement, measurement, &DisplaySettings::boatMeasurementChanged);
}

void DisplaySettings::setZoomMode(RaceZoomMode mode)
{
    m_preferences.setString(key(kZoomModeKey), rawValue(mode));
    publish(this, m_zoomMode, mode, &DisplaySettings::zoomModeChanged);
}

void DisplaySettings::setZoomCount(int count)
{
    count = std::clamp(count, kMinZoomCount, kMaxZoomCount);
    m_preferences.setInt(key(kZoomCountKey), count);
    publish(this, m_zoomCount, count, &DisplaySettings::zoomCountChanged);
}

void DisplaySettings::setStatBoardEnabled(bool enabled)
{
    m_preferences.setBool(key(kStatBoardKey), enabled);
    publish(this, m_statBoardEnabled, enabled, &DisplaySettings::statBoardEnabledChanged);
}

void DisplaySettings::setStatDwell(int seconds)
{
    seconds = std::clamp(seconds, kMinStatDwell, kMaxStatDwell);
    m_preferences.setInt(key(kStatDwellKey), seconds);
    publish(this, m_statDwell, seconds, &DisplaySettings::statDwellChanged);
}

void DisplaySettings::setStatsHeight(double points)
{
    if (!std::isfinite(points))
        return;
    points = std::clamp(points, kMinStatsHeight, kMaxStatsHeight);
    m_preferences.setDouble(key(kStatsHeightKey), points);
    publish(this, m_statsHeight, points, &DisplaySettings::statsHeightChanged);
}

void DisplaySettings::setTeamDisplay(TeamDisplay display)
{
    m_preferences.setString(key(kTeamDisplayKey), rawValue(display));
    publish(this, m_teamDisplay, display, &DisplaySettings::teamDisplayChanged);
}

void DisplaySettings::setAutoHideControls(bool autoHide)
{
    m_preferences.setBool(key(kAutoHideControlsKey), autoHide);
    publish(this, m_autoHideControls, autoHide, &DisplaySettings::autoHideControlsChanged);
}
