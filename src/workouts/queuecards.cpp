#include "workouts/queuecards.h"

int QueueCardListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

namespace {

QVariant roleValue(const QueueCard &c, int role)
{
    switch (role) {
    case QueueCardListModel::TitleRole: return c.title;
    case QueueCardListModel::WorkoutTitleRole: return c.workoutTitle;
    case QueueCardListModel::SummaryRole: return c.summary;
    case QueueCardListModel::CurrentRole: return c.current;
    case QueueCardListModel::HighlightedRole: return c.highlighted;
    case QueueCardListModel::HandleSymbolRole: return c.handleSymbol;
    case QueueCardListModel::CanEditRole: return c.canEdit;
    case QueueCardListModel::CanDuplicateRole: return c.canDuplicate;
    case QueueCardListModel::CanMoveUpRole: return c.canMoveUp;
    case QueueCardListModel::CanMoveDownRole: return c.canMoveDown;
    case QueueCardListModel::RemovableRole: return c.removable;
    case QueueCardListModel::MenuEnabledRole: return c.menuEnabled;
    case QueueCardListModel::CanSelectRole: return c.canSelect;
    case QueueCardListModel::EditLabelRole: return c.editLabel;
    case QueueCardListModel::ReorderLabelRole: return c.reorderLabel;
    case QueueCardListModel::DropEdgeRole: return c.dropEdge;
    case QueueCardListModel::DraggedRole: return c.dragged;
    default: return {};
    }
}

} // namespace

QVariant QueueCardListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return roleValue(m_cards.at(index.row()), role);
}

QHash<int, QByteArray> QueueCardListModel::roleNames() const
{
    return {
        {TitleRole, "title"}, {WorkoutTitleRole, "workoutTitle"}, {SummaryRole, "summary"},
        {CurrentRole, "current"}, {HighlightedRole, "highlighted"}, {HandleSymbolRole, "handleSymbol"},
        {CanEditRole, "canEdit"}, {CanDuplicateRole, "canDuplicate"}, {CanMoveUpRole, "canMoveUp"},
        {CanMoveDownRole, "canMoveDown"}, {RemovableRole, "removable"}, {MenuEnabledRole, "menuEnabled"},
        {CanSelectRole, "canSelect"}, {EditLabelRole, "editLabel"}, {ReorderLabelRole, "reorderLabel"},
        {DropEdgeRole, "dropEdge"}, {DraggedRole, "dragged"},
    };
}

void QueueCardListModel::setCards(const QList<QueueCard> &cards)
{
    const int old = int(m_cards.size());
    const int now = int(cards.size());
    if (now < old) {
        beginRemoveRows({}, now, old - 1);
        m_cards.resize(now);
        endRemoveRows();
    }
    for (int row = 0; row < std::min(old, now); ++row) {
        if (m_cards[row] == cards[row])
            continue;
        QList<int> roles;
        for (int role = TitleRole; role <= DraggedRole; ++role) {
            if (roleValue(m_cards[row], role) != roleValue(cards[row], role))
                roles.append(role);
        }
        m_cards[row] = cards[row];
        emit dataChanged(index(row), index(row), roles);
    }
    if (now > old) {
        beginInsertRows({}, old, now - 1);
        for (int row = old; row < now; ++row)
            m_cards.append(cards[row]);
        endInsertRows();
    }
}
