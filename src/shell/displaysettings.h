#pragma once

#include "model/displaymodes.h"
#include "model/racezoom.h"
#include "platform/result.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

class Preferences;

// How the main window shows the race to the room: ten user defaults shared by every window and
// kept across launches. The application has one instance, so a change made in one window shows
// in all at once. Values read from the defaults are held to what the views accept: a value of
// the wrong type reads as the default, a text no mode has as the mode the views take it for,
// a number out of range is brought into it; the pickers then show nothing chosen. The stored
// value itself stays until the person picks another.
class DisplaySettings final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application has one set of display settings; a window's context hands it out.")

    Q_PROPERTY(int rowsPerPage READ rowsPerPage WRITE setRowsPerPage NOTIFY rowsPerPageChanged FINAL)
    Q_PROPERTY(bool workoutQueueVisible READ workoutQueueVisible WRITE setWorkoutQueueVisible NOTIFY workoutQueueVisibleChanged FINAL)
    Q_PROPERTY(DisplayModeEnums::BoatMeasurement boatMeasurement READ boatMeasurement WRITE setBoatMeasurement NOTIFY boatMeasurementChanged FINAL)
    Q_PROPERTY(RaceZoomEnums::RaceZoomMode zoomMode READ zoomMode WRITE setZoomMode NOTIFY zoomModeChanged FINAL)
    Q_PROPERTY(int zoomCount READ zoomCount WRITE setZoomCount NOTIFY zoomCountChanged FINAL)
    Q_PROPERTY(bool statBoardEnabled READ statBoardEnabled WRITE setStatBoardEnabled NOTIFY statBoardEnabledChanged FINAL)
    Q_PROPERTY(int statDwell READ statDwell WRITE setStatDwell NOTIFY statDwellChanged FINAL)
    Q_PROPERTY(double statsHeight READ statsHeight WRITE setStatsHeight NOTIFY statsHeightChanged FINAL)
    Q_PROPERTY(DisplayModeEnums::TeamDisplay teamDisplay READ teamDisplay WRITE setTeamDisplay NOTIFY teamDisplayChanged FINAL)
    Q_PROPERTY(bool autoHideControls READ autoHideControls WRITE setAutoHideControls NOTIFY autoHideControlsChanged FINAL)
    // What the popover's pickers show as chosen, as the number of the mode or the count: the
    // value above while the stored value is one the picker offers, else -1, none, while the views
    // go on using the value above.
    Q_PROPERTY(int boatMeasurementChoice READ boatMeasurementChoice NOTIFY boatMeasurementChanged FINAL)
    Q_PROPERTY(int zoomModeChoice READ zoomModeChoice NOTIFY zoomModeChanged FINAL)
    Q_PROPERTY(int zoomCountChoice READ zoomCountChoice NOTIFY zoomCountChanged FINAL)
    Q_PROPERTY(int teamDisplayChoice READ teamDisplayChoice NOTIFY teamDisplayChanged FINAL)
    // Why the last choice will not be kept across a restart; empty when it was kept.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL)

public:
    // Keys in the user defaults.
    static constexpr const char16_t *kRowsPerPageKey = u"liveRowsPerPage";
    static constexpr const char16_t *kWorkoutQueueVisibleKey = u"workoutQueueVisible";
    static constexpr const char16_t *kBoatMeasurementKey = u"boatMeasurement";
    static constexpr const char16_t *kZoomModeKey = u"raceZoomMode";
    static constexpr const char16_t *kZoomCountKey = u"raceZoomCount";
    static constexpr const char16_t *kStatBoardKey = u"raceStatBoard";
    static constexpr const char16_t *kStatDwellKey = u"raceStatDwell";
    static constexpr const char16_t *kStatsHeightKey = u"raceStatsHeight";
    static constexpr const char16_t *kTeamDisplayKey = u"liveTeamDisplay";
    static constexpr const char16_t *kAutoHideControlsKey = u"raceAutoHideControls";

    // Ranges the readers rely on.
    static constexpr int kMaxRowsPerPage = 30;  // 0 is automatic
    static constexpr int kMinZoomCount = 1;
    static constexpr int kMaxZoomCount = 10;
    static constexpr int kMinStatDwell = 1;     // seconds
    static constexpr int kMaxStatDwell = 3600;
    static constexpr double kMinStatsHeight = 230; // points
    static constexpr double kMaxStatsHeight = 420;

    explicit DisplaySettings(Preferences &preferences, QObject *parent = nullptr);

    [[nodiscard]] int rowsPerPage() const { return m_rowsPerPage; }
    [[nodiscard]] bool workoutQueueVisible() const { return m_workoutQueueVisible; }
    [[nodiscard]] BoatMeasurement boatMeasurement() const { return m_boatMeasurement.value; }
    [[nodiscard]] RaceZoomMode zoomMode() const { return m_zoomMode.value; }
    [[nodiscard]] int zoomCount() const { return m_zoomCount.value; }
    [[nodiscard]] bool statBoardEnabled() const { return m_statBoardEnabled; }
    [[nodiscard]] int statDwell() const { return m_statDwell; }
    [[nodiscard]] double statsHeight() const { return m_statsHeight; }
    [[nodiscard]] TeamDisplay teamDisplay() const { return m_teamDisplay.value; }
    [[nodiscard]] bool autoHideControls() const { return m_autoHideControls; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] int boatMeasurementChoice() const;
    [[nodiscard]] int zoomModeChoice() const;
    [[nodiscard]] int zoomCountChoice() const;
    [[nodiscard]] int teamDisplayChoice() const;

    // A stored setting as the views use it, and as its picker shows it: a stored value the
    // picker does not offer has a value all the same, but is no choice.
    template<class T>
    struct Setting
    {
        T value;
        std::optional<T> choice;
        friend bool operator==(const Setting &, const Setting &) = default;
    };

    // Each writes the user default under its key, then publishes the value as read back.
    void setRowsPerPage(int rows);
    void setWorkoutQueueVisible(bool visible);
    void setBoatMeasurement(BoatMeasurement measurement);
    void setZoomMode(RaceZoomMode mode);
    void setZoomCount(int count);
    void setStatBoardEnabled(bool enabled);
    void setStatDwell(int seconds);
    void setStatsHeight(double points);
    void setTeamDisplay(TeamDisplay display);
    void setAutoHideControls(bool autoHide);

    // Reads every value again from the defaults, as after another program changed them.
    void reload();

Q_SIGNALS:
    void rowsPerPageChanged();
    void workoutQueueVisibleChanged();
    void boatMeasurementChanged();
    void zoomModeChanged();
    void zoomCountChanged();
    void statBoardEnabledChanged();
    void statDwellChanged();
    void statsHeightChanged();
    void teamDisplayChanged();
    void autoHideControlsChanged();
    void errorChanged();

private:
    void noteKept(const Result<void> &written);

    Preferences &m_preferences;
    QString m_error;
    int m_rowsPerPage = 0;
    bool m_workoutQueueVisible = true;
    Setting<BoatMeasurement> m_boatMeasurement{BoatMeasurement::metres, BoatMeasurement::metres};
    Setting<RaceZoomMode> m_zoomMode{RaceZoomMode::fit, RaceZoomMode::fit};
    Setting<int> m_zoomCount{3, 3};
    bool m_statBoardEnabled = false;
    int m_statDwell = 8;
    double m_statsHeight = 280;
    Setting<TeamDisplay> m_teamDisplay{TeamDisplay::grouped, TeamDisplay::grouped};
    bool m_autoHideControls = true;
};
