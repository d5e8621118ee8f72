/*
 * Hands a list model whole new lists and checks that it reaches them through the fewest fitting
 * row signals, matching rows by id and naming only the roles whose values differ. WatchedModel
 * records the signals under Qt's own model tester, while ViewCopy follows those signals alone and
 * is then compared with the model, which catches changes that were made but not announced. A
 * ViewCopy has to be created after the starting rows are in place and before the update under
 * test. Hand-written cases fix the exact signals, and a random sequence covers combinations of
 * them. The last test checks the plain values that roles give to QML.
 */
#include "session/rowlistmodel.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// The random test casts the numbers 0 to 2 to this type, so a new state has to be added there too.
enum class BoatState { waiting, rowing, finished };

struct Boat
{
    QString id;
    QString name;
    double metres = 0;
    BoatState state = BoatState::waiting;
    int heat = 0; // shown by no role

    // This is derived from the name, so one edit can change two roles or only one: from "Bnn" to
    // "Bea" the initial stays B, while "Cy" changes both.
    [[nodiscard]] QString initial() const { return name.left(1); }

    // A role may read a data member or call a member function. The id is not among them: it
    // identifies the row but is not shown.
    static QList<RowRole<Boat>> roles()
    {
        return {{"name", &Boat::name},
                {"metres", &Boat::metres},
                {"state", &Boat::state},
                {"initial", &Boat::initial}};
    }
    // Equality covers heat as well, so comparing the model's rows with the target proves that a
    // value without a role was stored even though no signal told of it.
    friend bool operator==(const Boat &, const Boat &) = default;
};

// "a b c" → boats a, b and c, each named after its id.
QList<Boat> boats(const char *ids)
{
    // The id "a" gives the name "Ann" and "b" gives "Bnn". Empty parts are skipped, so an empty
    // text gives an empty list.
    QList<Boat> list;
    for (const QString &id : QString::fromLatin1(ids).split(u' ', Qt::SkipEmptyParts))
        list.append(Boat{.id = id, .name = id.toUpper() + u"nn"_s});
    return list;
}

// The list is taken by value, so the caller's own stays as it was. An id that is not in it changes
// nothing and gives no error.
QList<Boat> with(QList<Boat> list, const QString &id, const std::function<void(Boat &)> &edit)
{
    for (Boat &boat : list) {
        if (boat.id == id)
            edit(boat);
    }
    return list;
}

// What a view holds after following the model's signals alone: each row's role values, read
// when the row arrives and re-read only for the roles a dataChanged names. A change the model
// did not announce leaves the copy stale, so comparing it with the model finds the fault.
class ViewCopy
{
public:
    explicit ViewCopy(QAbstractItemModel &model) : m_model(model)
    {
        readAll();
        // The values are read while the signal is being delivered. Whatever the model changes in
        // the row after that, within the same update, needs its own dataChanged to reach the copy.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 m_rows.insert(row, read(row));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context,
                         [this](const QModelIndex &, int first, int last) { m_rows.remove(first, last - first + 1); });
        // Qt gives the destination as the row to insert before, counted before the move, while
        // QList::move wants the final index. Moving row 0 before 3 therefore ends at 2, and moving
        // row 3 before 1 ends at 1. The end of the moved range is ignored, so this follows moves
        // of a single row only.
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &m_context,
                         [this](const QModelIndex &, int from, int, const QModelIndex &, int destination) {
                             m_rows.move(from, destination > from ? destination - 1 : destination);
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
                         [this](const QModelIndex &top, const QModelIndex &bottom, const QList<int> &roles) {
                             for (int row = top.row(); row <= bottom.row(); ++row) {
                                 // In Qt an empty list of roles means that all may have changed.
                                 // Here it re-reads none, so a model that does not name its roles
                                 // leaves the copy stale and fails the test.
                                 for (int role : roles)
                                     m_rows[row][role] = m_model.data(m_model.index(row, 0), role);
                             }
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context, [this] { readAll(); });
    }

    // The sizes are compared first, so a row missing at the end is found too and not only
    // differing values.
    [[nodiscard]] bool matchesModel() const
    {
        if (m_rows.size() != m_model.rowCount())
            return false;
        for (int row = 0; row < m_rows.size(); ++row) {
            if (m_rows.at(row) != read(row))
                return false;
        }
        return true;
    }

private:
    [[nodiscard]] QHash<int, QVariant> read(int row) const
    {
        QHash<int, QVariant> values;
        const QList<int> roles = m_model.roleNames().keys();
        for (int role : roles)
            values.insert(role, m_model.data(m_model.index(row, 0), role));
        return values;
    }

    void readAll()
    {
        m_rows.clear();
        for (int row = 0; row < m_model.rowCount(); ++row)
            m_rows.append(read(row));
    }

    QAbstractItemModel &m_model;
    // As the context of the connections it ends them when the copy is destroyed, so no lambda runs
    // with a dangling this. The model is held by reference and has to outlive the copy.
    QObject m_context;
    QList<QHash<int, QVariant>> m_rows;
};

// A model under Qt's model tester, whose every signal is recorded as a line of text.
struct WatchedModel
{
    // The model is declared first because the tester and the spies take its address: members are
    // built in this order and destroyed in reverse.
    RowListModel<Boat> model;
    // A breach of the model rules ends the whole test program at once instead of failing a single
    // expectation.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy changed{&model, &QAbstractItemModel::dataChanged};
    QSignalSpy inserted{&model, &QAbstractItemModel::rowsInserted};
    QSignalSpy removed{&model, &QAbstractItemModel::rowsRemoved};
    QSignalSpy moved{&model, &QAbstractItemModel::rowsMoved};
    QSignalSpy reset{&model, &QAbstractItemModel::modelReset};
    QSignalSpy counted{&model, &RowListModelBase::countChanged};

    explicit WatchedModel(const QList<Boat> &start)
    {
        // Filling the model sends signals of its own. They are cleared afterwards, so the counts
        // start from zero with the rows already in place.
        model.reset(start);
        clear();
    }

    void clear()
    {
        for (QSignalSpy *spy : {&changed, &inserted, &removed, &moved, &reset, &counted})
            spy->clear();
    }

    // "removed 1-2", "moved 3 before 1", "inserted 1-1", "changed 2 metres"
    [[nodiscard]] QStringList events() const
    {
        // The lines are grouped by kind, as removed, moved, inserted and changed, and not by the
        // order in which the signals came. Expected lists have to follow this grouping; whether
        // the real order makes sense is left to ViewCopy.
        QStringList lines;
        const QHash<int, QByteArray> names = model.roleNames();
        for (const QList<QVariant> &args : removed)
            lines.append(u"removed %1-%2"_s.arg(args.at(1).toInt()).arg(args.at(2).toInt()));
        // The fourth argument is the destination's parent and the fifth the row to insert before.
        // The end of the range is left out, as moves are expected one row at a time.
        for (const QList<QVariant> &args : moved)
            lines.append(u"moved %1 before %2"_s.arg(args.at(1).toInt()).arg(args.at(4).toInt()));
        for (const QList<QVariant> &args : inserted)
            lines.append(u"inserted %1-%2"_s.arg(args.at(1).toInt()).arg(args.at(2).toInt()));
        for (const QList<QVariant> &args : changed) {
            const int top = args.at(0).toModelIndex().row();
            const int bottom = args.at(1).toModelIndex().row();
            QStringList roles;
            for (int role : args.at(2).value<QList<int>>())
                roles.append(QString::fromLatin1(names.value(role)));
            // The order in which the model lists the roles does not matter, so they are sorted to
            // give a stable text such as "initial,name".
            roles.sort();
            QString line = u"changed %1"_s.arg(top);
            if (bottom != top)
                line += u"-%1"_s.arg(bottom);
            lines.append(line + u' ' + roles.join(u','));
        }
        return lines;
    }
};

} // namespace

TEST(RowListModelUpdate, EmitsOnlyWhatChanged)
{
    struct Case
    {
        const char *name;
        QList<Boat> before;
        QList<Boat> after;
        QStringList events;
    };
    const auto metres = [](double m) { return [m](Boat &b) { b.metres = m; }; };
    // Where rows only trade places, the fewest moves are expected: "a b c d" to "a d b c" is d
    // going up once, not b and c each going down. An overtake could be told with either of the two
    // rows; the expected line moves the lower one up.
    const Case kCases[] = {
        {"nothing changes", boats("a b c"), boats("a b c"), {}},
        {"empty stays empty", {}, {}, {}},
        {"one value", boats("a b c"), with(boats("a b c"), u"b"_s, metres(12.5)), {u"changed 1 metres"_s}},
        {"an enum value", boats("a b"), with(boats("a b"), u"a"_s, [](Boat &b) { b.state = BoatState::rowing; }),
         {u"changed 0 state"_s}},
        {"a name that keeps its initial", boats("a b"), with(boats("a b"), u"b"_s, [](Boat &b) { b.name = u"Bea"_s; }),
         {u"changed 1 name"_s}},
        {"a name and its initial", boats("a b"), with(boats("a b"), u"b"_s, [](Boat &b) { b.name = u"Cy"_s; }),
         {u"changed 1 initial,name"_s}},
        {"a member no role shows", boats("a b"), with(boats("a b"), u"a"_s, [](Boat &b) { b.heat = 2; }), {}},
        {"insert in the middle", boats("a b c"), boats("a x b c"), {u"inserted 1-1"_s}},
        {"insert two together", boats("a b c"), boats("a b x y c"), {u"inserted 2-3"_s}},
        {"insert at both ends", boats("a b"), boats("x a b y"), {u"inserted 0-0"_s, u"inserted 3-3"_s}},
        {"fill an empty list", {}, boats("a b"), {u"inserted 0-1"_s}},
        {"remove", boats("a b c"), boats("a c"), {u"removed 1-1"_s}},
        {"remove neighbours together", boats("a b c d"), boats("a d"), {u"removed 1-2"_s}},
        {"remove everything", boats("a b c"), {}, {u"removed 0-2"_s}},
        {"move one row up", boats("a b c d"), boats("a d b c"), {u"moved 3 before 1"_s}},
        {"move one row down", boats("a b c d"), boats("b c a d"), {u"moved 0 before 3"_s}},
        {"move the first row last", boats("a b c d"), boats("b c d a"), {u"moved 0 before 4"_s}},
        {"overtake", boats("a b c d"), boats("a c b d"), {u"moved 2 before 1"_s}},
        {"move and change", boats("a b c"), with(boats("c a b"), u"c"_s, metres(3)),
         {u"moved 2 before 0"_s, u"changed 0 metres"_s}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        WatchedModel w(c.before);
        ViewCopy view(w.model);
        w.model.update(c.after);
        EXPECT_EQ(w.events(), c.events);
        EXPECT_EQ(w.model.rows(), c.after);
        EXPECT_TRUE(view.matchesModel());
        EXPECT_EQ(w.reset.count(), 0);
        // The count is announced once for an update, however many signals it took: inserting at
        // both ends gives two insertions but one countChanged.
        EXPECT_EQ(w.counted.count(), c.before.size() == c.after.size() ? 0 : 1);
        EXPECT_EQ(w.model.count(), c.after.size());
    }
}

TEST(RowListModelUpdate, ReversesAWholeListWithOneMoveForEveryRowButOne)
{
    WatchedModel w(boats("a b c d e f"));
    ViewCopy view(w.model);
    w.model.update(boats("f e d c b a"));
    // In a reversed list every pair of rows is in the wrong order, so only one row can stay where
    // it is and the other five each need a move.
    EXPECT_EQ(w.moved.count(), 5);
    EXPECT_EQ(w.inserted.count() + w.removed.count() + w.changed.count() + w.reset.count(), 0);
    EXPECT_EQ(w.model.rows(), boats("f e d c b a"));
    EXPECT_TRUE(view.matchesModel());
}

TEST(RowListModelUpdate, MixOfEveryChangeEndsInTheNewList)
{
    WatchedModel w(boats("a b c d e f"));
    ViewCopy view(w.model);
    // b and e go, x and y come, f and a trade ends, c and d change.
    QList<Boat> after = boats("f x c y d a");
    after = with(after, u"c"_s, [](Boat &b) { b.metres = 100; });
    after = with(after, u"d"_s, [](Boat &b) { b.state = BoatState::finished; });
    w.model.update(after);
    EXPECT_EQ(w.model.rows(), after);
    EXPECT_TRUE(view.matchesModel());
    EXPECT_EQ(w.reset.count(), 0);
    // The two rows that go are not neighbours, nor are the two that come or the two that change,
    // so none of these can be joined into one signal. With neighbours, the counts would be lower.
    EXPECT_EQ(w.removed.count(), 2);
    EXPECT_EQ(w.inserted.count(), 2);
    EXPECT_EQ(w.changed.count(), 2);
    EXPECT_EQ(w.counted.count(), 0); // six rows before and after
}

TEST(RowListModelUpdate, RandomSequenceAlwaysEndsAtItsTarget)
{
    // The seed is fixed, so the same build repeats the same sequence and a failure at a given step
    // can be looked into again.
    std::mt19937 random(20'240'611);
    const auto chance = [&random](int percent) { return int(random() % 100) < percent; };
    WatchedModel w({});
    ViewCopy view(w.model);
    // Numbers are never used twice, so an id that has gone does not return and no target holds an
    // id twice. Repeated ids have their own tests.
    int nextId = 0;
    QList<Boat> current;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        QList<Boat> target;
        for (const Boat &boat : std::as_const(current)) {
            if (chance(15))
                continue; // gone
            Boat kept = boat;
            if (chance(20))
                kept.metres += double(random() % 50);
            if (chance(5))
                kept.state = BoatState(random() % 3);
            if (chance(5))
                kept.name = chance(50) ? QString(kept.name + u'!') : QString(u"Z"_s + kept.name);
            target.append(kept);
        }
        const int arrivals = int(random() % 4);
        for (int n = 0; n < arrivals; ++n) {
            const Boat boat{.id = QString::number(nextId++), .name = u"New"_s, .metres = double(random() % 10)};
            // The added 1 allows a place after the last row and also keeps the remainder defined
            // while the list is empty.
            target.insert(qsizetype(random() % (target.size() + 1)), boat);
        }
        if (chance(50) && target.size() > 1) {
            // Some swaps, and now and then a whole reshuffle.
            if (chance(10)) {
                std::shuffle(target.begin(), target.end(), random);
            } else {
                // Counting down to 0 inclusive gives one to three swaps. A row may be swapped with
                // itself, which changes nothing.
                for (int n = int(random() % 3); n >= 0; --n)
                    target.swapItemsAt(qsizetype(random() % target.size()), qsizetype(random() % target.size()));
            }
        }
        w.model.update(target);
        // The assertion stops the sequence at the first wrong step, since later steps build on a
        // state that the model would no longer share.
        ASSERT_EQ(w.model.rows(), target);
        ASSERT_TRUE(view.matchesModel());
        current = target;
    }
    EXPECT_EQ(w.reset.count(), 0);
    // This makes sure that the sequence did exercise moves and was not just made of insertions and
    // removals.
    EXPECT_GT(w.moved.count(), 0);
}

TEST(RowListModelUpdate, RepeatedIdKeepsItsFirstRow)
{
    WatchedModel w(boats("a b"));
    QList<Boat> after = boats("a b c");
    // The repeat has another name, so the comparison shows which of the two was kept: the first,
    // "Ann". The second is dropped, leaving three rows for a list of four.
    after.append(Boat{.id = u"a"_s, .name = u"Second"_s});
    w.model.update(after);
    EXPECT_EQ(w.model.rows(), boats("a b c"));
}

// Here the repeated id is new to the model, so it matches no existing row, while b goes and c
// moves ahead of a in the same update. The second d must neither add a row nor upset the positions
// of the others.
TEST(RowListModelUpdate, RepeatedNewIdKeepsItsFirstRowAmongMoves)
{
    WatchedModel w(boats("a b c"));
    ViewCopy view(w.model);
    QList<Boat> after = boats("c d a");
    after.append(Boat{.id = u"d"_s, .name = u"Second"_s});
    w.model.update(after);
    EXPECT_EQ(w.model.rows(), boats("c d a"));
    EXPECT_TRUE(view.matchesModel());
}

TEST(RowListModelReset, ReplacesTheRowsWithOneReset)
{
    WatchedModel w(boats("a b"));
    w.model.reset(boats("x y z"));
    EXPECT_EQ(w.reset.count(), 1);
    // The count goes from two to three and is announced here as well; a reset does not make that
    // signal unnecessary.
    EXPECT_EQ(w.counted.count(), 1);
    EXPECT_EQ(w.inserted.count() + w.removed.count() + w.moved.count() + w.changed.count(), 0);
    EXPECT_EQ(w.model.rows(), boats("x y z"));
    EXPECT_EQ(w.model.rowAt(2).id, u"z"_s);
}

namespace {

// The fields cover types whose handling differs on the way to QML: an id, a colour and an enum
// beside text, a number and a flag. There is no equality operator, and the rows are only ever set
// by a reset.
struct Crew
{
    QUuid id;
    QString name;
    int seats = 0;
    bool ready = false;
    QColor colour;
    BoatState state = BoatState::waiting;

    static QList<RowRole<Crew>> roles()
    {
        // Besides members, a role can be a function of the row, as the text for the seats shows.
        return {{"crewId", &Crew::id},
                {"name", &Crew::name},
                {"seats", &Crew::seats},
                {"ready", &Crew::ready},
                {"colour", &Crew::colour},
                {"state", &Crew::state},
                {"seatsText", [](const Crew &c) { return u"%1 seats"_s.arg(c.seats); }}};
    }
};

} // namespace

TEST(RowListModelData, GivesQmlEachRoleAsAPlainValue)
{
    RowListModel<Crew> model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QUuid id = QUuid::fromString(u"6f1c2a4e-8d3b-4c5a-9e7f-0a1b2c3d4e5f"_s);
    model.reset({Crew{.id = id, .name = u"Harbor"_s, .seats = 8, .ready = true, .colour = QColor(255, 0, 0),
                      .state = BoatState::finished}});

    struct Case { const char *role; QVariant value; };
    // The id is expected as upper-case text without braces, though it was made from lower case,
    // and the enum as its number. The colour stays a QColor.
    const Case kCases[] = {
        {"crewId", u"6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F"_s},
        {"name", u"Harbor"_s},
        {"seats", 8},
        {"ready", true},
        {"colour", QColor(255, 0, 0)},
        {"state", int(BoatState::finished)},
        {"seatsText", u"8 seats"_s},
    };
    const QHash<int, QByteArray> names = model.roleNames();
    // Every role needs a case in the table: adding one to Crew without a value here fails at this
    // point.
    ASSERT_EQ(names.size(), qsizetype(std::size(kCases)));
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.role);
        // A name that the model does not know gives -1, and the assertion then stops before data
        // is asked for with a role that means nothing.
        const int role = names.key(c.role, -1);
        ASSERT_NE(role, -1);
        EXPECT_EQ(model.data(model.index(0), role), c.value);
    }
    // An unknown role and a row past the end, as row 1 is in a model of one row, both give an
    // invalid value.
    EXPECT_FALSE(model.data(model.index(0), Qt::UserRole + 100).isValid());
    EXPECT_FALSE(model.data(model.index(1), names.key("name")).isValid());
}
