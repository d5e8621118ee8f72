#include "workouts/queuecards.h"

QList<RowRole<QueueCard>> QueueCard::roles()
{
    return {
        {"title", &QueueCard::title},
        {"workoutTitle", &QueueCard::workoutTitle},
        {"summary", &QueueCard::summary},
        {"current", &QueueCard::current},
        {"highlighted", &QueueCard::highlighted},
        {"handleSymbol", &QueueCard::handleSymbol},
        {"canEdit", &QueueCard::canEdit},
        {"canDuplicate", &QueueCard::canDuplicate},
        {"canMoveUp", &QueueCard::canMoveUp},
        {"canMoveDown", &QueueCard::canMoveDown},
        {"removable", &QueueCard::removable},
        {"menuEnabled", &QueueCard::menuEnabled},
        {"canSelect", &QueueCard::canSelect},
        {"editLabel", &QueueCard::editLabel},
        {"reorderLabel", &QueueCard::reorderLabel},
        {"dropEdge", &QueueCard::dropEdge},
        {"dragged", &QueueCard::dragged},
    };
}
