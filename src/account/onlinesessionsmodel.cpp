#include "account/onlinesessionsmodel.h"

using namespace Qt::StringLiterals;

OnlineSessionsModel::OnlineSessionsModel(QObject *parent) : QAbstractListModel(parent) {}

QString OnlineSessionsModel::subtitle(const PortalSession &session)
{
    QStringList parts;
    if (!session.club.isEmpty())
        parts.append(session.club);
    parts.append(session.isWorkout ? u"Group Workout"_s : u"Competition"_s);
    return parts.join(u" · "_s);
}

void OnlineSessionsModel::setSessions(const QList<PortalSession> &sessions)
{
    const qsizetype countBefore = m_sessions.size();
    auto indexOf = [this](const QString &id, qsizetype from) -> qsizetype {
        for (qsizetype i = from; i < m_sessions.size(); ++i) {
            if (m_sessions[i].id == id)
                return i;
        }
        return -1;
    };
    // Rows gone from the answer leave first.
    for (qsizetype i = m_sessions.size() - 1; i >= 0; --i) {
        const QString &id = m_sessions[i].id;
        const bool kept = std::any_of(sessions.cbegin(), sessions.cend(), [&](const PortalSession &s) { return s.id == id; });
        if (!kept) {
            beginRemoveRows({}, int(i), int(i));
            m_sessions.removeAt(i);
            endRemoveRows();
        }
    }
    // Then each row of the answer in turn: in place, moved up from further down, or new.
    for (qsizetype target = 0; target < sessions.size(); ++target) {
        const PortalSession &wanted = sessions[target];
        const qsizetype found = indexOf(wanted.id, target);
        if (found < 0) {
            beginInsertRows({}, int(target), int(target));
            m_sessions.insert(target, wanted);
            endInsertRows();
            continue;
        }
        if (found != target) {
            beginMoveRows({}, int(found), int(found), {}, int(target));
            m_sessions.move(found, target);
            endMoveRows();
        }
        if (m_sessions[target] != wanted) {
            m_sessions[target] = wanted;
            const QModelIndex at = index(int(target));
            Q_EMIT dataChanged(at, at);
        }
    }
    if (m_sessions.size() != countBefore)
        Q_EMIT countChanged();
}

int OnlineSessionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sessions.size());
}

QVariant OnlineSessionsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PortalSession &s = m_sessions[index.row()];
    switch (role) {
    case TitleRole:
    case Qt::DisplayRole:
        return s.title;
    case SubtitleRole:
        return subtitle(s);
    case SymbolRole:
        return s.isWorkout ? u"figure.rower"_s : u"flag.checkered"_s;
    case IsWorkoutRole:
        return s.isWorkout;
    case ReadOnlyRole:
        return s.readOnly;
    case TrailingSymbolRole:
        return s.readOnly ? u"arrow.up.right"_s : u"chevron.right"_s;
    default:
        return {};
    }
}

QHash<int, QByteArray> OnlineSessionsModel::roleNames() const
{
    return {{TitleRole, "title"},         {SubtitleRole, "subtitle"}, {SymbolRole, "symbol"},
            {IsWorkoutRole, "isWorkout"}, {ReadOnlyRole, "readOnly"}, {TrailingSymbolRole, "trailingSymbol"}};
}
