#pragma once

#include "model/workout.h"
#include "model/workoutplan.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>

// One drafted workout of the plan builder; its id follows it through reordering.
struct WorkoutDraft
{
    QUuid id;
    Workout workout;
    friend bool operator==(const WorkoutDraft &, const WorkoutDraft &) = default;
};

// The builder's drafts as cards: position, title, and whether the card's form is open.
class DraftListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        PositionRole,
        TitleRole,
        EditingRole,
        CanMoveUpRole,
        CanMoveDownRole,
        DraggedRole,    // the card a drag holds
        DropTargetRole, // the card the drag would land on
    };
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<WorkoutDraft> &drafts() const { return m_drafts; }
    void setDrafts(const QList<WorkoutDraft> &drafts); // a new list: rows of the same id stay
    void insert(int row, const WorkoutDraft &draft);
    void removeAt(int row);
    void move(int from, int to); // `to` counted in the list after the removal
    void setWorkout(int row, const Workout &workout);
    void setEditing(const std::optional<QUuid> &id);
    void setDrag(const std::optional<QUuid> &dragged, const std::optional<QUuid> &target);

private:
    QList<WorkoutDraft> m_drafts;
    std::optional<QUuid> m_editing;
    std::optional<QUuid> m_dragged;
    std::optional<QUuid> m_dropTarget;
};

// A library's plans as rows: name, the workouts' titles, and whether the plan may be used.
class PlanListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { NameRole = Qt::UserRole + 1, WorkoutsRole, CanAddRole, UsableRole };
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<WorkoutPlan> &plans() const { return m_plans; }
    // `room`: how many more workouts the target (queue or drafts) takes; `usable` per plan.
    void setPlans(const QList<WorkoutPlan> &plans, qsizetype room, bool writable);

private:
    QList<WorkoutPlan> m_plans;
    qsizetype m_room = 0;
    bool m_writable = true;
};

// Whether a plan's workouts (its warm-up included) are each valid as the model checks a workout,
// and fit a group workout's 50: a plan from the profile is not trusted on its types alone.
[[nodiscard]] bool planUsable(const WorkoutPlan &plan);
