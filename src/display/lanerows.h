#pragma once

// The rows of the lane list, one plain value each, in display order: a crew's row followed by
// its member rows when they are shown, single ergs and pace boats. Everything a row draws is
// here as display-ready text, number, flag or colour.

#include "display/courseboats.h"
#include "display/raceview.h"
#include "session/rowlistmodel.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

namespace LaneKinds {
Q_NAMESPACE
QML_ELEMENT // QML spells a value with the enum's name between: LaneKinds.LaneKind.member

enum class LaneKind {
    team,   // a crew's row, heading its group
    erg,    // a single erg at the top level
    member, // an erg row nested under its crew's row
    pace,   // a pace boat
};
Q_ENUM_NS(LaneKind)
} // namespace LaneKinds

using LaneKind = LaneKinds::LaneKind;

struct LaneRow
{
    QString id{};               // the row identifier, also the drag payload of a top-level row
    LaneKind kind = LaneKind::erg;
    QString groupId{};        // the top-level row this row belongs to (its own id at the top)
    bool lastInGroup = true;  // the group's tinted background ends under this row
    QString name{};
    QColor color{};             // row tint, lane, distance
    QColor handleColor{};       // the drag handle of a top-level row
    QString place{};            // "#1", or "—" for a row without a boat on the board
    bool placeLeads = false;  // the leader's place is yellow, the others secondary
    QString distance{};         // "1,234 m"
    QString distanceLeft{};     // "766 m left"; empty in a time piece
    double progress = 0;      // of the lane, 0…1
    bool compact = false;     // a member's smaller boat
    bool hasLane = true;      // a disabled pace boat has none
    QString description{};      // blank: no description line
    bool scratched = false;   // greyed with the "Scratched" capsule

    // Live figures (split and rate, a pace boat's line, a crew's score label) or the signal cell.
    QString figures{};
    bool showsSignal = false;
    QString signalText{};
    bool signalReceiving = false;
    QString signalAccessibleName{};

    // The crew button of an erg row in "rowers" display; empty name: no button.
    QString crewName{};
    QColor crewColor{};
    QString crewId{};

    // The stroke seat cell of an erg row, in a stroke-seat game.
    bool strokeSeatShown = false;
    bool isStrokeSeat = false;
    QString matchText{};        // "92.5% match", "Waiting for stroke match"…; empty: not shown
    bool makeSeatShown = false;
    bool makeSeatEnabled = false;
    QString makeSeatHelp{};

    // A crew's row.
    QString memberCount{};
    QString teamMatch{};        // empty: not shown
    QString teamState{};
    bool chevronShown = false;
    QString chevronSymbol{};
    QString chevronAccessibleName{};

    // The row menu; empty titles are items not shown.
    bool menuEnabled = true;
    QString connectTitle{};       // "Disconnect" or "Reconnect"
    QString participationTitle{}; // "Deactivate" or "Activate"
    QString pieceTitle{};         // "Leave piece" or "Join piece"
    QString paceToggleTitle{};    // "Disable" or "Enable"

    friend bool operator==(const LaneRow &, const LaneRow &) = default;

    static QList<RowRole<LaneRow>> roles();
    // The roles that readings, ranks and the clock change (the lane list's columns); a row built
    // again from the same fixed inputs (sameFixedRowInputs) differs from before in no other.
    static const QList<qsizetype> &liveRoles();
};

// The rows as the list shows them; `topLevelIds` and `standings` (the statistics board's boats,
// which number the places) as computed for the same view. With `earlier`, the rows shown for a
// view whose fixed inputs were the same as this one's: each row found there by id keeps its
// fixed part and has only its live part worked out again.
[[nodiscard]] QList<LaneRow> laneRows(const RaceView &v, const QStringList &topLevelIds,
                                      const QList<ZoomBoat> &standings, const QList<LaneRow> *earlier = nullptr);

// Whether two views agree on everything a row's fixed part reads: the run's phase and busy
// state, the roster, crews and pace boats, the workout, who is selected, entered and scratched,
// the team display and collapsed crews, and the palette. Readings, ranks, clocks, monitor
// links, and the wording of the session do not count: rows work their live part out afresh.
[[nodiscard]] bool sameFixedRowInputs(const RaceView &a, const RaceView &b);

// A scratched entry's colour: grey of the same luminance (Rec. 709 weights), the same opacity.
[[nodiscard]] QColor withoutSaturation(const QColor &color);

// "#1" for the first place (index 0).
[[nodiscard]] QString placeText(int index);

class LaneListModel : public RowListModel<LaneRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The race display hands out its lane list.")
public:
    using RowListModel::RowListModel;
};
