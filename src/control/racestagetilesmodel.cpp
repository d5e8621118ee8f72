/*
 * Turns the rules' answers for each stage into list rows. The constructor fills the list with one
 * plain row per stage, and update rebuilds the rows in the same order with the same ids, so a
 * state change alters rows but never adds or removes one.
 */
#include "control/racestagetilesmodel.h"

#include "model/rawvalue.h"

QList<RowRole<StageTile>> StageTile::roles()
{
    // The optional action is spread over three roles: without one the title and symbol are empty
    // and hasAction is false.
    return {
        {"stage", &StageTile::id},
        {"name", &StageTile::name},
        {"actionTitle", [](const StageTile &t) { return t.action ? t.action->title : QString(); }},
        {"symbol", [](const StageTile &t) { return t.action ? t.action->symbol : QString(); }},
        {"hasAction", [](const StageTile &t) { return t.action.has_value(); }},
        {"tileEnabled", &StageTile::enabled},
        {"caption", &StageTile::caption},
        {"look", &StageTile::look}, // TileLook as a number: forward, back, current, other
        {"warm", [](const StageTile &t) { return t.stage == EventStage::warmUp; }}, // the orange accent
        {"accessibleName", &StageTile::accessibleName},
        {"current", &StageTile::current},
    };
}

RaceStageTilesModel::RaceStageTilesModel(QObject *parent) : RowListModel(parent)
{
    QList<StageTile> tiles;
    for (EventStage stage : allCases<EventStage>()) {
        // Made in place: GCC 12 at -O2 takes the move of a tile with no action for a read of an
        // uninitialised text.
        StageTile &tile = tiles.emplaceBack();
        tile.id = int(stage);
        tile.stage = stage;
        tile.name = rawValue(stage);
        tile.caption = QStringLiteral(" ");
    }
    // The qualified name is needed because this class's own update hides the base's.
    RowListModel::update(std::move(tiles));
}

void RaceStageTilesModel::update(const RaceControlInputs &in, const std::function<QString(const QString &)> &wording)
{
    QList<StageTile> tiles;
    for (EventStage stage : allCases<EventStage>()) {
        StageTile tile{
            .id = int(stage),
            .stage = stage,
            .name = wording(RaceControlRules::name(stage, in)),
            .action = RaceControlRules::action(stage, in),
            .enabled = RaceControlRules::enabled(stage, in),
            .caption = wording(RaceControlRules::caption(stage, in)),
            .look = RaceControlRules::look(stage, in),
            .accessibleName = wording(RaceControlRules::accessibleName(stage, in)),
            .current = stage == RaceControlRules::currentStage(in),
        };
        // Worded here because only a tile with an action has this title; the symbol is a name, not
        // text to read, and stays as it is.
        if (tile.action)
            tile.action->title = wording(tile.action->title);
        tiles.append(std::move(tile));
    }
    RowListModel::update(std::move(tiles));
}
