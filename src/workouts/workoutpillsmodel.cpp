#include "workouts/workoutpillsmodel.h"

using namespace Qt::StringLiterals;

namespace {

QString toneName(PillTone tone)
{
    switch (tone) {
    case PillTone::warmupSelected:
        return u"warmupSelected"_s;
    case PillTone::warmup:
        return u"warmup"_s;
    case PillTone::current:
        return u"current"_s;
    case PillTone::other:
        break;
    }
    return u"other"_s;
}

} // namespace

QList<RowRole<WorkoutPill>> WorkoutPill::roles()
{
    return {
        {"sequenceIndex", &WorkoutPill::id},
        {"tone", [](const WorkoutPill &p) { return toneName(p.tone); }},
        {"help", &WorkoutPill::help},
        {"accessibleName", [](const WorkoutPill &p) { return GroupWorkoutRules::pillAccessibleName(p.id); }},
    };
}

WorkoutPillsModel::WorkoutPillsModel(QObject *parent) : RowListModel(parent)
{
    update({});
}

void WorkoutPillsModel::update(const GroupWorkoutInputs &in)
{
    QList<WorkoutPill> pills;
    // The warm-up pill is always there.
    for (int index = -1; index < in.sequenceTitles.size(); ++index)
        pills.append({index, GroupWorkoutRules::pillTone(index, in), GroupWorkoutRules::pillHelp(index, in)});
    RowListModel::update(std::move(pills));
}
