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

// A mode stored as its text. No value, or a value of another type, is the default, chosen. A
// text no mode has, as a later version may write, is no choice at all: the views go by
// `unknown`, and the picker shows no mode chosen. Nothing is written back, so a value from a
// later version survives this one.
template<class Mode>
DisplaySettings::Setting<Mode> readMode(const Preferences &preferences, const char16_t *name, Mode fallback,
                                        Mode unknown)
{
    const auto text = preferences.stringValue(key(name));
    if (!text)
        return {fallback, fallback};
    if (const auto mode = fromRawValue<Mode>(*text))
        return {*mode, *mode};
    return {unknown, std::nullopt};
}

// The picker offers the counts low to high; a count outside them is brought into them for the
// course board and is no choice. Anything else is the default, chosen.
DisplaySettings::Setting<int> readCount(const Preferences &preferences, const char16_t *name, int fallback,
                                        int low, int high)
{
    const auto value = preferences.intValue(key(name));
    if (!value)
        return {fallback, fallback};
    const int count = int(std::clamp<qint64>(*value, low, high));
    return {count, count == *value ? std::optional<int>(count) : std::nullopt};
}

template<class T>
int choiceIndex(const DisplaySettings::Setting<T> &setting)
{
    return setting.choice ? int(*setting.choice) : -1;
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
    publish(this, m_boatMeasurement, readMode(p, kBoatMeasurementKey, BoatMeasurement::metres, BoatMeasurement::metres),
            &DisplaySettings::boatMeasurementChanged);
    // The course board takes any other text for "fit".
    publish(this, m_zoomMode, readMode(p, kZoomModeKey, RaceZoomMode::fit, RaceZoomMode::fit),
            &DisplaySettings::zoomModeChanged);
    publish(this, m_zoomCount, readCount(p, kZoomCountKey, 3, kMinZoomCount, kMaxZoomCount),
            &DisplaySettings::zoomCountChanged);
    publish(this, m_statBoardEnabled, p.boolValue(key(kStatBoardKey)).value_or(false),
            &DisplaySettings::statBoardEnabledChanged);
    publish(this, m_statDwell, readInt(p, kStatDwellKey, 8, kMinStatDwell, kMaxStatDwell),
            &DisplaySettings::statDwellChanged);
    // As stored: the board caps the height at its share of the window and never raises it.
    publish(this, m_statsHeight, p.doubleValue(key(kStatsHeightKey)).value_or(280),
            &DisplaySettings::statsHeightChanged);
    // The lane list shows members only for "grouped" and hides crews only for "rowers": any
    // other text lays the lanes out as "teams" does.
    publish(this, m_teamDisplay, readMode(p, kTeamDisplayKey, TeamDisplay::grouped, TeamDisplay::teams),
            &DisplaySettings::teamDisplayChanged);
    publish(this, m_autoHideControls, p.boolValue(key(kAutoHideControlsKey)).value_or(true),
            &DisplaySettings::autoHideControlsChanged);
}

int DisplaySettings::boatMeasurementChoice() const
{
    return choiceIndex(m_boatMeasurement);
}

int DisplaySettings::zoomModeChoice() const
{
    return choiceIndex(m_zoomMode);
}

int DisplaySettings::zoomCountChoice() const
{
    return choiceIndex(m_zoomCount);
}

int DisplaySettings::teamDisplayChoice() const
{
    return choiceIndex(m_teamDisplay);
}

void DisplaySettings::noteKept(const Result<void> &written)
{
    // The view follows the choice now either way; the sentence says it will not be there after
    // a restart, and goes once a later choice is kept.
    const QString error = written ? QString() : kSettingNotKept + written.error();
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void DisplaySettings::setRowsPerPage(int rows)
{
    rows = std::clamp(rows, 0, kMaxRowsPerPage);
    noteKept(m_preferences.setInt(key(kRowsPerPageKey), rows));
    publish(this, m_rowsPerPage, rows, &DisplaySettings::rowsPerPageChanged);
}

void DisplaySettings::setWorkoutQueueVisible(bool visible)
{
    noteKept(m_preferences.setBool(key(kWorkoutQueueVisibleKey), visible));
    publish(this, m_workoutQueueVisible, visible, &DisplaySettings::workoutQueueVisibleChanged);
}

void DisplaySettings::setBoatMeasurement(BoatMeasurement measurement)
{
    noteKept(m_preferences.setString(key(kBoatMeasurementKey), rawValue(measurement)));
    publish(this, m_boatMeasurement, Setting<BoatMeasurement>{measurement, measurement},
            &DisplaySettings::boatMeasurementChanged);
}

void DisplaySettings::setZoomMode(RaceZoomMode mode)
{
    noteKept(m_preferences.setString(key(kZoomModeKey), rawValue(mode)));
    publish(this, m_zoomMode, Setting<RaceZoomMode>{mode, mode}, &DisplaySettings::zoomModeChanged);
}

void DisplaySettings::setZoomCount(int count)
{
    count = std::clamp(count, kMinZoomCount, kMaxZoomCount);
    noteKept(m_preferences.setInt(key(kZoomCountKey), count));
    publish(this, m_zoomCount, Setting<int>{count, count}, &DisplaySettings::zoomCountChanged);
}

void DisplaySettings::setStatBoardEnabled(bool enabled)
{
    noteKept(m_preferences.setBool(key(kStatBoardKey), enabled));
    publish(this, m_statBoardEnabled, enabled, &DisplaySettings::statBoardEnabledChanged);
}

void DisplaySettings::setStatDwell(int seconds)
{
    seconds = std::clamp(seconds, kMinStatDwell, kMaxStatDwell);
    noteKept(m_preferences.setInt(key(kStatDwellKey), seconds));
    publish(this, m_statDwell, seconds, &DisplaySettings::statDwellChanged);
}

void DisplaySettings::setStatsHeight(double points)
{
    if (!std::isfinite(points))
        return;
    points = std::clamp(points, kMinStatsHeight, kMaxStatsHeight);
    noteKept(m_preferences.setDouble(key(kStatsHeightKey), points));
    publish(this, m_statsHeight, points, &DisplaySettings::statsHeightChanged);
}

void DisplaySettings::setTeamDisplay(TeamDisplay display)
{
    noteKept(m_preferences.setString(key(kTeamDisplayKey), rawValue(display)));
    publish(this, m_teamDisplay, Setting<TeamDisplay>{display, display}, &DisplaySettings::teamDisplayChanged);
}

void DisplaySettings::setAutoHideControls(bool autoHide)
{
    noteKept(m_preferences.setBool(key(kAutoHideControlsKey), autoHide));
    publish(this, m_autoHideControls, autoHide, &DisplaySettings::autoHideControlsChanged);
}
