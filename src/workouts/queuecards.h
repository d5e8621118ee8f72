#pragma once

#include "model/workout.h"
#include "session/rowlistmodel.h"

#include <QList>
#include <QString>

// What one workout card of the queue sidebar shows and allows.
struct QueueCard
{
    int id = 0;           // the card's index in the ordered list
    QString title;        // "CURRENT · #3", "NEXT · #4", "QUEUED · #5"
    QString workoutTitle; // displayWorkoutTitle
    QString summary;
    bool current = false;     // index 0
    bool highlighted = false; // the current card while the warm-up is not selected
    QString handleSymbol;     // "line.3.horizontal", or "lock.fill" for a locked current card
    bool canEdit = false;
    bool canDuplicate = false;
    bool canMoveUp = false;
    bool canMoveDown = false;
    bool removable = false; // offers "Remove"
    bool menuEnabled = false;
    bool canSelect = false;
    QString editLabel;    // "Edit workout " + the sequence position
    QString reorderLabel; // "Reorder workout " + the index in the ordered list
    int dropEdge = 0;     // 0 none, 1 along the top, 2 along the bottom
    bool dragged = false;

    friend bool operator==(const QueueCard &, const QueueCard &) = default;
    static QList<RowRole<QueueCard>> roles();
};

// The sidebar's cards, one a workout of the ordered list; rows keep their index, and a refresh
// tells only the rows and roles that changed.
class QueueCardListModel : public RowListModel<QueueCard>
{
    Q_OBJECT

public:
    using RowListModel::RowListModel;

    [[nodiscard]] const QList<QueueCard> &cards() const { return rows(); }
};
