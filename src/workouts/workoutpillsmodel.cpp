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

WorkoutPillsModel::WorkoutPillsModel(QObject *parent) : QAbstractListModel(parent)
{
    update({});
}

int WorkoutPillsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pills.size());
}

QVariant WorkoutPillsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Pill &pill = m_pills.at(index.row());
    switch (role) {
    case IndexRole:
        return pill.index;
    case ToneRole:
        return toneName(pill.tone);
    case HelpRole:
        return pill.help;
    case AccessibleNameRole:
        return GroupWorkoutRules::pillAccessibleName(pill.index);
    default:
        return {};
    }
}

QHash<int, QByteArray> WorkoutPillsModel::roleNames() const
{
    return {{IndexRole, "sequenceIndex"}, {ToneRole, "tone"}, {HelpRole, "help"}, {AccessibleNameRole, "accessibleName"}};
}

void WorkoutPillsModel::update(const GroupWorkoutInputs &in)
{
    const int rows = int(in.sequenceTitles.size()) + 1; // the warm-up pill is always there
    const int had = int(m_pills.size());
    if (rows < had) {
        beginRemoveRows({}, rows, had - 1);
        m_pills.resize(rows);
        endRemoveRows();
    }
    for (int row = 0; row < std::min(rows, had); ++row) {
        const Pill pill{row - 1, GroupWorkoutRules::pillTone(row - 1, in), GroupWorkoutRules::pillHelp(row - 1, in)};
        Pill &old = m_pills[row];
        if (pill == old)
            continue;
        QList<int> roles;
        if (pill.tone != old.tone)
            roles << ToneRole;
        if (pill.help != old.help)
            roles << HelpRole;
        old = pill;
        Q_EMIT dataChanged(index(row), index(row), roles);
    }
    if (rows > had) {
        beginInsertRows({}, had, rows - 1);
        for (int row = had; row < rows; ++row)
            m_pills.append(Pill{row - 1, GroupWorkoutRules::pillTone(row - 1, in), GroupWorkoutRules::pillHelp(row - 1, in)});
        endInsertRows();
    }
}
