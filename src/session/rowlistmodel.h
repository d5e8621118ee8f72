#pragma once

#include "session/rowlistmodelbase.h"
#include "session/uuidtext.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

// One named role of a row type: how QML reads it, and whether two rows hold the same value.
// Built from a data member, a const member function or any callable taking the row:
//
//     struct LaneRow
//     {
//         QUuid id;
//         QString name;
//         double metres = 0;
//         Phase phase = Phase::waiting;
//
//         static QList<RowRole<LaneRow>> roles()
//         {
//             return {{"name", &LaneRow::name},
//                     {"metres", &LaneRow::metres},
//                     {"phase", &LaneRow::phase},
//                     {"metresText", [](const LaneRow &r) { return metresText(r.metres); }}};
//         }
//     };
//
// QML receives an enum as its int, a QUuid as its canonical upper-case text, anything else as
// the QVariant of its value (QString, int, double, bool, QColor…).
template<class Row>
struct RowRole
{
    template<class Get>
        requires std::invocable<const Get &, const Row &>
    RowRole(const char *roleName, Get get)
        : name(roleName)
        , value([get](const Row &row) { return toVariant(std::invoke(get, row)); })
        , m_getter(std::make_shared<const Get>(std::move(get)))
        , m_same(&sameBy<Get>)
    {
    }

    QByteArray name;
    std::function<QVariant(const Row &)> value;

    // Whether the two rows hold the same value. A list compares every role of each changed row
    // on every update, so this is one plain call rather than a std::function's.
    [[nodiscard]] bool same(const Row &a, const Row &b) const { return m_same(m_getter.get(), a, b); }

private:
    std::shared_ptr<const void> m_getter;
    bool (*m_same)(const void *getter, const Row &a, const Row &b);

    template<class Get>
    static bool sameBy(const void *getter, const Row &a, const Row &b)
    {
        const Get &get = *static_cast<const Get *>(getter);
        return sameValue(std::invoke(get, a), std::invoke(get, b));
    }

    template<class T>
    static QVariant toVariant(const T &v)
    {
        if constexpr (std::is_enum_v<T>)
            return QVariant(static_cast<int>(v));
        else if constexpr (std::is_same_v<T, QUuid>)
            return QVariant(uuidText(v));
        else
            return QVariant::fromValue(v);
    }

    template<class T>
    static bool sameValue(const T &a, const T &b)
    {
        // A reading that stays NaN is no change; without this it would redraw on every tick.
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (std::isnan(a) && std::isnan(b));
        // Texts kept by their writers come back as shared copies: the same characters at once.
        else if constexpr (std::is_same_v<T, QString>)
            return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
        else
            return a == b;
    }
};

// The list model of every screen: rows of a plain struct with a stable `id` (any type with ==
// and qHash) and a static `roles()` table. update() turns the old rows into the new ones with
// the fewest signals a view needs: removals, single-row moves, insertions, then dataChanged for
// only the rows and roles whose values differ. It never resets; reset() is for a new session.
template<class Row>
class RowListModel : public RowListModelBase
{
public:
    using Id = std::remove_cvref_t<decltype(std::declval<const Row &>().id)>;

    explicit RowListModel(QObject *parent = nullptr) : RowListModelBase(parent) {}

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override
    {
        // An index from elsewhere or past the end reads as nothing: views ask after removals.
        if (index.model() != this || index.parent().isValid() || index.row() < 0 || index.row() >= m_rows.size())
            return {};
        const qsizetype column = role - kFirstRole;
        if (column < 0 || column >= roles().size())
            return {};
        return roles().at(column).value(m_rows.at(index.row()));
    }

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (qsizetype i = 0; i < roles().size(); ++i)
            names.insert(kFirstRole + int(i), roles().at(i).name);
        return names;
    }

    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    [[nodiscard]] const Row &rowAt(int i) const { return m_rows.at(i); } // 0 ≤ i < count

    // Ids are unique in a list: a row whose id came earlier in `rows` is left out.
    void update(QList<Row> rows) { update(std::move(rows), nullptr); }

    // The same, when the caller knows that a kept row can differ from the row of the same id
    // only in the roles `mayDiffer` lists (columns from roleColumns()): only those are compared.
    void update(QList<Row> rows, const QList<qsizetype> &mayDiffer) { update(std::move(rows), &mayDiffer); }

    // The columns of the named roles, in the roles' order; a name no role has is left out.
    [[nodiscard]] static QList<qsizetype> roleColumns(std::initializer_list<QByteArrayView> names)
    {
        QList<qsizetype> columns;
        for (const QByteArrayView name : names) {
            for (qsizetype r = 0; r < roles().size(); ++r) {
                if (roles().at(r).name == name)
                    columns.append(r);
            }
        }
        std::ranges::sort(columns);
        return columns;
    }

    void reset(QList<Row> rows)
    {
        dropRepeatedIds(rows);
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

private:
    static constexpr int kFirstRole = Qt::UserRole + 1;

    void update(QList<Row> rows, const QList<qsizetype> *mayDiffer)
    {
        // Most updates keep every row in its place and change values only; the ids already held
        // are unique, so the same ids in the same order need no removals, moves or insertions.
        if (sameIdsInOrder(rows)) {
            changeValues(std::move(rows), mayDiffer);
            return;
        }
        // Each id is hashed twice in all: once to index the rows held, once to find each wanted
        // row among them.
        QList<qsizetype> oldPosition = heldPositions(rows); // of each row of `rows`; -1 for a new one
        const CountBatch batch(*this);
        removeGone(oldPosition);
        moveKept(rows, oldPosition);
        insertNew(rows, oldPosition);
        // An inserted row was taken from `rows` itself, so it differs in no role at all.
        changeValues(std::move(rows), mayDiffer);
    }

    static const QList<RowRole<Row>> &roles()
    {
        static const QList<RowRole<Row>> table = Row::roles();
        return table;
    }

    // The ids kept, each once.
    static QSet<Id> dropRepeatedIds(QList<Row> &rows)
    {
        QSet<Id> seen;
        seen.reserve(rows.size());
        rows.removeIf([&seen](const Row &row) {
            if (seen.contains(row.id))
                return true;
            seen.insert(row.id);
            return false;
        });
        return seen;
    }

    [[nodiscard]] bool sameIdsInOrder(const QList<Row> &rows) const
    {
        if (rows.size() != m_rows.size())
            return false;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!(rows.at(i).id == m_rows.at(i).id))
                return false;
        }
        return true;
    }

    [[nodiscard]] qsizetype position(const Id &id) const
    {
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i).id == id)
                return i;
        }
        return -1;
    }

    // Each wanted row's position among the rows held, -1 for a new one; a row whose id came
    // earlier in `rows` is left out of `rows`.
    [[nodiscard]] QList<qsizetype> heldPositions(QList<Row> &rows) const
    {
        QHash<Id, qsizetype> heldAt;
        heldAt.reserve(m_rows.size());
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            heldAt.insert(m_rows.at(i).id, i);
        QList<qsizetype> positions;
        positions.reserve(rows.size());
        QList<bool> taken(m_rows.size(), false);
        QSet<Id> added; // the new ids so far; only they can repeat unseen by `taken`
        QList<qsizetype> repeated;
        for (qsizetype t = 0; t < rows.size(); ++t) {
            const Id &id = rows.at(t).id;
            const qsizetype at = heldAt.value(id, -1);
            bool again = false;
            if (at >= 0) {
                again = taken.at(at);
                taken[at] = true;
            } else {
                again = added.contains(id);
                added.insert(id);
            }
            if (again)
                repeated.append(t);
            else
                positions.append(at);
        }
        for (qsizetype k = repeated.size() - 1; k >= 0; --k)
            rows.removeAt(repeated.at(k));
        return positions;
    }

    // The rows held that `positions` does not name, last first, so the indices still to visit
    // stay valid; neighbours go in one signal. `positions` then counts in the rows that remain.
    void removeGone(QList<qsizetype> &positions)
    {
        QList<bool> wanted(m_rows.size(), false);
        for (const qsizetype at : std::as_const(positions)) {
            if (at >= 0)
                wanted[at] = true;
        }
        QList<qsizetype> goneBefore(m_rows.size() + 1, 0); // rows removed before each position
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            goneBefore[i + 1] = goneBefore.at(i) + (wanted.at(i) ? 0 : 1);
        if (goneBefore.constLast() == 0)
            return;
        for (qsizetype last = m_rows.size() - 1; last >= 0;) {
            if (wanted.at(last)) {
                --last;
                continue;
            }
            qsizetype first = last;
            while (first > 0 && !wanted.at(first - 1))
                --first;
            beginRemoveRows(QModelIndex(), int(first), int(last));
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
            last = first - 1;
        }
        for (qsizetype &at : positions) {
            if (at >= 0)
                at -= goneBefore.at(at);
        }
    }

    // The kept rows whose order is the longest run already right stay where they are; each
    // other row moves once, to just after the kept row that precedes it in the target. An
    // overtake on the race display is then one move, and a reversed list n − 1 moves.
    // `oldPosition`: each target row's position in the rows held, -1 for a new row.
    void moveKept(const QList<Row> &target, const QList<qsizetype> &oldPosition)
    {
        QList<qsizetype> order; // the kept rows' old positions, in the target's order
        order.reserve(m_rows.size());
        for (const qsizetype at : oldPosition) {
            if (at >= 0)
                order.append(at);
        }
        const QList<bool> inPlace = longestIncreasing(order);

        const Id *previous = nullptr;
        qsizetype k = 0;
        for (qsizetype t = 0; t < target.size(); ++t) {
            const Row &row = target.at(t);
            if (oldPosition.at(t) < 0)
                continue;
            if (!inPlace.at(k++)) {
                const qsizetype from = position(row.id);
                const qsizetype after = previous ? position(*previous) : -1;
                const qsizetype to = after < from ? after + 1 : after;
                if (to != from) {
                    // The destination counts in the rows before the move.
                    beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(), int(to > from ? to + 1 : to));
                    m_rows.move(from, to);
                    endMoveRows();
                }
            }
            previous = &row.id;
        }
    }

    // Marks one longest strictly increasing subsequence of `values`.
    static QList<bool> longestIncreasing(const QList<qsizetype> &values)
    {
        QList<qsizetype> tails;                           // index of the last value of each run length
        QList<qsizetype> before(values.size(), -1);       // the index preceding each one in its run
        for (qsizetype i = 0; i < values.size(); ++i) {
            const auto at = std::lower_bound(tails.cbegin(), tails.cend(), values.at(i),
                                             [&values](qsizetype t, qsizetype v) { return values.at(t) < v; });
            const qsizetype length = at - tails.cbegin();
            if (length > 0)
                before[i] = tails.at(length - 1);
            if (length == tails.size())
                tails.append(i);
            else
                tails[length] = i;
        }
        // Sized by resize, whose new values are false: GCC 12 misreads the sized constructor's
        // fill as unbounded at -O2 and warns.
        QList<bool> marked;
        marked.resize(values.size());
        for (qsizetype i = tails.isEmpty() ? -1 : tails.constLast(); i >= 0; i = before.at(i))
            marked[i] = true;
        return marked;
    }

    // The kept rows now stand in the target's order, so every mismatch is a new row.
    void insertNew(const QList<Row> &target, const QList<qsizetype> &oldPosition)
    {
        for (qsizetype i = 0; i < target.size();) {
            if (i < m_rows.size() && m_rows.at(i).id == target.at(i).id) {
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            while (end < target.size() && oldPosition.at(end) < 0)
                ++end;
            beginInsertRows(QModelIndex(), int(i), int(end - 1));
            for (qsizetype k = i; k < end; ++k)
                m_rows.insert(k, target.at(k));
            endInsertRows();
            i = end;
        }
    }

    // `target` holds the same ids in the same order as the rows held. Every row is compared
    // first and the whole list taken over at once, so no row is assigned one by one; the views
    // then hear of the changed rows, each reading the new values.
    void changeValues(QList<Row> target, const QList<qsizetype> *mayDiffer)
    {
        const QList<RowRole<Row>> &table = roles();
        QList<int> changedRoles;      // of every changed row, one after another
        QList<qsizetype> changedRows; // each changed row, then where its roles end
        changedRoles.reserve(m_rows.size() * (mayDiffer ? mayDiffer->size() : table.size()));
        changedRows.reserve(2 * m_rows.size());
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const qsizetype first = changedRoles.size();
            const Row &held = m_rows.at(i);
            const Row &next = target.at(i);
            if (mayDiffer) {
                // A handful of roles: comparing them is cheaper than comparing the whole row first.
                for (const qsizetype r : *mayDiffer) {
                    if (!table.at(r).same(held, next))
                        changedRoles.append(kFirstRole + int(r));
                }
            } else {
                // One comparison of the whole row passes over the many that did not change.
                if constexpr (std::equality_comparable<Row>) {
                    if (held == next)
                        continue;
                }
                for (qsizetype r = 0; r < table.size(); ++r) {
                    if (!table.at(r).same(held, next))
                        changedRoles.append(kFirstRole + int(r));
                }
            }
            if (changedRoles.size() != first) {
                changedRows.append(i);
                changedRows.append(changedRoles.size());
            }
        }
        // Members no role shows are taken over too, silently.
        m_rows = std::move(target);
        QList<int> changed; // the roles of one row; kept for the next, its storage with it
        qsizetype from = 0;
        for (qsizetype k = 0; k < changedRows.size(); k += 2) {
            const qsizetype to = changedRows.at(k + 1);
            changed.clear();
            for (; from < to; ++from)
                changed.append(changedRoles.at(from));
            const QModelIndex at = index(int(changedRows.at(k)));
            Q_EMIT dataChanged(at, at, changed);
        }
    }

    QList<Row> m_rows;
};
