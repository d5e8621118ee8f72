/*
 * Checks how saved results become history lines: the totals text, the date text and the list model
 * with its board. Two table-driven tests call the static functions of ResultHistory directly with
 * hand-built results. The last test drives one HistoryViewModel through filling, growing, opening
 * and closing, so its steps share state and depend on their order.
 */
#include "results/historyviewmodel.h"
#include "results/resulthistory.h"
#include "resultsamples.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace samples;

TEST(ResultHistoryTotals, CountAndSumEveryRow)
{
    struct Case
    {
        const char *name;
        SessionResult result;
        QString summary;
    };
    const Case cases[] = {
        {"no rows", distancePiece({}), u"0 ergs · 0 m"_s},
        {"sum first, then cut", distancePiece({rower(u"A"_s, 1000.6), rower(u"B"_s, 999.6)}), u"2 ergs · 2,000 m"_s},
        {"pace boats and rows with a status count as well",
         distancePiece({rower(u"A"_s, 2000, 400), paceBoat(u"Pace"_s, 2000, 410), didNotRow(u"N"_s, u"Not started"_s),
                        didNotRow(u"S"_s, u"Scratched"_s, u"Blue"_s)}),
         u"4 ergs · 4,000 m"_s},
        {"a row with a status keeps the metres it holds",
         distancePiece({rower(u"A"_s, 500, 100), [] {
                            // The status doesn't take the row out of the sum: 500 + 320.9 = 820.9,
                            // cut to 820.
                            ResultRow row = rower(u"Stopped"_s, 320.9);
                            row.status = u"Did not finish"_s;
                            return row;
                        }()}),
         u"2 ergs · 820 m"_s},
        {"a row without any erg's marks still counts",
         distancePiece({[] {
             // A lone 499.5 tells cutting from rounding, which would give 500.
             ResultRow row = rower(u"Bare"_s, 499.5);
             row.isStrokeSeat.reset();
             row.trace.reset();
             row.consistency.reset();
             return row;
         }()}),
         u"1 ergs · 499 m"_s},
        {"a crew member without the stroke-seat flag counts",
         distancePiece({[] {
             // The empty finish is passed only to reach the team argument.
             ResultRow row = rower(u"Older file"_s, 1500, std::nullopt, u"Blue"_s);
             row.isStrokeSeat.reset();
             return row;
         }()}),
         u"1 ergs · 1,500 m"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResultHistory::summary(c.result, english().locale), c.summary);
    }
}

TEST(ResultHistoryDates, AreANumericDateAndAShortTimeWithoutSeconds)
{
    struct Case
    {
        const char *name;
        QLocale locale;
        QString date;
    };
    const Case cases[] = {
        {"English (United States)", QLocale(QLocale::English, QLocale::UnitedStates), u"1/31/25 7:06 AM"_s},
        {"German", QLocale(QLocale::German, QLocale::Germany), u"31.01.25 07:06"_s},
        {"Swedish", QLocale(QLocale::Swedish, QLocale::Sweden), u"2025-01-31 07:06"_s},
        {"the C locale, which names the month and shows seconds", QLocale::c(), u"2025-01-31 07:06"_s},
    };
    SessionResult result = distancePiece({rower(u"A"_s, 2000, 400)});
    // The time becomes 07:06:45, past the half minute, so a text that rounded to the nearest
    // minute would read 07:07 and fail.
    result.date += 5; // seconds past the minute stay unseen
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The time zone is fixed to UTC so that the expected hour doesn't depend on the machine
        // running the test.
        const auto lines = ResultHistory::lines({result}, TextStyle{c.locale, QTimeZone::utc()});
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].date, c.date);
    }
}

TEST(HistoryViewModel, ListsTheHistoryAndOpensACopyOfAResult)
{
    HistoryViewModel history;
    // Attached before the first fill, so the tester watches every later change to the model and
    // aborts the run on an inconsistent one.
    QAbstractItemModelTester tester(history.lines(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    history.setTextStyle(english());
    EXPECT_TRUE(history.isEmpty());

    SessionResult older = distancePiece({rower(u"A"_s, 2000, 400)});
    SessionResult newer = distancePiece({rower(u"A"_s, 2000, 400)}); // same name and date: its own line
    newer.isDemo = true;
    newer.certifiedAt = 760'000'100;
    // Two rows arrive in one call, yet one signal is expected, because the list stops being empty
    // only once.
    QSignalSpy empty(&history, &HistoryViewModel::isEmptyChanged);
    history.showHistory({newer, older});
    EXPECT_EQ(empty.count(), 1);
    ASSERT_EQ(history.lines()->count(), 2);
    const HistoryLine &first = history.lines()->rowAt(0);
    EXPECT_EQ(first.id, newer.id);
    EXPECT_EQ(first.name, u"2,000 m race"_s);
    EXPECT_EQ(first.date, u"1/31/25 7:06 AM"_s);
    EXPECT_EQ(first.summary, u"1 ergs · 2,000 m"_s);
    EXPECT_TRUE(first.certified);
    EXPECT_TRUE(first.demo);
    EXPECT_FALSE(history.lines()->rowAt(1).demo);

    // A new result arrives at the front: one insertion, no reset.
    SessionResult latest = timePiece({rower(u"B"_s, 2500, 600)});
    // Both spies start after the first fill and so count only the next showHistory, where newer
    // and older are already listed and just latest is new.
    QSignalSpy inserted(history.lines(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(history.lines(), &QAbstractItemModel::modelReset);
    history.showHistory({latest, newer, older});
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);

    // Upper case without braces differs from QUuid's default text, so the lookup has to match the
    // id's value and not its spelling.
    history.openResult(older.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(history.showingBoard());
    EXPECT_EQ(history.board()->result().id, older.id);
    // The opened result is no longer in this list, so a board that looked its result up again
    // would lose it.
    history.showHistory({latest});
    EXPECT_EQ(history.board()->result().id, older.id) << "the board keeps the copy it was opened with";
    history.closeResult();
    EXPECT_FALSE(history.showingBoard());

    // The board was closed just before, so this shows that text which is no id doesn't open one.
    history.openResult(u"not an id"_s);
    EXPECT_FALSE(history.showingBoard());
}
