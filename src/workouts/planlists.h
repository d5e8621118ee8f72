#pragma once

#include "model/workout.h"
#include "model/workoutplan.h"
#include "session/rowlistmodel.h"

#include <QList>
#include <QUuid>

// One drafted workout of the plan builder; its id follows it through reordering.
struct WorkoutDraft
{
    QUuid id;
    Workout workout;
    friend bool operator==(const WorkoutDraft &, const WorkoutDraft &) = default;
};

// One draft as the builder shows it: position, title, and whether the card's form is open.
struct DraftCard
{
    QUuid id;
    int position = 0; // from 1
    QString title{};
    bool editing = false;
    bool canMoveUp = false;
    bool canMoveDown = false;
    bool dragged = false;    // the card a drag holds
    bool dropTarget = false; // the card the drag would land on
    friend bool operator==(const DraftCard &, const DraftCard &) = default;
    static QList<RowRole<DraftCard>> roles();
};

// The builder's drafts as cards. Each change tells the views only the rows it inserts, removes
// or moves and the roles it changes.
class DraftListModel : public RowListModel<DraftCard>
{
    Q_OBJECT

public:
    using RowListModel::RowListModel;

    [[nodiscard]] const QList<WorkoutDraft> &drafts() const { return m_drafts; }
    void setDrafts(const QList<WorkoutDraft> &drafts); // a new list: rows of the same id stay
    void insert(int row, const WorkoutDraft &draft);
    void removeAt(int row);
    void move(int from, int to); // `to` counted in the list after the removal
    void setWorkout(int row, const Workout &workout);
    void setEditing(const std::optional<QUuid> &id);
    void setDrag(const std::optional<QUuid> &dragged, const std::optional<QUuid> &target);

private:
    void show();

    QList<WorkoutDraft> m_drafts;
    std::optional<QUuid> m_editing;
    std::optional<QUuid> m_dragged;
    std::optional<QUuid> m_dropTarget;
};

// One plan of a library as a row: name, the workouts' titles, and whether the plan may be used.
struct PlanRow
{
    int id = 0; // the plan's place in its library
    QString name{};
    QString workouts{};
    bool canAdd = false;
    bool usable = false;
    friend bool operator==(const PlanRow &, const PlanRow &) = default;
    static QList<RowRole<PlanRow>> roles();
};

// A library's plans as rows, by their places: a library read again changes the rows' roles and
// adds or removes rows at the end.
class PlanListModel : public RowListModel<PlanRow>
{
    Q_OBJECT

public:
    using RowListModel::RowListModel;

    [[nodiscard]] const QList<WorkoutPlan> &plans() const { return m_plans; }
    // `room`: how many more workouts the target (queue or drafts) takes; `usable` per plan.
    void setPlans(const QList<WorkoutPlan> &plans, qsizetype room, bool writable);

private:
    QList<WorkoutPlan> m_plans;
};

// Whether a plan's workouts (its warm-up included) are each valid as the model checks a workout,
// and fit a group workout's 50: a plan from the profile is not trusted on its types alone.
[[nodiscard]] bool planUsable(const WorkoutPlan &plan);
