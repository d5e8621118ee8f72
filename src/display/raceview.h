#pragma once

// Everything the race display reads, taken from the window's stores, the display settings and
// the root view's state at one moment. The display's rules are plain functions of it, so they
// are tested from values alone, and a display update reads each store once.

#include "model/displaymodes.h"
#include "model/erg.h"
#include "model/livestats.h"
#include "model/metrics.h"
#include "model/paceerg.h"
#include "model/racezoom.h"
#include "model/results.h"
#include "model/workout.h"
#include "pm5/monitorreadings.h"
#include "session/phase.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class DisplaySettings;
class RootViewState;
class SessionStore;

struct RaceView
{
    // Run state.
    Phase phase = Phase::ready;
    bool busy = false;
    double elapsed = 0;      // seconds of the piece clock
    int countdown = 0;
    double totalGoal = 0;    // metres or seconds of the workout in effect
    Workout sessionWorkout{};

    // Setup.
    QList<Erg> available{};       // the roster of the current mode, in saved order
    QSet<QUuid> entryIds{};       // ids of the race's entries
    QSet<QUuid> selected{};
    QList<Crew> raceTeams{};
    QList<Crew> teams{};          // every saved crew, raced or not
    QList<PaceErg> paceErgs{};
    bool autoOrder = true;
    QStringList roomOrder{};
    QList<QUuid> teamOrder{};
    QList<QUuid> ergOrder{};
    QSet<QString> scratched{};    // entry keys scratched at the start

    // The run, per erg.
    QHash<QUuid, Metrics> current{};
    QHash<QUuid, BoatLiveStats> liveStats{};
    QHash<QUuid, double> metres{};           // race metres; absent counts as 0
    QHash<QUuid, double> progress{};         // share of the piece, 0…1
    QHash<QUuid, double> finishTimes{};      // seconds on the race clock
    QHash<QUuid, QString> consistencyLabels{}; // only in a stroke-seat game
    QSet<QUuid> hasConsistency{};            // ergs with a stroke match score
    QHash<QUuid, std::optional<double>> teamConsistency{};

    // Monitors.
    MonitorLinks connection{};
    MonitorMetreReadings metreReadings{};

    // Palette: crews and ergs by id; anything else takes the fallback.
    QHash<QUuid, QColor> colors{};
    QColor fallbackColor{};

    // The system's texts that a group workout words differently ("race" reads "workout").
    QString signalHelp = QStringLiteral("Live metres from the PM5. Warm-up metres do not count toward the race.");
    QString signalAccessibleSuffix = QStringLiteral(". Warm-up only; race distance remains zero.");
    QString resizeStatsLabel = QStringLiteral("Resize race stats");
    QString collapseStatsLabel = QStringLiteral("Collapse race stats");
    QString expandStatsLabel = QStringLiteral("Expand race stats");

    // Display settings.
    TeamDisplay teamDisplay = TeamDisplay::grouped;
    RaceZoomMode zoomMode = RaceZoomMode::fit;
    int zoomCount = 3;          // boats the course board shows, as stored
    int rowsPerPage = 0;
    bool statBoardEnabled = false;
    double statsHeight = 280;

    // Root view state.
    double zoomClock = 0;      // seconds since 2001
    double zoomCycleStart = 0;
    QSet<QUuid> collapsedTeams{};
    double boardHeight = 500;
    double nameColumnWidth = 140; // the widest name reported
    int statsPage = 0;

    // Each crew's members in roster order, when indexed: the rules ask for them many times in one
    // update. indexMembers() fills it from `available`; without it they are looked up each time.
    QHash<QUuid, QList<Erg>> membersByCrew{};
    bool membersIndexed = false;
    void indexMembers();

    // Every erg's and saved crew's rank, when indexed: the lane order, the rows, the board and
    // the places all compare them, and one update would otherwise work each out several times.
    // indexRanks() fills them from the rest of the view (members indexed first); a view changed
    // afterwards must be indexed again.
    // Rank and share are kept together: every reader of one reads the other, one lookup apart.
    struct Standing
    {
        PerformanceRank rank{};
        double progress = 0; // an erg's lane progress; a crew's share of the piece, as its row shows it

        friend bool operator==(const Standing &, const Standing &) = default;
    };
    QHash<QUuid, Standing> ergStandings{};
    QHash<QUuid, Standing> teamStandings{}; // every saved crew's
    bool ranksIndexed = false;
    void indexRanks();

    [[nodiscard]] bool isActive() const { return phase == Phase::countdown || phase == Phase::rowing; }
    // A piece counts down, rows, is paused or shows its results.
    [[nodiscard]] bool hasRaceDistance() const
    {
        return isActive() || phase == Phase::paused || phase == Phase::results;
    }
    // The clock pace boats are placed by.
    [[nodiscard]] double paceSeconds() const { return hasRaceDistance() ? elapsed : 0; }
    [[nodiscard]] bool metresPiece() const { return sessionWorkout.unit == WorkUnit::metres; }
    [[nodiscard]] QColor color(const std::optional<QUuid> &id) const;
    [[nodiscard]] QColor ergColor(const Erg &erg) const { return color(erg.teamId ? erg.teamId : erg.id); }
    [[nodiscard]] bool isConnected(const Erg &erg) const;
    [[nodiscard]] bool takesPart(const Erg &erg) const { return isActive() && entryIds.contains(erg.id); }
    [[nodiscard]] const Metrics &reading(const QUuid &id) const;

    // The stores and settings of one window, as they stand now.
    [[nodiscard]] static RaceView capture(const SessionStore &store, const DisplaySettings &settings,
                                          const RootViewState &state);

    friend bool operator==(const RaceView &, const RaceView &) = default;
};

// The system colours the display uses besides the palette.
namespace DisplayColors {
inline const QColor purple = QColor(0xc0, 0x8a, 0xfa); // pace boats
inline const QColor cyan = QColor(0x64, 0xd2, 0xff);   // the accent, and no leader yet
} // namespace DisplayColors

// "erg:", "team:" or "pace:" followed by the id's upper-case text.
[[nodiscard]] QString rowId(QStringView kind, const QUuid &id);
