#pragma once

#include "workouts/groupworkoutrules.h"
#include "session/rowlistmodel.h"

#include <QList>
#include <QtQml/qqml.h>

// One sequence pill of the group workout panel.
struct WorkoutPill
{
    int id = -1; // the pill's place in the sequence: -1 for the warm-up
    PillTone tone = PillTone::warmup;
    QString help{};
    friend bool operator==(const WorkoutPill &, const WorkoutPill &) = default;

    static QList<RowRole<WorkoutPill>> roles();
};

// The sequence pills of the group workout panel: the warm-up, then one per workout of the
// session. A row is its place in the sequence; a longer or shorter sequence adds or removes rows
// at the end, and a change of the current workout changes only the rows whose colour moves.
class WorkoutPillsModel : public RowListModel<WorkoutPill>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The group workout panel's model makes its pills.")

public:
    explicit WorkoutPillsModel(QObject *parent = nullptr);

    void update(const GroupWorkoutInputs &in);
};
