#pragma once

#include "control/racecontrolrules.h"
#include "session/rowlistmodel.h"

#include <QList>
#include <QtQml/qqml.h>

#include <functional>

// One stage tile of the race control panel.
struct StageTile
{
    int id = 0; // the stage's index in event order
    EventStage stage = EventStage::preEvent;
    QString name{};
    std::optional<StageAction> action{};
    bool enabled = true;
    QString caption{};
    TileLook look = TileLook::other;
    QString accessibleName{};
    bool current = false; // the current stage's tile
    friend bool operator==(const StageTile &, const StageTile &) = default;

    static QList<RowRole<StageTile>> roles();
};

// The six stage tiles of the race control panel, one row per stage in event order. The rows
// never move; a change of the store's state changes the roles of the rows it touches.
class RaceStageTilesModel : public RowListModel<StageTile>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The race control panel's model makes its tiles.")

public:
    explicit RaceStageTilesModel(QObject *parent = nullptr);

    // Recomputes every tile; rows whose tile changed report the roles that changed.
    void update(const RaceControlInputs &in, const std::function<QString(const QString &)> &wording);
};
