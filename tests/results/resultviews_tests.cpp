#include "app/sessionwindows.h"
#include "platform/preferences.h"
#include "results/historyviewmodel.h"
#include "web/logbookstore.h"
#include "results/logbookviewmodel.h"
#include "results/resultboard.h"
#include "results/resultviewmodel.h"
#include "session/sessionstates.h"
#include "shell/rootviewstate.h"
#include "session/sessionstore.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"
#include "support/fakelogbookservice.h"
#include "support/screenharness.h"
#include "support/storecontext.h"

#include <QJsonArray>
#include <QLocale>
#include <QQuickItem>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kBoardUrl = u"qrc:/Catchboard/Results/ResultBoard.qml"_s;
const QString kHistoryUrl = u"qrc:/Catchboard/Results/ResultHistory.qml"_s;
const QString kTotalsUrl = u"qrc:/Catchboard/Results/LogbookTotalsSheet.qml"_s;

// The screens write numbers and dates in the user's locale; these tests read them in English.
class ResultScreens : public ::testing::Test
{
protected:
    ResultScreens() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~ResultScreens() override { QLocale::setDefault(m_locale); }

    SessionStore &store() { return screen.viewWindow().store(); }

    // A demo piece rowed for a while and finished by hand, as the operator does.
    void finishDemoRace(double rowedSeconds = 40)
    {
        enterState(store(), screen.clock, screen.room, SessionState::rowing);
        screen.advance(rowedSeconds);
        store().run()->finish(AfterFinish::sameWorkout);
        ASSERT_TRUE(store().results()->latest()) << store().errorText().toStdString();
    }

    // A cell of one line of the board's grid ("place", "name", "metres", "result", …).
    QString cell(int line, const char *name)
    {
        QObject *row = screen.find(u"boardLine_"_s + QString::number(line));
        QObject *found = row ? row->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
        return found ? found->property("text").toString() : QString();
    }

    QLocale m_locale; // the default before the test, made before the constructor's body runs
    ScreenHarness screen;
};

} // namespace

TEST_F(ResultScreens, AFinishedDemoRaceShowsItsBoardInPlacingOrder)
{
    finishDemoRace();
    ASSERT_TRUE(store().results()->latest());
    const SessionResult &result = *store().results()->latest();
    ASSERT_FALSE(result.rows.isEmpty());

    ASSERT_TRUE(screen.show(kBoardUrl, QSize(1000, 700), {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}}));
    EXPECT_EQ(screen.text(u"boardTitle"_s), result.workout.name);
    EXPECT_TRUE(screen.text(u"boardSummary"_s).startsWith(QString::number(result.rows.size()) + u" boats · "_s))
        << screen.text(u"boardSummary"_s).toStdString();
    EXPECT_FALSE(screen.isShown(u"boardCertification"_s));

    const QList<BoardLine> lines = ResultBoard::lines(result, QLocale());
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cell(i, "place"), lines.at(i).place);
        EXPECT_EQ(cell(i, "name"), lines.at(i).name);
        EXPECT_EQ(cell(i, "metres"), lines.at(i).metres);
        EXPECT_EQ(cell(i, "result"), lines.at(i).result);
    }
    EXPECT_EQ(cell(0, "place"), u"#1"_s);
    EXPECT_EQ(screen.textsShowing(u"/500 M"_s), 1) << "the pace column's title";
    screen.screenshot();

    // The board follows the store's result: certifying it stamps the board while it is shown.
    runTask(store().results()->certify());
    screen.settle();
    ASSERT_TRUE(store().results()->latest() && store().results()->latest()->certifiedAt) << store().errorText().toStdString();
    EXPECT_TRUE(screen.isShown(u"boardCertification"_s));
    EXPECT_TRUE(screen.text(u"boardCertificationText"_s).startsWith(u"Certified · "_s));
    screen.screenshot(u"certified"_s);

    // Clearing the result leaves the board on the one it showed until its sheet closes.
    store().results()->clearResults();
    screen.settle();
    EXPECT_FALSE(store().results()->latest());
    EXPECT_EQ(screen.text(u"boardTitle"_s), result.workout.name);
}

TEST_F(ResultScreens, TheHistoryAfterThreeRacesOpensEachBoardAndComesBack)
{
    ASSERT_TRUE(screen.show(kHistoryUrl, QSize(1000, 700), {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}}));
    EXPECT_TRUE(screen.isShown(u"historyEmpty"_s));
    EXPECT_TRUE(screen.isShown(u"historyFooter"_s));
    EXPECT_EQ(screen.find(u"historyLine_0"_s), nullptr);
    screen.screenshot(u"empty"_s);

    // A pace boat rows with the demo ergs: its row counts in the history as on the board.
    editState(store(), [](SavedState &s) { s.paceErgs = {PaceErg{.name = u"Pace 2:00"_s, .pace = 120}}; });
    for (const double rowed : {20.0, 30.0, 40.0})
        finishDemoRace(rowed);
    screen.settle();
    const QList<SessionResult> &history = store().saved().history;
    ASSERT_EQ(history.size(), 3);
    EXPECT_FALSE(screen.isShown(u"historyEmpty"_s));

    // Newest first, each line as the history's rules write it: demo results carry "DEMO".
    const QList<HistoryLine> lines = ResultHistory::lines(history, TextStyle{});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString n = QString::number(i);
        EXPECT_TRUE(screen.isShown(u"historyLine_"_s + n));
        EXPECT_EQ(screen.text(u"historyLineName_"_s + n), lines.at(i).name);
        EXPECT_EQ(screen.text(u"historyLineDate_"_s + n), lines.at(i).date);
        EXPECT_EQ(screen.text(u"historyLineSummary_"_s + n), lines.at(i).summary);
        EXPECT_TRUE(screen.text(u"historyLineSummary_"_s + n)
                        .startsWith(QString::number(history.at(i).rows.size()) + u" ergs · "_s))
            << screen.text(u"historyLineSummary_"_s + n).toStdString();
        EXPECT_TRUE(screen.isShown(u"historyLineDemo_"_s + n));
        EXPECT_FALSE(screen.isShown(u"historyLineCertified_"_s + n));
    }
    EXPECT_TRUE(screen.text(u"historyLineSummary_0"_s).contains(u" ergs · "_s));
    screen.screenshot(u"list"_s);

    // The oldest race's line opens its board; "Back to results" brings the list back.
    screen.click(u"historyLine_2"_s);
    EXPECT_FALSE(screen.isShown(u"historyList"_s));
    EXPECT_TRUE(screen.isShown(u"historyBoard"_s));
    EXPECT_EQ(screen.text(u"boardSummary"_s),
              ResultBoard::summary(history.at(2), TextStyle{}));
    screen.screenshot(u"board"_s);

    screen.click(u"backToResults"_s);
    EXPECT_TRUE(screen.isShown(u"historyList"_s));
    EXPECT_FALSE(screen.isShown(u"historyBoard"_s));
}

class LogbookScreen : public ResultScreens
{
protected:
    LogbookScreen()
    {
        // 700,000,000 s after 2001 is early March 2023: February's pieces are in the year so far.
        service.addUser(u"tok-ana"_s, {QJsonObject{{u"id"_s, 7}, {u"username"_s, u"ana"_s}},
                                       QJsonArray{FakeLogbookService::result(71, u"2023-02-10 07:00:00"_s, 12'500),
                                                  FakeLogbookService::result(72, u"2023-02-11 07:00:00"_s, 8'000),
                                                  FakeLogbookService::result(73, u"2023-02-12 07:00:00"_s, 9'000,
                                                                             u"bike"_s)}});
        service.challenges = QJsonArray{FakeLogbookService::challenge(u"winter"_s, u"Winter Weeks"_s, u"2023-02-11"_s,
                                                                      u"2023-02-28"_s, u"rowing"_s)};
        logbook.setPreferences(&screen.preferences);
        EXPECT_TRUE(screen.preferences.setString(u"logbookClubName"_s, u"Riverside RC"_s));
        EXPECT_TRUE(screen.preferences.setInt(u"logbookMetreGoal"_s, 50'000));
    }

    // The sheet's window: the Logbook store above, a session store beside it.
    [[nodiscard]] QVariantMap sheetContext() { return {{u"context"_s, QVariant::fromValue(contextOf(logbook))}}; }

    FakeLogbookService service;
    LogbookStore logbook{screen.http, screen.secrets, screen.clock, screen.paths.file(u"logbook.json"_s),
                         service.base()};
};

// The club's name and goal are kept across launches; where the user defaults do not take them,
// the sheet says so in its error line, and stops saying so once a later change is kept.
TEST_F(LogbookScreen, AClubNameOrGoalThatIsNotKeptSaysSo)
{
    ASSERT_TRUE(screen.show(kTotalsUrl, QSize(1100, 720), sheetContext()));
    const QString reason = u"The settings file \u201C/home/coach/.config/Tidewing/Keelwise Catchboard.json\u201D "
                           u"could not be written."_s;
    screen.preferences.setWriteFailure(reason);
    screen.click(u"clubNameField"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(u"Harbour"_s);
    screen.settle();
    EXPECT_EQ(screen.text(u"clubNameField"_s), u"Harbour"_s);
    ASSERT_TRUE(screen.isShown(u"logbookError"_s));
    EXPECT_EQ(screen.text(u"logbookError"_s), u"This setting will be lost when the app quits. "_s + reason);
    EXPECT_EQ(screen.preferences.stringValue(u"logbookClubName"_s), u"Riverside RC"_s);
    screen.screenshot(u"not-kept"_s);

    screen.preferences.setWriteFailure(std::nullopt);
    screen.click(u"goalField"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(u"60000"_s);
    screen.press(Qt::Key_Return);
    screen.settle();
    EXPECT_EQ(screen.preferences.intValue(u"logbookMetreGoal"_s), 60'000);
    EXPECT_FALSE(screen.isShown(u"logbookError"_s));
}

TEST_F(LogbookScreen, ALinkedRowerFillsTheClubsBarTowardItsGoal)
{
    QQuickItem *sheet = screen.show(kTotalsUrl, QSize(1100, 720), sheetContext());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(screen.isShown(u"logbookEmpty"_s));
    EXPECT_FALSE(screen.item(u"refreshLogbookButton"_s)->isEnabled());
    EXPECT_EQ(screen.text(u"clubNameField"_s), u"Riverside RC"_s);
    EXPECT_EQ(screen.text(u"goalField"_s), u"50,000"_s);
    EXPECT_EQ(screen.text(u"fromField"_s), u"2023-01-01"_s);
    screen.screenshot(u"empty"_s);

    // A wrong token keeps the form open with the token and the reason.
    screen.click(u"connectConcept2Button"_s);
    ASSERT_TRUE(screen.isShown(u"connectSheet"_s));
    EXPECT_FALSE(screen.item(u"connectButton"_s)->isEnabled());
    screen.click(u"tokenField"_s);
    screen.type(u"tok-bob"_s);
    screen.click(u"connectButton"_s);
    ASSERT_TRUE(spinUntil([&] { return !logbook.busy(); }));
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"connectSheet"_s));
    EXPECT_EQ(screen.text(u"connectError"_s),
              u"Your Concept2 token has expired or is invalid. Reconnect this account."_s);
    EXPECT_EQ(screen.text(u"tokenField"_s), u"tok-bob"_s);
    screen.screenshot(u"connect"_s);

    screen.click(u"tokenField"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(u"tok-ana"_s);
    screen.click(u"connectButton"_s);
    ASSERT_TRUE(spinUntil([&] { return !logbook.busy() && logbook.accountCount() == 1; }));
    screen.advance(1.5); // the bars sail to their place
    EXPECT_FALSE(screen.isShown(u"connectSheet"_s));
    EXPECT_FALSE(screen.isShown(u"logbookEmpty"_s));
    EXPECT_FALSE(screen.isShown(u"logbookError"_s));

    // Only indoor rowing counts: the bike piece is left out.
    EXPECT_EQ(screen.text(u"accountName_0"_s), u"ana"_s);
    QObject *card = screen.find(u"accountProgress_0"_s);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<QObject *>(u"progressMetres"_s)->property("text").toString(), u"20,500"_s);
    QObject *club = screen.find(u"clubProgress"_s);
    EXPECT_EQ(club->findChild<QObject *>(u"progressMetres"_s)->property("text").toString(), u"20,500"_s);
    EXPECT_EQ(club->findChild<QObject *>(u"progressName"_s)->property("text").toString(), u"Riverside RC"_s);
    EXPECT_TRUE(screen.item(u"refreshLogbookButton"_s)->isEnabled());
    EXPECT_FALSE(screen.isShown(u"challengeLink"_s));
    for (QObject *bar : {card, club}) { // the second and a half sailed the bars to their place
        EXPECT_GT(bar->property("fraction").toDouble(), 0);
        EXPECT_DOUBLE_EQ(bar->property("drawnFraction").toDouble(), bar->property("fraction").toDouble());
    }
    screen.screenshot(u"linked"_s);

    // The challenge read when the sheet came up is a period: its days bound the totals.
    screen.click(u"periodPicker"_s);
    screen.click(u"period_3"_s);
    EXPECT_EQ(screen.find(u"periodPicker"_s)->property("currentText").toString(), u"Winter Weeks · 2023"_s);
    EXPECT_EQ(screen.text(u"fromField"_s), u"2023-02-11"_s);
    EXPECT_EQ(screen.text(u"toField"_s), u"2023-02-28"_s);
    EXPECT_EQ(club->findChild<QObject *>(u"progressMetres"_s)->property("text").toString(), u"8,000"_s);
    EXPECT_TRUE(screen.isShown(u"challengeLink"_s));

    // A To before From is From: the picker offers no earlier day.
    screen.click(u"toField"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(u"2023-02-01"_s);
    screen.press(Qt::Key_Return);
    EXPECT_EQ(screen.text(u"toField"_s), u"2023-02-11"_s);
    screen.screenshot(u"challenge"_s);

    // A new goal is kept for every window and moves the bar at once.
    screen.click(u"goalField"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(u"20000"_s);
    screen.press(Qt::Key_Return);
    EXPECT_EQ(screen.preferences.intValue(u"logbookMetreGoal"_s), 20'000);
    EXPECT_EQ(screen.text(u"goalField"_s), u"20,000"_s);
    EXPECT_DOUBLE_EQ(sheet->property("model").value<LogbookViewModel *>()->clubFraction(), 0.4); // 8,000 of 20,000

    // Disconnecting through the card's menu empties the list again.
    screen.click(u"accountMenu_0"_s);
    screen.click(u"disconnectAccount_0"_s);
    EXPECT_EQ(logbook.accountCount(), 0);
    EXPECT_TRUE(screen.isShown(u"logbookEmpty"_s));
}

// The date fields show the form they take; a text that is no day is refused with a sentence
// that says so, and the field shows the date it kept.
TEST_F(LogbookScreen, ADateFieldSaysWhatItTakesAndWhyItRefusedAText)
{
    ASSERT_TRUE(screen.show(kTotalsUrl, QSize(1100, 720), sheetContext()));
    EXPECT_TRUE(screen.isShown(u"dateFormatHint"_s));
    EXPECT_EQ(screen.text(u"dateFormatHint"_s), u"year-month-day"_s);
    EXPECT_FALSE(screen.isShown(u"dateError"_s));

    struct Case
    {
        const char *name;
        QString field;
        QString typed;
        QString shown; // the field afterwards
        QString error; // empty: none shown
    };
    const Case cases[] = {
        {"the other way round", u"fromField"_s, u"01/02/2023"_s, u"2023-01-01"_s,
         u"Type From as year-month-day, for example 2023-01-01. It stays 2023-01-01."_s},
        {"a word", u"toField"_s, u"today"_s, u"2023-03-08"_s,
         u"Type To as year-month-day, for example 2023-03-08. It stays 2023-03-08."_s},
        {"a day From takes", u"fromField"_s, u"2023-02-01"_s, u"2023-02-01"_s, {}},
        {"To before From", u"toField"_s, u"2023-01-15"_s, u"2023-02-01"_s,
         u"To cannot be before From: it is now 2023-02-01, the day From holds."_s},
        {"a day To takes", u"toField"_s, u"2023-02-20"_s, u"2023-02-20"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        screen.click(c.field);
        screen.press(Qt::Key_A, Qt::ControlModifier);
        screen.type(c.typed);
        EXPECT_EQ(screen.text(c.field), c.typed) << "what is typed stays while it is typed";
        screen.press(Qt::Key_Return);
        EXPECT_EQ(screen.text(c.field), c.shown);
        EXPECT_EQ(screen.isShown(u"dateError"_s), !c.error.isEmpty());
        EXPECT_EQ(screen.text(u"dateError"_s), c.error);
        if (!c.error.isEmpty())
            screen.screenshot(QString::fromLatin1(c.name).replace(u' ', u'-'));
    }
}

TEST_F(LogbookScreen, ChallengeNamesArePlainTextInThePeriodPicker)
{
    const QString marker = u"<b>Bold</b>"_s;
    service.challenges = QJsonArray{FakeLogbookService::challenge(
        u"winter"_s, marker + u" Weeks<img src=\"file:///etc/hostname\">"_s, u"2023-02-11"_s, u"2023-02-28"_s, u"rowing"_s)};
    ASSERT_TRUE(screen.show(kTotalsUrl, QSize(1100, 720), sheetContext()));
    ASSERT_TRUE(spinUntil([&] { return !logbook.challenges().isEmpty(); }));
    screen.settle();
    screen.click(u"periodPicker"_s);
    ASSERT_TRUE(screen.isShown(u"period_3"_s));
    EXPECT_GT(screen.textsShowing(marker), 0);
    EXPECT_TRUE(screen.markupShown(marker).isEmpty()) << screen.markupShown(marker).join(u" | "_s).toStdString();
    screen.screenshot();
}

// The connect form is presented by name on the window's view state exactly while it is open.
// Putting the name away is its "Cancel": the token goes, except while a connect is under way, when
// the form stays; a connect that succeeds and the sheet going both take the name away.
TEST_F(LogbookScreen, TheConnectFormIsANameWhileOpen)
{
    QQuickItem *sheet = screen.show(kTotalsUrl, QSize(1100, 720), sheetContext());
    ASSERT_TRUE(sheet);
    RootViewState &state = *contextOf(logbook)->state();
    const QString name = u"logbookConnect"_s;
    auto *model = sheet->findChild<LogbookViewModel *>();
    ASSERT_NE(model, nullptr);
    state.present(name);
    EXPECT_FALSE(state.presents(name)) << "presented with the form closed";

    QObject *form = screen.find(u"connectSheet"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->property("name").toString(), name);
    EXPECT_EQ(form->property("viewState").value<QObject *>(), &state);

    struct Case
    {
        const char *name;
        std::function<void()> putAway;
    } const cases[] = {
        {"Cancel", [&] { screen.click(u"cancelConnectButton"_s); }},
        {"the name dismissed", [&] { state.dismiss(name); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen.click(u"connectConcept2Button"_s);
        EXPECT_TRUE(state.presents(name));
        ASSERT_TRUE(screen.isShown(u"connectSheet"_s));
        screen.click(u"tokenField"_s);
        screen.type(u"tok-bob"_s);
        c.putAway();
        screen.settle();
        EXPECT_FALSE(state.presents(name));
        EXPECT_FALSE(screen.isShown(u"connectSheet"_s));
        EXPECT_TRUE(model->token().isEmpty()) << "the token was kept";
    }

    // A connect that succeeds takes the name away.
    screen.click(u"connectConcept2Button"_s);
    screen.click(u"tokenField"_s);
    screen.type(u"tok-ana"_s);
    screen.click(u"connectButton"_s);
    ASSERT_TRUE(spinUntil([&] { return !logbook.busy() && logbook.accountCount() == 1; }));
    screen.settle();
    EXPECT_FALSE(state.presents(name)) << "outlived a connect that succeeded";
    EXPECT_FALSE(screen.isShown(u"connectSheet"_s));

    // A connect under way keeps the form, and its name: the service does not answer.
    service.setFault(FakeLogbookService::Endpoint::Me, FakeLogbookService::Fault::stall(), 1);
    screen.click(u"connectConcept2Button"_s);
    screen.click(u"tokenField"_s);
    screen.type(u"tok-ana"_s);
    screen.click(u"connectButton"_s);
    ASSERT_TRUE(logbook.busy());
    state.dismiss(name);
    screen.settle();
    EXPECT_TRUE(state.presents(name));
    EXPECT_TRUE(screen.isShown(u"connectSheet"_s));
    EXPECT_EQ(model->token(), u"tok-ana"_s);

    // The form goes with the sheet.
    delete sheet;
    EXPECT_FALSE(state.presents(name));
}
