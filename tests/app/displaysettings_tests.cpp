#include "shell/displaysettings.h"
#include "platform/preferences.h"

#include <QSignalSpy>
#include <QVariant>
#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

TEST(DisplaySettings, AFreshInstallationShowsTheDefaults)
{
    MemoryPreferences preferences;
    const DisplaySettings settings(preferences);
    EXPECT_EQ(settings.rowsPerPage(), 0);
    EXPECT_TRUE(settings.workoutQueueVisible());
    EXPECT_EQ(settings.boatMeasurement(), BoatMeasurement::metres);
    EXPECT_EQ(settings.zoomMode(), RaceZoomMode::fit);
    EXPECT_EQ(settings.zoomCount(), 3);
    EXPECT_FALSE(settings.statBoardEnabled());
    EXPECT_EQ(settings.statDwell(), 8);
    EXPECT_EQ(settings.statsHeight(), 280);
    EXPECT_EQ(settings.teamDisplay(), TeamDisplay::grouped);
    EXPECT_TRUE(settings.autoHideControls());
}

TEST(DisplaySettings, StoredValuesAreReadUnderTheirKeys)
{
    struct Case
    {
        const char *name;
        const char16_t *key;
        QVariant stored;
        int (*read)(const DisplaySettings &);
        int expected;
    } const cases[] = {
        {"rows", DisplaySettings::kRowsPerPageKey, 12, [](const DisplaySettings &s) { return s.rowsPerPage(); }, 12},
        {"rows not offered by the picker", DisplaySettings::kRowsPerPageKey, 10, [](const DisplaySettings &s) { return s.rowsPerPage(); }, 10},
        {"rows below 0, as stored", DisplaySettings::kRowsPerPageKey, -4, [](const DisplaySettings &s) { return s.rowsPerPage(); }, -4},
        {"rows far above, as stored", DisplaySettings::kRowsPerPageKey, 5000, [](const DisplaySettings &s) { return s.rowsPerPage(); }, 5000},
        {"rows past an int", DisplaySettings::kRowsPerPageKey, qint64(1) << 40, [](const DisplaySettings &s) { return s.rowsPerPage(); }, std::numeric_limits<int>::max()},
        {"rows as text", DisplaySettings::kRowsPerPageKey, u"12"_s, [](const DisplaySettings &s) { return s.rowsPerPage(); }, 0},
        {"zoom count", DisplaySettings::kZoomCountKey, 7, [](const DisplaySettings &s) { return s.zoomCount(); }, 7},
        {"zoom count 0", DisplaySettings::kZoomCountKey, 0, [](const DisplaySettings &s) { return s.zoomCount(); }, 1},
        {"zoom count 11", DisplaySettings::kZoomCountKey, 11, [](const DisplaySettings &s) { return s.zoomCount(); }, 10},
        {"dwell 0", DisplaySettings::kStatDwellKey, 0, [](const DisplaySettings &s) { return s.statDwell(); }, 1},
        {"stats height low, as stored", DisplaySettings::kStatsHeightKey, 10.0, [](const DisplaySettings &s) { return int(s.statsHeight()); }, 10},
        {"stats height high, as stored", DisplaySettings::kStatsHeightKey, 9000.0, [](const DisplaySettings &s) { return int(s.statsHeight()); }, 9000},
        {"stats height not a number", DisplaySettings::kStatsHeightKey, std::numeric_limits<double>::quiet_NaN(), [](const DisplaySettings &s) { return int(s.statsHeight()); }, 280},
        {"stats height as bool", DisplaySettings::kStatsHeightKey, true, [](const DisplaySettings &s) { return int(s.statsHeight()); }, 280},
        {"auto-hide off", DisplaySettings::kAutoHideControlsKey, false, [](const DisplaySettings &s) { return int(s.autoHideControls()); }, 0},
        {"auto-hide as a number", DisplaySettings::kAutoHideControlsKey, 0, [](const DisplaySettings &s) { return int(s.autoHideControls()); }, 1},
        {"zoom fit", DisplaySettings::kZoomModeKey, u"fit"_s, [](const DisplaySettings &s) { return int(s.zoomMode()); }, int(RaceZoomMode::fit)},
        {"zoom track", DisplaySettings::kZoomModeKey, u"track"_s, [](const DisplaySettings &s) { return int(s.zoomMode()); }, int(RaceZoomMode::track)},
        {"zoom dynamic", DisplaySettings::kZoomModeKey, u"dynamic"_s, [](const DisplaySettings &s) { return int(s.zoomMode()); }, int(RaceZoomMode::dynamic)},
        {"zoom unknown", DisplaySettings::kZoomModeKey, u"orbit"_s, [](const DisplaySettings &s) { return int(s.zoomMode()); }, int(RaceZoomMode::fit)},
        {"zoom in capitals", DisplaySettings::kZoomModeKey, u"Track"_s, [](const DisplaySettings &s) { return int(s.zoomMode()); }, int(RaceZoomMode::fit)},
        {"zoom as a number", DisplaySettings::kZoomModeKey, 1, [](const DisplaySettings &s) { return int(s.zoomMode()); }, int(RaceZoomMode::fit)},
        {"teams", DisplaySettings::kTeamDisplayKey, u"teams"_s, [](const DisplaySettings &s) { return int(s.teamDisplay()); }, int(TeamDisplay::teams)},
        {"rowers", DisplaySettings::kTeamDisplayKey, u"rowers"_s, [](const DisplaySettings &s) { return int(s.teamDisplay()); }, int(TeamDisplay::rowers)},
        {"layout unknown", DisplaySettings::kTeamDisplayKey, u"crews"_s, [](const DisplaySettings &s) { return int(s.teamDisplay()); }, int(TeamDisplay::grouped)},
        {"boat labels in time", DisplaySettings::kBoatMeasurementKey, u"time"_s, [](const DisplaySettings &s) { return int(s.boatMeasurement()); }, int(BoatMeasurement::time)},
        {"boat labels unknown", DisplaySettings::kBoatMeasurementKey, u"feet"_s, [](const DisplaySettings &s) { return int(s.boatMeasurement()); }, int(BoatMeasurement::metres)},
    };
    for (const Case &c : cases) {
        MemoryPreferences preferences;
        preferences.setRaw(QString::fromUtf16(c.key), c.stored);
        const DisplaySettings settings(preferences);
        EXPECT_EQ(c.read(settings), c.expected) << c.name;
    }
}

// A mode is stored as the text earlier versions wrote; reading leaves an unknown text as stored,
// so a value a later version wrote survives this one.
TEST(DisplaySettings, AnUnknownModeTextStaysStored)
{
    MemoryPreferences preferences;
    preferences.setString(u"raceZoomMode"_s, u"orbit"_s);
    const DisplaySettings settings(preferences);
    EXPECT_EQ(settings.zoomMode(), RaceZoomMode::fit);
    EXPECT_EQ(preferences.stringValue(u"raceZoomMode"_s), u"orbit"_s);
}

TEST(DisplaySettings, AChangeIsWrittenUnderItsKeyAndPublishedOnce)
{
    MemoryPreferences preferences;
    DisplaySettings settings(preferences);
    QSignalSpy zoom(&settings, &DisplaySettings::zoomModeChanged);
    QSignalSpy height(&settings, &DisplaySettings::statsHeightChanged);

    settings.setZoomMode(RaceZoomMode::track);
    settings.setZoomMode(RaceZoomMode::track);
    EXPECT_EQ(zoom.count(), 1);
    EXPECT_EQ(preferences.stringValue(u"raceZoomMode"_s), u"track"_s);
    settings.setTeamDisplay(TeamDisplay::rowers);
    EXPECT_EQ(preferences.stringValue(u"liveTeamDisplay"_s), u"rowers"_s);
    settings.setBoatMeasurement(BoatMeasurement::time);
    EXPECT_EQ(preferences.stringValue(u"boatMeasurement"_s), u"time"_s);

    settings.setStatsHeight(1000);
    EXPECT_EQ(settings.statsHeight(), 420);
    EXPECT_EQ(preferences.doubleValue(u"raceStatsHeight"_s), 420);
    settings.setStatsHeight(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(settings.statsHeight(), 420);
    EXPECT_EQ(height.count(), 1);

    settings.setZoomCount(0);
    EXPECT_EQ(preferences.intValue(u"raceZoomCount"_s), 1);
    settings.setAutoHideControls(false);
    EXPECT_EQ(preferences.boolValue(u"raceAutoHideControls"_s), false);

    // A second settings object on the same defaults (the next launch) reads what was written.
    const DisplaySettings nextLaunch(preferences);
    EXPECT_EQ(nextLaunch.zoomMode(), RaceZoomMode::track);
    EXPECT_EQ(nextLaunch.teamDisplay(), TeamDisplay::rowers);
    EXPECT_EQ(nextLaunch.boatMeasurement(), BoatMeasurement::time);
    EXPECT_EQ(nextLaunch.zoomCount(), 1);
    EXPECT_FALSE(nextLaunch.autoHideControls());
}
