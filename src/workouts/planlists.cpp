#include "workouts/planlists.h"

#include "session/workoutqueue.h"

#include <QStringList>

using namespace Qt::StringLiterals;

bool planUsable(const WorkoutPlan &plan)
{
    if (plan.workouts.size() > workoutqueue::kMostWorkouts)
        return false;
    if (plan.warmup && !plan.warmup->isValid())
        return false;
    return std::all_of(plan.workouts.cbegin(), plan.workouts.cend(), [](const Workout &w) { return w.isValid(); });
}

// ---------------------------------------------------------------------------------------------

int DraftListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_drafts.size());
}

QVariant DraftListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const WorkoutDraft &d = m_drafts.at(row);
    switch (role) {
    case IdRole: return d.id.toString(QUuid::WithoutBraces);
    case PositionRole: return row + 1;
    case TitleRole: return d.workout.displayWorkoutTitle();
    case EditingRole: return m_editing == d.id;
    case CanMoveUpRole: return row > 0;
    case CanMoveDownRole: return row < m_drafts.size() - 1;
    case DraggedRole: return m_dragged == d.id;
    case DropTargetRole: return m_dropTarget == d.id && m_dragged != d.id;
    default: return {};
    }
}

QHash<int, QByteArray> DraftListModel::roleNames() const
{
    return {{IdRole, "draftId"}, {PositionRole, "position"}, {TitleRole, "title"}, {EditingRole, "editing"},
            {CanMoveUpRole, "canMoveUp"}, {CanMoveDownRole, "canMoveDown"}, {DraggedRole, "dragged"},
            {DropTargetRole, "dropTarget"}};
}

void DraftListModel::setDrafts(const QList<WorkoutDraft> &drafts)
{
    // Sheets load a whole new list only when they open; nothing is on screen to keep.
    beginResetModel();
    m_drafts = drafts;
    endResetModel();
}

void DraftListModel::insert(int row, const WorkoutDraft &draft)
{
    beginInsertRows({}, row, row);
    m_drafts.insert(row, draft);
    endInsertRows();
    if (row + 1 < m_drafts.size() || row > 0) // neighbours' positions and move flags
        emit dataChanged(index(0), index(int(m_drafts.size()) - 1), {PositionRole, CanMoveUpRole, CanMoveDownRole});
}

void DraftListModel::removeAt(int row)
{
    beginRemoveRows({}, row, row);
    m_drafts.removeAt(row);
    endRemoveRows();
    if (!m_drafts.isEmpty())
        emit dataChanged(index(0), index(int(m_drafts.size()) - 1), {PositionRole, CanMoveUpRole, CanMoveDownRole});
}

void DraftListModel::move(int from, int to)
{
    if (from == to)
        return;
    // Qt counts the destination before the removal.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_drafts.move(from, to);
    endMoveRows();
    emit dataChanged(index(0), index(int(m_drafts.size()) - 1), {PositionRole, CanMoveUpRole, CanMoveDownRole});
}

void DraftListModel::setWorkout(int row, const Workout &workout)
{
    if (m_drafts[row].workout == workout)
        return;
    m_drafts[row].workout = workout;
    emit dataChanged(index(row), index(row), {TitleRole});
}

void DraftListModel::setEditing(const std::optional<QUuid> &id)
{
    if (m_editing == id)
        return;
    m_editing = id;
    if (!m_drafts.isEmpty())
        emit dataChanged(index(0), index(int(m_drafts.size()) - 1), {EditingRole});
}

void DraftListModel::setDrag(const std::optional<QUuid> &dragged, const std::optional<QUuid> &target)
{
    if (m_dragged == dragged && m_dropTarget == target)
        return;
    // Only the cards that gain or lose a mark change.
    const QList<std::optional<QUuid>> marked{m_dragged, m_dropTarget, dragged, target};
    m_dragged = dragged;
    m_dropTarget = target;
    for (int row = 0; row < m_drafts.size(); ++row) {
        if (marked.contains(std::optional<QUuid>(m_drafts[row].id)))
            emit dataChanged(index(row), index(row), {DraggedRole, DropTargetRole});
    }
}

// ---------------------------------------------------------------------------------------------

int PlanListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_plans.size());
}

QVariant PlanListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const WorkoutPlan &plan = m_plans.at(index.row());
    switch (role) {
    case NameRole: return plan.name;
    case WorkoutsRole: {
        QStringList titles;
        for (const Workout &w : plan.workouts)
            titles.append(w.displayWorkoutTitle());
        return titles.join(u" → "_s);
    }
    case CanAddRole: return m_writable && planUsable(plan) && plan.workouts.size() <= m_room;
    case UsableRole: return planUsable(plan);
    default: return {};
    }
}

QHash<int, QByteArray> PlanListModel::roleNames() const
{
    return {{NameRole, "name"}, {WorkoutsRole, "workouts"}, {CanAddRole, "canAdd"}, {UsableRole, "usable"}};
}

void PlanListModel::setPlans(const QList<WorkoutPlan> &plans, qsizetype room, bool writable)
{
    if (plans.size() != m_plans.size()) {
        beginResetModel();
        m_plans = plans;
        m_room = room;
        m_writable = writable;
        endResetModel();
        return;
    }
    m_plans = plans;
    m_room = room;
    m_writable = writable;
    if (!m_plans.isEmpty())
        emit dataChanged(index(0), index(int(m_plans.size()) - 1));
}
