/*
 * Drives a session window's save and open panels by key presses and clicks, then checks the store,
 * the files on disk and what the window shows. Tests name paths in the fixture's folder with
 * file(), fill them with write() or the store's own save, bring up a panel by a shortcut or a
 * button and answer it with choose() or cancel(). The two rule tests near the top need no window.
 * Helpers further down walk the visible items so that the inside of Qt's own panels can be read,
 * point HOME at the test's folder and log the addresses the QML engine resolves.
 */
#include "sessionwindowtesting.h"

#include "model/sessionfile.h"
#include "session/sessionfiles.h"
#include "session/sessionstates.h"

#include <QDir>
#include <QQmlAbstractUrlInterceptor>
#include <QScopeGuard>
#include <QQuickItem>

#include "support/pipewatch.h"

#include <unistd.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// These three sentences are compared with the store's error text after the prefix "Could not open
// session. ", so they must match it letter for letter, the curly apostrophes in kUnreadable
// included. This one is for files that parse but hold a setup that is refused, such as two ergs
// with one id.
const QString kInvalid = u"This session file contains an invalid setup. Your current session has not changed."_s;
// The version is judged before the layout: a file of version 2 gets this sentence even when its
// "configuration" key is missing or renamed.
const QString kVersion = u"This session file format is not supported by this version of the app."_s;
// Expected for bytes that are no JSON object: an empty file, plain text, a bare list, or a session
// cut off after 40 bytes.
const QString kUnreadable = u"The data couldn\u2019t be read because it isn\u2019t in the correct format."_s;

// Adds two ways of making input to the window fixture: fileWith() for a well-formed session with
// one thing changed, and write() for bytes of any kind.
class FilePanels : public SessionWindowTest
{
protected:
    // A session file of `store`'s setup changed by `edit`, as bytes.
    static QByteArray fileWith(const SessionStore &store, const std::function<void(SessionFile &)> &edit)
    {
        // The setup makes a round trip through its encoded form to become a SessionFile that can
        // be edited, so the store is read and not changed. The results are unwrapped unchecked:
        // the store must hold a setup that encodes and reads back. Encoding does not refuse the
        // edit, which is how a version 2 or a doubled erg gets into the bytes.
        auto read = SessionFile::read(store.files().data().value());
        SessionFile document = read.take();
        edit(document);
        return document.encoded().value();
    }

    // An ASSERT in here leaves this helper and not the test that called it, so after a failed
    // write the test runs on with the failure recorded.
    void write(const QString &path, const QByteArray &bytes)
    {
        // WriteOnly empties a file that is already there, and the destructor closes it on return,
        // so the bytes are on disk before a panel opens the path.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
};

} // namespace

// A suggestion is built by turning slashes and backslashes into hyphens, dropping control
// characters and leading dots, cutting the rest to 100 UTF-16 units and adding ".row". For
// "../../etc/passwd" the slashes give "..-..-etc-passwd", and without its leading dots that is
// "-..-etc-passwd". If nothing is left, as with "" or "...", the name is "Session"; three spaces
// do count as a name.
TEST(SessionFilePanelRules, SuggestsAFileNameFromTheWorkoutsName)
{
    // The last row guards the cut: 99 letters and one emoji make 101 UTF-16 units, since the emoji
    // takes two. Cutting at 100 would keep half of the pair, so the whole emoji goes and 99
    // letters remain.
    struct Case
    {
        const char *name;
        QString workout;
        QString file;
    } const cases[] = {
        {"plain", u"Head of the River"_s, u"Head of the River.row"_s},
        {"slashes become hyphens", u"Heats 1/2/3"_s, u"Heats 1-2-3.row"_s},
        {"backslashes too", u"A\\B"_s, u"A-B.row"_s},
        {"empty", u""_s, u"Session.row"_s},
        {"spaces are a name", u"   "_s, u"   .row"_s},
        {"control characters go", u"Eights\n\t\u0007 final"_s, u"Eights final.row"_s},
        {"no hidden file", u"..profile"_s, u"profile.row"_s},
        {"dots only", u"..."_s, u"Session.row"_s},
        {"a path cannot climb", u"../../etc/passwd"_s, u"-..-etc-passwd.row"_s},
        {"long names are cut", QString(300, u'x'), QString(100, u'x') + u".row"_s},
        {"never half a character", QString(99, u'x') + u"\U0001F6A3"_s, QString(99, u'x') + u".row"_s},
    };
    for (const Case &c : cases) {
        // Names the row in a failure message; without it a failed comparison in the loop would not
        // say which case it came from.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SessionFilePanelRules::suggestedFileName(c.workout), c.file);
    }
}

// The last suffix decides, whatever its case: "A.ROW" passes, "a.row.exe" ends in exe and fails,
// and "/tmp/row" has no suffix at all. The test creates none of these files, so the answer has to
// come from the path.
TEST(SessionFilePanelRules, TheOpenPanelTakesSessionKeelwiseAndJsonFiles)
{
    struct Case
    {
        const char *name;
        QString path;
        bool openable;
    } const cases[] = {
        {"row", u"/tmp/a.row"_s, true},
        {"keelwise", u"/tmp/a.keelwise"_s, true},
        {"json", u"/tmp/a.json"_s, true},
        {"upper case", u"/tmp/A.ROW"_s, true},
        {"text", u"/tmp/a.txt"_s, false},
        {"no suffix", u"/tmp/row"_s, false},
        {"row inside the name", u"/tmp/a.row.exe"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SessionFilePanelRules::isOpenable(QUrl::fromLocalFile(c.path)), c.openable);
    }
}

TEST_F(FilePanels, ASessionSavedInOneWindowOpensInAnother)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    // The workout's name is what the panel's suggested file name is made from, checked below as
    // "/Saturday 2k.row".
    nameWorkout(main.store(), u"Saturday 2k"_s);
    const QString path = file(u"saturday.row"_s);

    // Nothing has been saved yet, so Ctrl+S has no file to write to and must ask with the panel.
    screen.press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(panelShown(u"saveSessionPanel"_s));
    EXPECT_EQ(screen.find(u"saveSessionPanel"_s)->property("title"), u"Save Session"_s);
    EXPECT_TRUE(screen.find(u"saveSessionPanel"_s)->property("selectedFile").toUrl().path().endsWith(u"/Saturday 2k.row"_s));
    choose(u"saveSessionPanel"_s, path);
    ASSERT_TRUE(QFile::exists(path)) << main.store().errorText().toStdString();
    // A successful save makes the store remember the file; later saves and the panels' start
    // folder depend on this.
    EXPECT_EQ(main.store().files().url(), QUrl::fromLocalFile(path));

    screen.press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(screen.windows.furtherWindows().size(), 1u);
    SessionWindow &other = *screen.windows.furtherWindows().front();
    // From here on the keys and lookups go to the second window. Without this, Ctrl+O would reach
    // the first one, which already holds the session.
    screen.use(other.window());
    ASSERT_TRUE(screen.isShown(u"sessionChooser"_s));
    screen.press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(panelShown(u"openSessionPanel"_s));
    choose(u"openSessionPanel"_s, path);

    EXPECT_FALSE(other.store().error().has_value()) << other.store().errorText().toStdString();
    EXPECT_FALSE(other.state().eventWelcome()) << "an opened file is the session: the chooser goes";
    EXPECT_FALSE(screen.isShown(u"sessionChooser"_s));
    // The setup has to survive the trip through the file whole: workout, ergs, teams and also the
    // selection are compared with the window that saved them.
    EXPECT_EQ(other.store().workout(), main.store().workout());
    EXPECT_EQ(other.store().saved().ergs, main.store().saved().ergs);
    EXPECT_EQ(other.store().saved().teams, main.store().saved().teams);
    EXPECT_EQ(other.store().selected(), main.store().selected());
    EXPECT_EQ(other.store().files().url(), QUrl::fromLocalFile(path));
    EXPECT_EQ(screen.text(u"headerTitle"_s), u"Saturday 2k"_s);
    screen.screenshot(u"opened"_s);
}

// Follows the remembered file through a direct save, a plain Save, a Save As and a cancelled Save
// As; only the third moves it.
TEST_F(FilePanels, SaveWritesTheRememberedFileAndSaveAsMovesToANewOne)
{
    SessionWindow &main = openSession();
    const QString first = file(u"first.row"_s);
    const QString second = file(u"second"_s); // typed without its suffix
    // Saved through the store and not the panel, so that the window starts with a remembered file
    // and the next Ctrl+S has somewhere to write.
    ASSERT_TRUE(main.store().files().save(QUrl::fromLocalFile(first)).ok());

    nameWorkout(main.store(), u"Changed"_s);
    screen.press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(panelShown(u"saveSessionPanel"_s)) << "a remembered file is written without asking";
    // Opened after the shortcut, so it reads what Ctrl+S wrote: the new name proves that the file
    // was written again and not merely left in place.
    QFile written(first);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(SessionFile::read(written.readAll()).value().configuration.workout.name, u"Changed"_s);

    screen.press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(panelShown(u"saveSessionPanel"_s));
    choose(u"saveSessionPanel"_s, second);
    // The suffix is added to the name that was chosen, and the store remembers the completed path,
    // not the typed one. A later save would otherwise go to another file.
    EXPECT_TRUE(QFile::exists(second + u".row"_s));
    EXPECT_EQ(main.store().files().url(), QUrl::fromLocalFile(second + u".row"_s));

    screen.press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // Cancelling is no error and leaves the remembered file as it was.
    cancel(u"saveSessionPanel"_s);
    EXPECT_EQ(main.store().files().url(), QUrl::fromLocalFile(second + u".row"_s));
    EXPECT_FALSE(main.store().error().has_value());
}

// Makes one file for each reason to refuse, opens them in turn through the panel and checks after
// each that the session is untouched. The files are made from the store's own setup where
// possible, so that a single difference accounts for the refusal.
TEST_F(FilePanels, RefusedFilesSayWhyAndChangeNothing)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    nameWorkout(main.store(), u"Mine"_s);
    const SessionStore &store = main.store();

    write(file(u"newer.row"_s), fileWith(store, [](SessionFile &f) { f.version = 2; }));
    write(file(u"duplicate.row"_s), fileWith(store, [](SessionFile &f) {
              f.configuration.ergs.append(f.configuration.ergs.first());
          }));
    // 25 * 1024 * 1024 is 26,214,400 spaces, put in two bytes before the end. The file stays below
    // the cap of 67,108,864 bytes, so it gets past the size check and is refused as an invalid
    // setup.
    QByteArray padded = store.files().data().value();
    padded.insert(padded.size() - 2, QByteArray(25 * 1024 * 1024, ' '));
    write(file(u"25mb.row"_s), padded);
    {
        // One byte over the cap is enough to be refused. The block closes the file before the
        // panel is asked to open it.
        QFile huge(file(u"huge.row"_s));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(SessionFilePanelRules::kMaxFileBytes + 1)); // sparse: no disk used
    }
    // The folder's name ends in .row, so the suffix rule lets it through and the refusal has to
    // come from what it is.
    ASSERT_TRUE(QDir().mkpath(file(u"folder.row"_s)));
    // The name holds markup, a line break and a right-to-left override, and the alert has to show
    // it. The contents are a JSON object cut short, so that opening it fails and the alert comes
    // up.
    const QString hostile = u"<b>bold\n<img src=x>\u202Ewor.row"_s;
    write(file(hostile), "{\"format\": ");
    // The contents are a good session: nothing but the suffix can be the reason for this refusal.
    write(file(u"notes.txt"_s), store.files().data().value());
    write(file(u"empty.row"_s), "");
    write(file(u"text.row"_s), "hello");
    write(file(u"list.row"_s), "[]");
    write(file(u"cut.row"_s), store.files().data().value().left(40));
    write(file(u"open string.row"_s), "{\"format\": \"keelwise-session");
    // Has "setups" where a version 1 file has "configuration". A reader that looked for the setup
    // first would call it invalid instead of too new.
    write(file(u"later.row"_s), R"({"format":"keelwise-session","version":2,"setups":[]})");
    // Renames the key in the encoded bytes, because a SessionFile always encodes its setup under
    // "configuration".
    write(file(u"later setup.row"_s), fileWith(store, [](SessionFile &f) { f.version = 2; })
                                          .replace("\"configuration\"", "\"setup\""));
    write(file(u"locked.row"_s), store.files().data().value());
    QFile::setPermissions(file(u"locked.row"_s), QFileDevice::Permissions{});
    // Opening a named pipe for reading blocks until something opens it for writing. The kind of
    // file therefore has to be found out before it is opened, and the watch tells at the end
    // whether anyone opened it.
    PipeWatch pipe(file(u"pipe.row"_s));
    ASSERT_TRUE(pipe.made());
    // A link has to be judged by what it points to; looking at the link alone would let the pipe
    // behind it through.
    ASSERT_TRUE(QFile::link(file(u"pipe.row"_s), file(u"pipe-link.row"_s)));
    // Pipe and link share this sentence, and each is named by the path that was chosen, so the
    // link's message does not show its target.
    const auto notAFile = [&](const QString &name) -> QString {
        return u"\u201C"_s + file(name) + u"\u201D is a pipe, a socket or a device, not a file."_s;
    };

    struct Case
    {
        const char *name;
        QString file;
        // Two rows leave this empty, the hostile name and the unreadable file; for them the prefix
        // is checked and the rest is free.
        QString error; // after "Could not open session. "; empty: any sentence
    } cases[] = {
        {"newer version", u"newer.row"_s, kVersion},
        {"a later version laid out anew", u"later.row"_s, kVersion},
        {"a later version's setup", u"later setup.row"_s, kVersion},
        {"empty", u"empty.row"_s, kUnreadable},
        {"not JSON", u"text.row"_s, kUnreadable},
        {"a list", u"list.row"_s, kUnreadable},
        {"cut short", u"cut.row"_s, kUnreadable},
        {"a string never closed", u"open string.row"_s, kUnreadable},
        {"duplicate ids", u"duplicate.row"_s, kInvalid},
        {"25 MB", u"25mb.row"_s, kInvalid},
        {"over the cap", u"huge.row"_s,
         u"The file \u201C"_s + file(u"huge.row"_s) + u"\u201D is larger than 67108864 bytes."_s},
        {"a folder", u"folder.row"_s, u"\u201C"_s + file(u"folder.row"_s) + u"\u201D is a folder, not a file."_s},
        {"a named pipe", u"pipe.row"_s, notAFile(u"pipe.row"_s)},
        {"a link to a named pipe", u"pipe-link.row"_s, notAFile(u"pipe-link.row"_s)},
        {"hostile name", hostile, {}},
        {"another type", u"notes.txt"_s, u"Choose a session file ending in .row, .keelwise or .json."_s},
        {"unreadable", u"locked.row"_s, {}},
    };
    // Copied before the loop, so each case is compared with the setup as it was before the first
    // refusal.
    const QList<Erg> ergs = store.saved().ergs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (QString::fromLatin1(c.name) == u"unreadable"_s && geteuid() == 0)
            continue; // permissions do not bind the superuser
        screen.press(Qt::Key_O, Qt::ControlModifier);
        choose(u"openSessionPanel"_s, file(c.file));
        const QString error = main.store().errorText();
        EXPECT_TRUE(error.startsWith(u"Could not open session. "_s)) << error.toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_EQ(error, u"Could not open session. "_s + c.error);
        }
        EXPECT_EQ(store.workout().name, u"Mine"_s);
        EXPECT_EQ(store.saved().ergs, ergs);
        // The remembered file stays unset too. If a refused file were remembered, the next Ctrl+S
        // would write over it without asking.
        EXPECT_FALSE(store.files().url().has_value());
        ASSERT_TRUE(screen.isShown(u"liveAlert"_s));
        if (QString::fromLatin1(c.name) == u"hostile name"_s)
            screen.screenshot(u"hostile"_s);
        // Putting the alert away clears the error, so the next case starts without one and cannot
        // pass on the sentence of the case before.
        screen.click(u"liveAlertOkButton"_s);
        EXPECT_FALSE(main.store().error().has_value());
    }
    EXPECT_FALSE(pipe.readerCame()) << "the pipe was opened, and the window waited for a writer";
}

// Goes through the chooser's own button instead of Ctrl+O and expects the same panel, filters and
// outcome. The file also ends in .keelwise, which is kept as chosen and not turned into .row.
TEST_F(FilePanels, TheChoosersOpenButtonRunsTheWindowsOpenCommand)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    nameWorkout(main.store(), u"Saturday 2k"_s);
    const QString path = file(u"saturday.keelwise"_s);
    screen.press(Qt::Key_S, Qt::ControlModifier);
    choose(u"saveSessionPanel"_s, path);
    ASSERT_TRUE(QFile::exists(path)) << main.store().errorText().toStdString();

    screen.press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(screen.windows.furtherWindows().size(), 1u);
    SessionWindow &other = *screen.windows.furtherWindows().front();
    screen.use(other.window());
    screen.click(u"openExistingTile"_s);
    // The button comes up after the tile is clicked, so the test waits for it before clicking.
    ASSERT_TRUE(spinUntil([&] { return screen.isShown(u"openFileButton"_s); }));

    // The window's own panel, for row, keelwise and JSON files; cancelled, the chooser stays.
    screen.click(u"openFileButton"_s);
    ASSERT_TRUE(panelShown(u"openSessionPanel"_s));
    EXPECT_EQ(screen.find(u"openSessionPanel"_s)->property("nameFilters").toStringList(),
              SessionFilePanels::openNameFilters());
    cancel(u"openSessionPanel"_s);
    // After a cancel the second window still has no session, so the chooser must stay and its
    // button must work a second time.
    EXPECT_TRUE(other.state().eventWelcome());
    EXPECT_TRUE(screen.isShown(u"openFileButton"_s));

    screen.click(u"openFileButton"_s);
    ASSERT_TRUE(panelShown(u"openSessionPanel"_s));
    choose(u"openSessionPanel"_s, path);
    EXPECT_FALSE(other.store().error().has_value()) << other.store().errorText().toStdString();
    EXPECT_FALSE(other.state().eventWelcome()) << "an opened file is the session: the chooser goes";
    EXPECT_FALSE(screen.isShown(u"sessionChooser"_s));
    EXPECT_EQ(other.store().workout(), main.store().workout());
    EXPECT_EQ(other.store().files().url(), QUrl::fromLocalFile(path));
}

// A session cannot be replaced while a piece is under way, even a paused one. The refusal comes
// before the panel, so nobody picks a file only to be turned away.
TEST_F(FilePanels, OpeningDuringAPausedPieceShowsNoPanel)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    enterState(main.store(), screen.clock, screen.room, SessionState::paused);
    // Called directly and not through Ctrl+O, so it is open() itself that has to refuse, whatever
    // the shortcut does in this state.
    part<SessionFilePanels>(main).open({});
    screen.settle();
    EXPECT_FALSE(panelShown(u"openSessionPanel"_s));
    EXPECT_EQ(main.store().errorText(), u"Finish the current workout or warm-up before opening another session."_s);
}

// No session is opened first, so the chooser still covers the window when the alert is raised.
TEST_F(FilePanels, ARefusalUnderTheChooserIsShownAboveIt)
{
    SessionWindow &main = screen.mainWindow();
    write(file(u"broken.row"_s), "not a session");
    screen.press(Qt::Key_O, Qt::ControlModifier);
    choose(u"openSessionPanel"_s, file(u"broken.row"_s));
    ASSERT_TRUE(main.state().eventWelcome());
    ASSERT_TRUE(screen.isShown(u"sessionChooser"_s));
    ASSERT_TRUE(screen.isShown(u"liveAlert"_s));
    // The alert is drawn above the chooser and takes the clicks.
    QObject *alert = screen.find(u"liveAlert"_s);
    QObject *chooser = screen.find(u"sessionChooser"_s);
    EXPECT_GT(alert->property("z").toReal(), chooser->property("z").toReal());
    screen.screenshot();
    // The click is the second half of the proof: if the chooser lay on top it would not reach the
    // button. The chooser must outlast the alert, as there is still no session.
    screen.click(u"liveAlertOkButton"_s);
    EXPECT_FALSE(screen.isShown(u"liveAlert"_s));
    EXPECT_TRUE(screen.isShown(u"sessionChooser"_s));
}

namespace {

// Collects a parent before its children and stops at an item that is not visible, leaving out all
// that lies below it. A null item adds nothing, so a property that holds no item can be passed
// straight in.
void shownItems(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item || !item->isVisible())
        return;
    out.append(item);
    for (QQuickItem *child : item->childItems())
        shownItems(child, out);
}

// Every item the window shows, its popups and panels included.
QList<QQuickItem *> shownItems(QQuickWindow *window)
{
    // Starts one level up when the content item has a parent, so that what lies beside it is
    // counted too; otherwise the content item is the top.
    QList<QQuickItem *> out;
    QQuickItem *root = window->contentItem();
    shownItems(root->parentItem() ? root->parentItem() : root, out);
    return out;
}

// Finds buttons by class name, as the panels' own buttons are not known here by object name. The
// name is searched and not compared, because a QML type's run-time name can carry an added suffix.
// Asking for a text property leaves out types such as DialogButtonBox, which match the name but
// have no label.
QStringList shownButtonTexts(QQuickWindow *window)
{
    QStringList texts;
    for (QQuickItem *item : shownItems(window)) {
        if (QString::fromLatin1(item->metaObject()->className()).contains(u"Button"_s) && item->property("text").isValid())
            texts.append(item->property("text").toString());
    }
    return texts;
}

QString folderOf(const QUrl &url)
{
    return QDir::cleanPath(url.toLocalFile());
}

} // namespace

// Looks inside the panels Qt draws itself. The order matters: the home folder is expected while no
// file is remembered, and the save in the middle is what moves the start folder for the two panels
// after it.
TEST_F(FilePanels, QtsOwnPanelsNameTheirButtonsReadOnTheWindowAndStartInTheFolderLastUsed)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    nameWorkout(main.store(), u"Saturday 2k"_s);
    const QString path = file(u"saturday.row"_s);

    // Nothing saved or opened yet: the home folder.
    screen.press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(panelShown(u"saveSessionPanel"_s));
    EXPECT_EQ(folderOf(screen.find(u"saveSessionPanel"_s)->property("currentFolder").toUrl()), QDir::cleanPath(QDir::homePath()));
    // Read while the panel is up, since only visible items are collected. "Open" must be missing
    // here, which shows that the button is named for the task at hand.
    const QStringList saveButtons = shownButtonTexts(main.window());
    EXPECT_TRUE(saveButtons.contains(u"Save"_s)) << saveButtons.join(u", "_s).toStdString();
    EXPECT_FALSE(saveButtons.contains(u"Open"_s)) << saveButtons.join(u", "_s).toStdString();
    // Its title and labels read on the plates the window's palette gives the panel.
    auto *palette = main.window()->property("palette").value<QObject *>();
    ASSERT_NE(palette, nullptr);
    const QColor plate = palette->property("light").value<QColor>();
    int labels = 0;
    for (QQuickItem *item : shownItems(main.window())) {
        const QString text = item->property("text").toString();
        if (text != u"Save Session"_s && text != u"File name"_s && text != u"Filter"_s)
            continue;
        // Other items can carry the same string, a control around its label for instance. Asking
        // for both a colour and a text format keeps to the items that draw the text, whose colour
        // is the one that counts.
        if (!item->property("color").isValid() || item->property("textFormat").isValid() == false)
            continue;
        SCOPED_TRACE(text.toStdString());
        ++labels;
        // 4.5 is the contrast ratio WCAG level AA asks for text of normal size.
        EXPECT_GE(contrastRatio(item->property("color").value<QColor>(), plate), 4.5);
    }
    // Without a count the loop would pass when no label was found, for instance after Qt renamed
    // one.
    EXPECT_GE(labels, 2) << "the title and the filter label at least";
    // The folder bar's plate too, under the palette's text.
    int bars = 0;
    for (QQuickItem *item : shownItems(main.window())) {
        if (!QString::fromLatin1(item->metaObject()->className()).startsWith(u"FolderBreadcrumbBar"_s))
            continue;
        ++bars;
        auto *background = item->property("background").value<QQuickItem *>();
        ASSERT_NE(background, nullptr);
        EXPECT_GE(contrastRatio(palette->property("windowText").value<QColor>(), background->property("color").value<QColor>()), 4.5);
    }
    // Both panels are made together, but the open panel is not shown, so its bar is not collected
    // and exactly one remains.
    EXPECT_EQ(bars, 1);
    screen.screenshot(u"save-panel"_s);
    choose(u"saveSessionPanel"_s, path);
    ASSERT_TRUE(QFile::exists(path)) << main.store().errorText().toStdString();

    // The open panel starts where the last file went.
    screen.press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(panelShown(u"openSessionPanel"_s));
    EXPECT_EQ(folderOf(screen.find(u"openSessionPanel"_s)->property("currentFolder").toUrl()), QDir::cleanPath(folder.path()));
    const QStringList openButtons = shownButtonTexts(main.window());
    EXPECT_TRUE(openButtons.contains(u"Open"_s)) << openButtons.join(u", "_s).toStdString();
    screen.screenshot(u"open-panel"_s);
    cancel(u"openSessionPanel"_s);

    // And so does the save panel.
    screen.press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // Save As is used because a file is remembered by now: plain Ctrl+S would write it and show no
    // panel.
    ASSERT_TRUE(panelShown(u"saveSessionPanel"_s));
    EXPECT_EQ(folderOf(screen.find(u"saveSessionPanel"_s)->property("currentFolder").toUrl()), QDir::cleanPath(folder.path()));
    cancel(u"saveSessionPanel"_s);
}

// A file name that looks like markup must be listed letter for letter. Saving under that name
// through the store puts it in the folder where the open panel will start.
TEST_F(FilePanels, QtsOwnOpenPanelShowsFileNamesAsPlainText)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    const QString marker = u"<b>Bold"_s; // no "/": it is a file's name
    const QString named = file(marker + u" heats<img src=\"x.png\">.row"_s);
    ASSERT_TRUE(main.store().files().save(QUrl::fromLocalFile(named)).ok()) << main.store().errorText().toStdString();
    screen.press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(panelShown(u"openSessionPanel"_s));
    // The panel lists its folder from a thread of its own, so the row comes when it comes.
    EXPECT_TRUE(spinUntil([&] {
        screen.settle();
        return screen.textsShowing(marker) > 0;
    })) << "the file is listed";
    // Checked after the wait above: before the row exists this list would be empty as well, and
    // prove nothing.
    EXPECT_TRUE(screen.markupShown(marker).isEmpty()) << screen.markupShown(marker).join(u" | "_s).toStdString();
    screen.screenshot();
    cancel(u"openSessionPanel"_s);
}

// The file chosen in Qt's own open panel reads on the row's highlight, as every other row does
// on the panel.
TEST_F(FilePanels, QtsOwnOpenPanelsChosenFileReadsOnItsHighlight)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    const QString path = file(u"Heats.row"_s);
    ASSERT_TRUE(main.store().files().save(QUrl::fromLocalFile(path)).ok()) << main.store().errorText().toStdString();
    screen.press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(panelShown(u"openSessionPanel"_s));
    screen.settle();
    // Searches anew at each call. A list view may replace its row items, so a pointer from before
    // the click is not relied on afterwards.
    const auto row = [&]() -> QQuickItem * {
        for (QQuickItem *item : shownItems(main.window())) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"FileDialogDelegate"_s)
                && item->property("fileName").toString() == u"Heats.row"_s)
                return item;
        }
        return nullptr;
    };
    // The panel lists its folder from a thread of its own, so the row comes when it comes.
    ASSERT_TRUE(spinUntil([&] {
        screen.settle();
        return row() != nullptr;
    })) << "the file is listed";
    QQuickItem *chosen = row();
    // The window takes clicks in scene coordinates, so the middle of the row is mapped out of the
    // row's own.
    QTest::mouseClick(main.window(), Qt::LeftButton, Qt::NoModifier,
                      chosen->mapToScene(QPointF(chosen->width() / 2, chosen->height() / 2)).toPoint());
    screen.settle();
    chosen = row();
    ASSERT_NE(chosen, nullptr);
    // The background takes the highlight colour for a chosen row; without this check the contrast
    // could be measured against a plain row.
    ASSERT_TRUE(chosen->property("highlighted").toBool()) << "the click chose the file";
    auto *background = chosen->property("background").value<QQuickItem *>();
    ASSERT_NE(background, nullptr);
    ASSERT_TRUE(background->isVisible());
    const QColor highlight = background->property("color").value<QColor>();
    int texts = 0;
    QList<QQuickItem *> inside;
    // Walks the row's content and not the row itself, which keeps the background out of the texts
    // that are measured.
    shownItems(chosen->property("contentItem").value<QQuickItem *>(), inside);
    for (QQuickItem *item : inside) {
        if (item->property("text").toString().isEmpty() || !item->property("color").isValid())
            continue;
        SCOPED_TRACE(item->property("text").toString().toStdString());
        ++texts;
        EXPECT_GE(contrastRatio(item->property("color").value<QColor>(), highlight), 4.5);
    }
    EXPECT_GE(texts, 2) << "the name and the date";
    screen.screenshot();
    cancel(u"openSessionPanel"_s);
}

// Asks for the start folder three times: with no file remembered, with one in a folder that
// exists, and with the same one after its folder is gone. The last falls back to the home folder,
// as a panel cannot start in a folder that is not there.
TEST_F(FilePanels, TheStartFolderPassesOverAFolderGoneSince)
{
    SessionWindow &main = openSession();
    SessionFilePanels &panels = part<SessionFilePanels>(main);
    EXPECT_EQ(folderOf(panels.startFolder()), QDir::cleanPath(QDir::homePath()));
    // A folder apart from the fixture's own, so that it can be deleted in the middle of the test.
    QTemporaryDir gone;
    const QString path = QDir(gone.path()).filePath(u"a.row"_s);
    ASSERT_TRUE(main.store().files().save(QUrl::fromLocalFile(path)).ok());
    EXPECT_EQ(folderOf(panels.startFolder()), QDir::cleanPath(gone.path())) << "the session's remembered file";
    // The store is not told and still remembers the file, so startFolder() has to look at the disk
    // each time it is asked.
    ASSERT_TRUE(gone.remove());
    EXPECT_EQ(folderOf(panels.startFolder()), QDir::cleanPath(QDir::homePath()));
}

namespace {

// The home folder, where a save panel starts before any file was saved or opened, in a folder of
// the test's own for as long as it lives.
class HomeIn
{
public:
    // The old value is taken before the body overwrites it. On Unix QDir::homePath() follows HOME,
    // which belongs to the whole process, so this must stand before the code that asks for the
    // home folder.
    explicit HomeIn(const QString &folder) : m_was(qgetenv("HOME")) { qputenv("HOME", folder.toLocal8Bit()); }
    ~HomeIn() { qputenv("HOME", m_was); }
    // A copy would put the old value back a second time, perhaps while the first still needs its
    // own.
    HomeIn(const HomeIn &) = delete;
    HomeIn &operator=(const HomeIn &) = delete;

private:
    QByteArray m_was;
};

} // namespace

// Qt's own save panel, driven by keys alone: Ctrl+S with no file yet puts the keyboard in the
// name field with the suggested name selected, typing replaces it, and Return saves there, in
// the panel's folder, whatever the name holds; a folder beside it is not opened.
TEST_F(FilePanels, ANewSessionIsSavedFromTheKeyboardAlone)
{
    // Declared before the session is opened, so that the save panel starts in the test's folder
    // and file() finds what is saved there.
    const HomeIn home(folder.path());
    ASSERT_TRUE(QDir(folder.path()).mkpath(u"Archive"_s));
    SessionWindow &main = openSession(u"demoTile"_s);
    nameWorkout(main.store(), u"Saturday 2k"_s);

    screen.press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(panelShown(u"saveSessionPanel"_s));
    screen.settle();
    QQuickItem *name = screen.item(u"fileNameTextField"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->hasActiveFocus()) << "the keyboard is not in the name field";
    EXPECT_EQ(name->property("text").toString(), u"Saturday 2k.row"_s);
    // The suffix is left out of the selection, so typing "Heats" over it gives "Heats.row" and the
    // file keeps its type.
    EXPECT_EQ(name->property("selectedText").toString(), u"Saturday 2k"_s);
    screen.screenshot(u"panel"_s);

    screen.type(u"Heats"_s);
    EXPECT_EQ(name->property("text").toString(), u"Heats.row"_s);
    screen.press(Qt::Key_Return);
    screen.settle();
    const QString saved = file(u"Heats.row"_s);
    EXPECT_FALSE(main.store().error().has_value()) << main.store().errorText().toStdString();
    EXPECT_FALSE(panelShown(u"saveSessionPanel"_s));
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(main.store().files().url(), QUrl::fromLocalFile(saved));
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file's name and the workout's name are separate: saving as "Heats" leaves the workout
    // called "Saturday 2k".
    EXPECT_EQ(SessionFile::read(written.readAll()).value().configuration.workout.name, u"Saturday 2k"_s);

    // Every name a person may type is the file written, in the folder the panel shows.
    struct Case
    {
        const char *name;
        QString typed;
        // A hash, a question mark and a per cent sign have a meaning in a URL. If "Heat #2" were
        // put into one unescaped, "2" would become the fragment and the file would be called "Heat
        // ". An ending that was typed is not doubled: "Relay.row" stays as it is.
        QString file;
    } const cases[] = {
        {"no extension", u"Sprints"_s, u"Sprints.row"_s},
        {"its extension", u"Relay.row"_s, u"Relay.row"_s},
        {"a hash", u"Heat #2"_s, u"Heat #2.row"_s},
        {"a question mark", u"Why? Because"_s, u"Why? Because.row"_s},
        {"a per cent sign", u"100% effort"_s, u"100% effort.row"_s},
        {"letters of other scripts", u"Åsa Ødegård"_s, u"Åsa Ødegård.row"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen.press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(panelShown(u"saveSessionPanel"_s));
        screen.settle();
        ASSERT_TRUE(screen.item(u"fileNameTextField"_s)->hasActiveFocus());
        // Selects the suffix as well, unlike the selection the panel starts with. What is typed is
        // then the entire name, and ".row" has to be added where it is missing.
        screen.press(Qt::Key_A, Qt::ControlModifier);
        screen.type(c.typed);
        screen.press(Qt::Key_Return);
        screen.settle();
        EXPECT_FALSE(main.store().error().has_value()) << main.store().errorText().toStdString();
        EXPECT_TRUE(QFile::exists(file(c.file)));
        EXPECT_EQ(main.store().files().url(), QUrl::fromLocalFile(file(c.file)));
        // After a failed case the panel may still be up; closing it keeps that failure from
        // spreading to the next one.
        if (panelShown(u"saveSessionPanel"_s))
            cancel(u"saveSessionPanel"_s);
    }
    EXPECT_TRUE(QFileInfo(file(u"Archive"_s)).isDir());
}

// The replace question is presented as "replaceFile" on the window's view state exactly while it
// is asked. Putting it away by Escape or by dismissing the name is Cancel: nothing is written and
// the panel comes back on that name.
TEST_F(FilePanels, TheReplaceQuestionIsANameTheWindowPresents)
{
    const HomeIn home(folder.path());
    SessionWindow &main = openSession(u"demoTile"_s);
    RootViewState &state = main.state();
    const QString path = file(u"Saturday.row"_s);
    nameWorkout(main.store(), u"First"_s);
    // The file on disk now holds "First" and the store is renamed to "Second" next, so the name
    // read back tells whether anything was written.
    ASSERT_TRUE(main.store().files().save(QUrl::fromLocalFile(path)).ok());
    nameWorkout(main.store(), u"Second"_s);
    struct Case
    {
        const char *name;
        std::function<void()> putAway;
    } const cases[] = {
        {"Escape", [&] { screen.press(Qt::Key_Escape); }},
        {"the name dismissed", [&] { state.dismiss(u"replaceFile"_s); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen.press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(panelShown(u"saveSessionPanel"_s));
        screen.settle();
        screen.press(Qt::Key_A, Qt::ControlModifier);
        // Typed without the suffix: the check for an existing file has to be made on
        // "Saturday.row", the name that would be written, and not on "Saturday", which does not
        // exist.
        screen.type(u"Saturday"_s);
        screen.press(Qt::Key_Return);
        screen.settle();
        ASSERT_TRUE(screen.isShown(u"replaceQuestion"_s));
        EXPECT_TRUE(state.presents(u"replaceFile"_s)) << "asked, but not presented by its name";
        c.putAway();
        screen.settle();
        EXPECT_FALSE(screen.isShown(u"replaceQuestion"_s));
        EXPECT_FALSE(state.presents(u"replaceFile"_s));
        EXPECT_EQ(main.store().files().url(), QUrl::fromLocalFile(path));
        // Closed again below, so that the second case starts from the same state as the first.
        ASSERT_TRUE(panelShown(u"saveSessionPanel"_s)) << "the panel comes back for another name";
        cancel(u"saveSessionPanel"_s);
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(SessionFile::read(in.readAll()).value().configuration.workout.name, u"First"_s) << "written over";
    }
    // A name presented while nothing is asked shows no question.
    state.present(u"replaceFile"_s);
    // The name is put on the view state from outside, and by the time the window has settled it
    // must have been taken back, or the state would claim a question that nobody sees.
    screen.settle();
    EXPECT_FALSE(state.presents(u"replaceFile"_s));
    EXPECT_FALSE(screen.isShown(u"replaceQuestion"_s));
}

// Saving onto a file that is there already asks first, as desktop save panels do. Cancel writes
// nothing and brings the panel back on that name; Replace writes over it.
TEST_F(FilePanels, SavingOverAnExistingFileAsksFirst)
{
    const HomeIn home(folder.path());
    SessionWindow &main = openSession(u"demoTile"_s);
    const QString path = file(u"Saturday.row"_s);
    nameWorkout(main.store(), u"First"_s);
    ASSERT_TRUE(main.store().files().save(QUrl::fromLocalFile(path)).ok());
    nameWorkout(main.store(), u"Second"_s);
    // Opens the file afresh at each call, so it gives what is on disk at that moment. A file that
    // cannot be opened gives a null string, which equals neither "First" nor "Second".
    const auto workoutIn = [&] {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? SessionFile::read(in.readAll()).value().configuration.workout.name
                                            : QString();
    };

    // Stops with the question up and leaves the answer to the caller. An ASSERT in here ends the
    // lambda alone, so each caller checks for the question itself.
    const auto saveOverIt = [&] {
        screen.press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(panelShown(u"saveSessionPanel"_s));
        screen.settle();
        screen.press(Qt::Key_A, Qt::ControlModifier);
        screen.type(u"Saturday"_s);
        screen.press(Qt::Key_Return);
        screen.settle();
    };
    saveOverIt();
    ASSERT_TRUE(screen.isShown(u"replaceQuestion"_s));
    EXPECT_EQ(screen.find(u"replaceQuestion"_s)->property("title").toString(),
              u"\u201CSaturday.row\u201D already exists. Do you want to replace it?"_s);
    // Names the folder by its last part and not by its full path.
    EXPECT_EQ(screen.find(u"replaceQuestion"_s)->property("detail").toString(),
              u"A file with the same name already exists in \u201C"_s + QDir(folder.path()).dirName()
                  + u"\u201D. Replacing it will overwrite its current contents."_s);
    EXPECT_EQ(screen.text(u"confirmReplaceButton"_s), u"Replace"_s);
    EXPECT_EQ(workoutIn(), u"First"_s) << "replaced before the answer";
    screen.screenshot(u"question"_s);

    screen.click(u"cancelReplaceButton"_s);
    screen.settle();
    EXPECT_FALSE(screen.isShown(u"replaceQuestion"_s));
    EXPECT_EQ(workoutIn(), u"First"_s);
    ASSERT_TRUE(panelShown(u"saveSessionPanel"_s)) << "the panel comes back for another name";
    // The name comes back with its suffix, as it would have been written, ready to be changed.
    EXPECT_EQ(screen.text(u"fileNameTextField"_s), u"Saturday.row"_s);
    cancel(u"saveSessionPanel"_s);
    EXPECT_EQ(workoutIn(), u"First"_s);
    EXPECT_FALSE(main.store().error().has_value());

    // The same steps again, this time answered with Replace; the file still holds "First" at this
    // point, so "Second" can only come from this answer.
    saveOverIt();
    ASSERT_TRUE(screen.isShown(u"replaceQuestion"_s));
    screen.click(u"confirmReplaceButton"_s);
    screen.settle();
    EXPECT_FALSE(screen.isShown(u"replaceQuestion"_s));
    EXPECT_EQ(workoutIn(), u"Second"_s);
    EXPECT_EQ(main.store().files().url(), QUrl::fromLocalFile(path));
    EXPECT_FALSE(main.store().error().has_value()) << main.store().errorText().toStdString();
}

namespace {

// Every address the engine resolves: the files it loads and the modules it imports.
class AddressLog : public QQmlAbstractUrlInterceptor
{
public:
    // Hands the address back unchanged, so the engine loads what it would have loaded without the
    // log.
    QUrl intercept(const QUrl &url, DataType) override
    {
        seen.append(url.toString());
        return url;
    }
    // Matches a part of an address, since the front of it depends on where the files and modules
    // are installed.
    [[nodiscard]] bool saw(const QString &part) const
    {
        return std::any_of(seen.cbegin(), seen.cend(), [&](const QString &url) { return url.contains(part); });
    }
    QStringList seen;
};

} // namespace

// The save and open panels bring Qt's dialogs module: the window's first frame loads neither the
// panels' file nor the module; the first panel asked for makes both panels, once.
TEST_F(FilePanels, ThePanelsAndTheirModuleLoadOnlyWhenAPanelIsFirstAskedFor)
{
    AddressLog log;
    // Has to come before mainWindow(), or the window's own addresses would be missed. The guard is
    // declared after the log and so runs before the log is destroyed, which leaves the engine no
    // pointer to a dead object.
    screen.engine.addUrlInterceptor(&log);
    const auto forget = qScopeGuard([&] { screen.engine.removeUrlInterceptor(&log); });
    SessionWindow &main = screen.mainWindow();
    ASSERT_TRUE(main.state().eventWelcome());
    // Shows that the log works; without it the two checks for absence below would pass on an empty
    // list.
    ASSERT_TRUE(log.saw(u"/SessionWindow.qml"_s)) << "the log saw nothing of the window";
    EXPECT_FALSE(log.saw(u"SessionFileDialogs.qml"_s));
    EXPECT_FALSE(log.saw(u"QtQuick/Dialogs"_s)) << log.seen.filter(u"Dialogs"_s).join(u' ').toStdString();
    EXPECT_EQ(screen.find(u"openSessionPanel"_s), nullptr);
    EXPECT_FALSE(screen.isShown(u"filePanelHoverGuard"_s));

    screen.press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(panelShown(u"openSessionPanel"_s));
    EXPECT_TRUE(log.saw(u"SessionFileDialogs.qml"_s));
    EXPECT_TRUE(screen.isShown(u"filePanelHoverGuard"_s)) << "the window under the panel keeps its hover";
    // The parent both panels share. It is kept to be compared after the save panel is asked for:
    // the same object means that the panels were not made a second time.
    QObject *panels = screen.find(u"openSessionPanel"_s)->parent();
    cancel(u"openSessionPanel"_s);
    EXPECT_FALSE(screen.isShown(u"filePanelHoverGuard"_s));

    screen.openLocalSession();
    screen.press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(panelShown(u"saveSessionPanel"_s));
    EXPECT_EQ(screen.find(u"saveSessionPanel"_s)->parent(), panels) << "the panels were made again";
    cancel(u"saveSessionPanel"_s);
}
