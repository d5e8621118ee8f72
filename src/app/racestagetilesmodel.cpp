#include "app/racestagetilesmodel.h"

#include "model/rawvalue.h"

RaceStageTilesModel::RaceStageTilesModel(QObject *parent) : QAbstractListModel(parent)
{
    for (EventStage stage : allCases<EventStage>())
        m_tiles.append(Tile{.stage = stage, .name = rawValue(stage), .caption = QStringLiteral(" ")});
}

int RaceStageTilesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tiles.size());
}

QVariant RaceStageTilesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Tile &tile = m_tiles.at(index.row());
    switch (role) {
    case StageRole:
        return int(tile.stage);
    case NameRole:
        return tile.name;
    case ActionTitleRole:
        return tile.action ? tile.action->title : QString();
    case SymbolRole:
        return tile.action ? tile.action->symbol : QString();
    case HasActionRole:
        return tile.action.has_value();
    case EnabledRole:
        return tile.enabled;
    case CaptionRole:
        return tile.caption;
    case LookRole:
        return int(tile.look);
    case WarmRole:
        return tile.stage == EventStage::warmUp;
    case AccessibleNameRole:
        return tile.accessibleName;
    case CurrentRole:
        return tile.current;
    default:
        return {};
    }
}

QHash<int, QByteArray> RaceStageTilesModel::roleNames() const
{
    return {
        {StageRole, "stage"},       {NameRole, "name"},           {ActionTitleRole, "actionTitle"},
        {SymbolRole, "symbol"},     {HasActionRole, "hasAction"}, {EnabledRole, "tileEnabled"},
        {CaptionRole, "caption"},   {LookRole, "look"},           {WarmRole, "warm"},
        {AccessibleNameRole, "accessibleName"}, {CurrentRole, "current"},
    };
}

void RaceStageTilesModel::update(const RaceControlInputs &in, const std::function<QString(const QString &)> &wording)
{
    for (qsizetype row = 0; row < m_tiles.size(); ++row) {
        const EventStage stage = m_tiles.at(row).stage;
        Tile tile{
            .stage = stage,
            .name = wording(RaceControlRules::name(stage, in)),
            .action = RaceControlRules::action(stage, in),
            .enabled = RaceControlRules::enabled(stage, in),
            .caption = wording(RaceControlRules::caption(stage, in)),
            .look = RaceControlRules::look(stage, in),
            .accessibleName = wording(RaceControlRules::accessibleName(stage, in)),
            .current = stage == RaceControlRules::currentStage(in),
        };
        if (tile.action)
            tile.action->title = wording(tile.action->title);
        Tile &old = m_tiles[row];
        if (tile == old)
            continue;
        QList<int> roles;
        if (tile.name != old.name)
            roles << NameRole;
        if (tile.action != old.action)
            roles << ActionTitleRole << SymbolRole << HasActionRole;
        if (tile.enabled != old.enabled)
            roles << EnabledRole;
        if (tile.caption != old.caption)
            roles << CaptionRole;
        if (tile.look != old.look)
            roles << LookRole;
        if (tile.accessibleName != old.accessibleName)
            roles << AccessibleNameRole;
        if (tile.current != old.current)
            roles << CurrentRole;
        old = std::move(tile);
        const QModelIndex at = index(int(row));
        Q_EMIT dataChanged(at, at, roles);
    }
}
