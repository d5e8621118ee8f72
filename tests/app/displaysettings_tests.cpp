#include "shell/displaysettings.h"
#include "platform/preferences.h"

#include <QSignalSpy>
#include <QVariant>
#include <gtest/gtest.h>

#include <functional>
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
        // Members show only under "grouped" and crews go only under "rowers": the lanes lay
        // any other text out as "teams" does.
        {"layout unknown", DisplaySettings::kTeamDisplayKey, u"crews"_s, [](const DisplaySettings &s) { return int(s.teamDisplay()); }, int(TeamDisplay::teams)},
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

// A picker shows as chosen only a stored value it offers; a value this version does not know
// shows no choice, while the views go by what they take it for. No value, or one of another
// type, is the default, chosen.
TEST(DisplaySettings, APickerShowsNoChoiceForAStoredValueItDoesNotOffer)
{
    using Read = int (*)(const DisplaySettings &);
    const Read zoomMode = [](const DisplaySettings &s) { return s.zoomModeChoice(); };
    const Read layout = [](const DisplaySettings &s) { return s.teamDisplayChoice(); };
    const Read labels = [](const DisplaySettings &s) { return s.boatMeasurementChoice(); };
    const Read count = [](const DisplaySettings &s) { return s.zoomCountChoice(); };
    struct Case
    {
        const char *name;
        const char16_t *key;
        QVariant stored; // invalid: nothing stored
        Read choice;
        int expected;
    } const cases[] = {
        {"zoom absent", DisplaySettings::kZoomModeKey, {}, zoomMode, int(RaceZoomMode::fit)},
        {"zoom track", DisplaySettings::kZoomModeKey, u"track"_s, zoomMode, int(RaceZoomMode::track)},
        {"zoom unknown", DisplaySettings::kZoomModeKey, u"orbit"_s, zoomMode, -1},
        {"zoom in capitals", DisplaySettings::kZoomModeKey, u"Fit"_s, zoomMode, -1},
        {"zoom as a number", DisplaySettings::kZoomModeKey, 2, zoomMode, int(RaceZoomMode::fit)},
        {"layout absent", DisplaySettings::kTeamDisplayKey, {}, layout, int(TeamDisplay::grouped)},
        {"layout rowers", DisplaySettings::kTeamDisplayKey, u"rowers"_s, layout, int(TeamDisplay::rowers)},
        {"layout teams", DisplaySettings::kTeamDisplayKey, u"teams"_s, layout, int(TeamDisplay::teams)},
        {"layout unknown", DisplaySettings::kTeamDisplayKey, u"crews"_s, layout, -1},
        {"layout empty", DisplaySettings::kTeamDisplayKey, u""_s, layout, -1},
        {"layout as a bool", DisplaySettings::kTeamDisplayKey, true, layout, int(TeamDisplay::grouped)},
        {"labels time", DisplaySettings::kBoatMeasurementKey, u"time"_s, labels, int(BoatMeasurement::time)},
        {"labels unknown", DisplaySettings::kBoatMeasurementKey, u"feet"_s, labels, -1},
        {"count absent", DisplaySettings::kZoomCountKey, {}, count, 3},
        {"count 1", DisplaySettings::kZoomCountKey, 1, count, 1},
        {"count 10", DisplaySettings::kZoomCountKey, 10, count, 10},
        {"count 0", DisplaySettings::kZoomCountKey, 0, count, -1},
        {"count 25", DisplaySettings::kZoomCountKey, 25, count, -1},
        {"count as text", DisplaySettings::kZoomCountKey, u"4"_s, count, 3},
        {"count with a fraction", DisplaySettings::kZoomCountKey, 4.5, count, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPreferences preferences;
        if (c.stored.isValid())
            preferences.setRaw(QString::fromUtf16(c.key), c.stored);
        const DisplaySettings settings(preferences);
        EXPECT_EQ(c.choice(settings), c.expected);
    }
}

// Picking a mode while the stored one is unknown chooses it, even where the views already went
// by that mode; reading the unknown value again takes the choice back.
TEST(DisplaySettings, PickingOverAnUnknownValueShowsTheChoice)
{
    MemoryPreferences preferences;
    preferences.setRaw(u"liveTeamDisplay"_s, u"crews"_s);
    preferences.setRaw(u"raceZoomCount"_s, 25);
    DisplaySettings settings(preferences);
    QSignalSpy layout(&settings, &DisplaySettings::teamDisplayChanged);
    QSignalSpy count(&settings, &DisplaySettings::zoomCountChanged);
    ASSERT_EQ(settings.teamDisplay(), TeamDisplay::teams);
    ASSERT_EQ(settings.zoomCount(), 10);

    settings.setTeamDisplay(TeamDisplay::teams);
    EXPECT_EQ(settings.teamDisplayChoice(), int(TeamDisplay::teams));
    EXPECT_EQ(layout.count(), 1);
    settings.setZoomCount(10);
    EXPECT_EQ(settings.zoomCountChoice(), 10);
    EXPECT_EQ(count.count(), 1);

    preferences.setRaw(u"liveTeamDisplay"_s, u"crews"_s);
    settings.reload();
    EXPECT_EQ(settings.teamDisplayChoice(), -1);
    EXPECT_EQ(settings.teamDisplay(), TeamDisplay::teams);
    EXPECT_EQ(layout.count(), 2);
}

// A mode is stored as the text earlier versions wrote; reading leaves an unknown text as stored,
// so a value a later version wrote survives this one.
TEST(DisplaySettings, AnUnknownModeTextStaysStored)
{
    MemoryPreferences preferences;
    EXPECT_TRUE(preferences.setString(u"raceZoomMode"_s, u"orbit"_s));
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

// A choice the user defaults do not take still shows on screen now; the settings say it will
// not be kept, and stop saying so once a later choice is kept. The stored value is untouched.
TEST(DisplaySettings, AChoiceThatIsNotKeptSaysSo)
{
    const QString reason = u"The settings file \u201C/tmp/prefs.json\u201D could not be written."_s;
    struct Case
    {
        const char *name;
        std::function<void(DisplaySettings &)> change;
        std::function<bool(const DisplaySettings &)> shown;
        const char16_t *key;
    } const cases[] = {
        {"course view", [](DisplaySettings &s) { s.setZoomMode(RaceZoomMode::track); },
         [](const DisplaySettings &s) { return s.zoomMode() == RaceZoomMode::track; }, DisplaySettings::kZoomModeKey},
        {"layout", [](DisplaySettings &s) { s.setTeamDisplay(TeamDisplay::rowers); },
         [](const DisplaySettings &s) { return s.teamDisplay() == TeamDisplay::rowers; }, DisplaySettings::kTeamDisplayKey},
        {"rows", [](DisplaySettings &s) { s.setRowsPerPage(12); },
         [](const DisplaySettings &s) { return s.rowsPerPage() == 12; }, DisplaySettings::kRowsPerPageKey},
        {"boats to track", [](DisplaySettings &s) { s.setZoomCount(5); },
         [](const DisplaySettings &s) { return s.zoomCount() == 5; }, DisplaySettings::kZoomCountKey},
        {"race stats", [](DisplaySettings &s) { s.setStatBoardEnabled(true); },
         [](const DisplaySettings &s) { return s.statBoardEnabled(); }, DisplaySettings::kStatBoardKey},
        {"board height", [](DisplaySettings &s) { s.setStatsHeight(300); },
         [](const DisplaySettings &s) { return s.statsHeight() == 300; }, DisplaySettings::kStatsHeightKey},
        {"boat labels", [](DisplaySettings &s) { s.setBoatMeasurement(BoatMeasurement::time); },
         [](const DisplaySettings &s) { return s.boatMeasurement() == BoatMeasurement::time; },
         DisplaySettings::kBoatMeasurementKey},
        {"queue", [](DisplaySettings &s) { s.setWorkoutQueueVisible(false); },
         [](const DisplaySettings &s) { return !s.workoutQueueVisible(); }, DisplaySettings::kWorkoutQueueVisibleKey},
        {"hide controls", [](DisplaySettings &s) { s.setAutoHideControls(false); },
         [](const DisplaySettings &s) { return !s.autoHideControls(); }, DisplaySettings::kAutoHideControlsKey},
        {"dwell", [](DisplaySettings &s) { s.setStatDwell(20); },
         [](const DisplaySettings &s) { return s.statDwell() == 20; }, DisplaySettings::kStatDwellKey},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPreferences preferences;
        DisplaySettings settings(preferences);
        QSignalSpy error(&settings, &DisplaySettings::errorChanged);
        preferences.setWriteFailure(reason);
        c.change(settings);
        EXPECT_TRUE(c.shown(settings)) << "the view does not follow the choice";
        EXPECT_EQ(settings.error(), u"This setting will be lost when the app quits. "_s + reason);
        EXPECT_EQ(error.count(), 1);
        EXPECT_FALSE(preferences.stringValue(QString::fromUtf16(c.key)) || preferences.intValue(QString::fromUtf16(c.key))
                     || preferences.boolValue(QString::fromUtf16(c.key)) || preferences.doubleValue(QString::fromUtf16(c.key)));
        EXPECT_FALSE(c.shown(DisplaySettings(preferences))) << "the next launch would show it";

        preferences.setWriteFailure(std::nullopt);
        c.change(settings);
        EXPECT_EQ(settings.error(), QString());
        EXPECT_EQ(error.count(), 2);
        EXPECT_TRUE(c.shown(DisplaySettings(preferences)));
    }
}
