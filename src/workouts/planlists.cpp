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

QList<RowRole<DraftCard>> DraftCard::roles()
{
    return {
        {"draftId", [](const DraftCard &c) { return c.id.toString(QUuid::WithoutBraces); }},
        {"position", &DraftCard::position},
        {"title", &DraftCard::title},
        {"editing", &DraftCard::editing},
        {"canMoveUp", &DraftCard::canMoveUp},
        {"canMoveDown", &DraftCard::canMoveDown},
        {"dragged", &DraftCard::dragged},
        {"dropTarget", &DraftCard::dropTarget},
    };
}

void DraftListModel::show()
{
    QList<DraftCard> cards;
    cards.reserve(m_drafts.size());
    for (qsizetype row = 0; row < m_drafts.size(); ++row) {
        const WorkoutDraft &d = m_drafts.at(row);
        cards.append({.id = d.id,
                      .position = int(row) + 1,
                      .title = d.workout.displayWorkoutTitle(),
                      .editing = m_editing == d.id,
                      .canMoveUp = row > 0,
                      .canMoveDown = row < m_drafts.size() - 1,
                      .dragged = m_dragged == d.id,
                      .dropTarget = m_dropTarget == d.id && m_dragged != d.id});
    }
    update(std::move(cards));
}

void DraftListModel::setDrafts(const QList<WorkoutDraft> &drafts)
{
    m_drafts = drafts;
    show();
}

void DraftListModel::insert(int row, const WorkoutDraft &draft)
{
    m_drafts.insert(row, draft);
    show();
}

void DraftListModel::removeAt(int row)
{
    m_drafts.removeAt(row);
    show();
}

void DraftListModel::move(int from, int to)
{
    if (from == to)
        return;
    m_drafts.move(from, to);
    show();
}

void DraftListModel::setWorkout(int row, const Workout &workout)
{
    if (m_drafts[row].workout == workout)
        return;
    m_drafts[row].workout = workout;
    show();
}

void DraftListModel::setEditing(const std::optional<QUuid> &id)
{
    if (m_editing == id)
        return;
    m_editing = id;
    show();
}

void DraftListModel::setDrag(const std::optional<QUuid> &dragged, const std::optional<QUuid> &target)
{
    if (m_dragged == dragged && m_dropTarget == target)
        return;
    m_dragged = dragged;
    m_dropTarget = target;
    show();
}

// ---------------------------------------------------------------------------------------------

QList<RowRole<PlanRow>> PlanRow::roles()
{
    return {{"name", &PlanRow::name}, {"workouts", &PlanRow::workouts}, {"canAdd", &PlanRow::canAdd},
            {"usable", &PlanRow::usable}};
}

void PlanListModel::setPlans(const QList<WorkoutPlan> &plans, qsizetype room, bool writable)
{
    m_plans = plans;
    QList<PlanRow> rows;
    rows.reserve(plans.size());
    for (qsizetype i = 0; i < plans.size(); ++i) {
        const WorkoutPlan &plan = plans.at(i);
        QStringList titles;
        for (const Workout &w : plan.workouts)
            titles.append(w.displayWorkoutTitle());
        const bool usable = planUsable(plan);
        rows.append({.id = int(i),
                     .name = plan.name,
                     .workouts = titles.join(u" → "_s),
                     .canAdd = writable && usable && plan.workouts.size() <= room,
                     .usable = usable});
    }
    update(std::move(rows));
}
