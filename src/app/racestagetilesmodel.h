#pragma once

#include "app/racecontrolrules.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqml.h>

#include <functional>

// The six stage tiles of the race control panel, one row per stage in event order. The rows
// never move; a change of the store's state changes the roles of the rows it touches.
class RaceStageTilesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The race control panel's model makes its tiles.")

public:
    enum Role {
        StageRole = Qt::UserRole + 1, // the stage's index in event order
        NameRole,
        ActionTitleRole,              // empty: no action
        SymbolRole,
        HasActionRole,
        EnabledRole,
        CaptionRole,
        LookRole,                     // TileLook, as QML compares it with TileLooks.TileLook
        WarmRole,                     // the warm-up tile takes the orange accent
        AccessibleNameRole,
        CurrentRole,                  // the current stage's tile
    };

    struct Tile
    {
        EventStage stage = EventStage::preEvent;
        QString name{};
        std::optional<StageAction> action{};
        bool enabled = true;
        QString caption{};
        TileLook look = TileLook::other;
        QString accessibleName{};
        bool current = false;
        friend bool operator==(const Tile &, const Tile &) = default;
    };

    explicit RaceStageTilesModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<Tile> &tiles() const { return m_tiles; }
    // Recomputes every tile; rows whose tile changed report the roles that changed.
    void update(const RaceControlInputs &in, const std::function<QString(const QString &)> &wording);

private:
    QList<Tile> m_tiles;
};
