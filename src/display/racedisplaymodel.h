#pragma once

// The live race display of one window: the lane list with its order, places and texts, its
// drops and row commands, and the course view's zoom switch. One update reads the stores once,
// changes only the rows and values that moved, and writes the parts the other views read: the
// rows' sizes, the ruler with the leader, the statistics board and the course board.

#include "shell/windowmodel.h"
#include "display/laneorder.h"
#include "display/lanerows.h"
#include "display/racedisplayparts.h"
#include "display/rowmenu.h"
#include "display/rowsteps.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimer>
#include <QtQml/qqml.h>


class RaceDisplayModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(LaneListModel *lanes READ lanes CONSTANT FINAL)
    // The parts the other views read.
    Q_PROPERTY(RaceSizing *sizing READ sizing CONSTANT FINAL)
    Q_PROPERTY(RaceRuler *ruler READ ruler CONSTANT FINAL)
    Q_PROPERTY(RaceStatsBoard *statsBoard READ statsBoard CONSTANT FINAL)
    Q_PROPERTY(RaceCourseBoard *course READ course CONSTANT FINAL)

    // The view button's label.
    Q_PROPERTY(QString viewButtonLabel READ viewButtonLabel NOTIFY viewButtonLabelChanged FINAL)
    Q_PROPERTY(bool zoomEnabled READ zoomEnabled NOTIFY zoomEnabledChanged FINAL)
    // The last update put the top-level rows in a new order (a lead changed, a drop landed, a
    // row came or went): the rows slide to their new places rather than jump.
    Q_PROPERTY(bool orderMoved READ orderMoved NOTIFY orderMovedChanged FINAL)
    Q_PROPERTY(bool hasRaceDistance READ hasRaceDistance NOTIFY hasRaceDistanceChanged FINAL)

    // Lane list texts and drag state.
    Q_PROPERTY(QString signalHelp READ signalHelp NOTIFY signalHelpChanged FINAL)
    Q_PROPERTY(QString insertionTarget READ insertionTarget NOTIFY insertionTargetChanged FINAL) // "" none

public:
    explicit RaceDisplayModel(QObject *parent = nullptr);
    ~RaceDisplayModel() override;

    // Reads the stores now and updates every list and value; the stores' signals schedule one of
    // these for the next turn of the event loop, so a clock tick that moves many values costs one.
    void refresh() override;
    // Shows a race view as it stands: what refresh() does after reading the stores.
    void show(const RaceView &view);

    [[nodiscard]] LaneListModel *lanes() { return &m_lanes; }
    [[nodiscard]] RaceSizing *sizing() const { return m_sizing; }
    [[nodiscard]] RaceRuler *ruler() const { return m_ruler; }
    [[nodiscard]] RaceStatsBoard *statsBoard() const { return m_statsBoard; }
    [[nodiscard]] RaceCourseBoard *course() const { return m_course; }

    [[nodiscard]] QString viewButtonLabel() const;
    [[nodiscard]] bool zoomEnabled() const { return m_zoomEnabled; }
    [[nodiscard]] bool orderMoved() const { return m_orderMoved; }
    [[nodiscard]] bool hasRaceDistance() const { return m_hasRaceDistance; }
    [[nodiscard]] QString signalHelp() const { return m_view.signalHelp; }
    [[nodiscard]] QString insertionTarget() const;

    // Drops of the lane list. Each answers whether it took the drop, which the drag needs at once;
    // an accepted drop freezes the order on screen, switches "Order by performance" off and saves.
    // Each takes a row identifier only: ergs dragged as a list of ids (from the names-and-teams
    // sheet) are refused. `before` empty: the end of the list.
    Q_INVOKABLE bool dropBetween(const QString &text, const QString &before);
    Q_INVOKABLE bool dropOnto(const QString &text, const QString &targetRowId);
    Q_INVOKABLE bool dropOnMember(const QString &text, const QString &targetErgId);
    // The keyboard's reorder (Ctrl+Up or Ctrl+Down on a row's handle, or on a crew member's
    // name): the row one place up or down, taken as its drop onto the neighbour there would be.
    Q_INVOKABLE bool moveRowUp(const QString &rowId);
    Q_INVOKABLE bool moveRowDown(const QString &rowId);
    // The row's controls (menu items, name and crew buttons, "Make stroke seat"), each decided
    // afresh from the stores; false when the row cannot take it now.
    Q_INVOKABLE bool editName(const QString &rowId);         // the name button
    Q_INVOKABLE bool editNameFromMenu(const QString &rowId); // "Edit screen name…", "Edit pace boat…"
    Q_INVOKABLE bool editCrew(const QString &rowId);
    Q_INVOKABLE bool toggleConnection(const QString &rowId);
    Q_INVOKABLE bool toggleParticipation(const QString &rowId);
    Q_INVOKABLE bool joinOrLeavePiece(const QString &rowId);
    Q_INVOKABLE bool makeStrokeSeat(const QString &rowId);
    Q_INVOKABLE bool togglePace(const QString &rowId);
    Q_INVOKABLE bool removePace(const QString &rowId);
    // A drag entered or left the insertion zone with this key (a row id, or "end").
    Q_INVOKABLE void enterInsertionZone(const QString &key);
    Q_INVOKABLE void leaveInsertionZone(const QString &key);
    // The chevron of a crew's row in the grouped display.
    Q_INVOKABLE void toggleTeamCollapsed(const QString &crewId);
    // A row's name measured at its natural width; the widest sets the shared name column.
    Q_INVOKABLE void reportNameWidth(const QString &rowId, double width);

    // A colour as a scratched entry's row draws it: without saturation.
    Q_INVOKABLE QColor scratchedColor(const QColor &color) const { return withoutSaturation(color); }

Q_SIGNALS:
    void zoomEnabledChanged();
    void orderMovedChanged();
    void hasRaceDistanceChanged();
    void signalHelpChanged();
    void insertionTargetChanged();
    void viewButtonLabelChanged();

private:
    void followInputs(WindowContext &context) override;
    void scheduleRefresh();
    void applyDrop(const FrozenOrder &order);
    bool perform(const QString &rowId, RowCommand command);
    bool moveRow(const QString &rowId, RowStep step);
    void updateNameColumn();

    QTimer m_refreshTimer;

    RaceView m_view;
    RaceView m_shownInput; // the view show() last took, before it indexed it
    bool m_rowsShown = false; // the lane list holds the rows of m_view
    LaneListModel m_lanes;
    RaceSizing *m_sizing;         // a child
    RaceRuler *m_ruler;           // a child
    RaceStatsBoard *m_statsBoard; // a child
    RaceCourseBoard *m_course;    // a child

    bool m_zoomEnabled = false;
    QStringList m_topLevelIds;
    bool m_orderMoved = false;
    bool m_hasRaceDistance = false;
    QHash<QString, double> m_nameWidths; // by row id
};
