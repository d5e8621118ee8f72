#include "setuptesting.h"
#include "support/storecontext.h"

#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "session/sessionstore.h"
#include "setup/announcersettingsmodel.h"
#include "setup/racesoundsettingsmodel.h"
#include "shell/windowcontext.h"
#include "support/screenharness.h"
#include "support/surfacegeometry.h"

#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// Scrolls the view that holds the item until the item is in sight, as the wheel would.
void scrollTo(ScreenHarness &screen, const QString &name)
{
    QQuickItem *item = screen.item(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    if (scrollIntoView(item))
        screen.settle();
}

// What a view bound to `value` was told: the value when it was bound, then the value at each
// notification. Each notification must move the value, and the last told must be the value now.
template<class Model>
class Heard
{
public:
    Heard(Model &model, bool (Model::*value)() const, void (Model::*notify)())
        : m_model(model), m_value(value), m_told{(model.*value)()}
    {
        QObject::connect(&model, notify, &m_context, [this] { m_told.append((m_model.*m_value)()); });
    }

    void expectTold(bool now) const
    {
        for (qsizetype i = 1; i < m_told.size(); ++i)
            EXPECT_NE(m_told[i], m_told[i - 1]) << "told of a value that did not move";
        EXPECT_EQ(m_told.last(), now);
        EXPECT_EQ((m_model.*m_value)(), now);
    }

private:
    Model &m_model;
    bool (Model::*m_value)() const;
    QList<bool> m_told;
    QObject m_context;
};

class AudioSettingsTest : public SetupModelTest
{
};

} // namespace

TEST(AudioScreens, BothLoad)
{
    ScreenHarness screen;
    for (const char *view : {"RaceSoundSettings", "AnnouncerSettings"}) {
        QQmlComponent component(&screen.engine, QUrl(u"qrc:/Catchboard/Setup/"_s + QString::fromLatin1(view) + u".qml"_s));
        ASSERT_FALSE(component.isError()) << component.errorString().toStdString();
    }
}

TEST(RaceSoundSettings, VolumeTextTruncatesThePercentage)
{
    struct Case
    {
        const char *name;
        double volume;
        QString text;
    } const cases[] = {
        {"0.6", 0.6, u"60%"_s},
        {"0.29 is just below 29", 0.29, u"28%"_s},
        {"full", 1.0, u"100%"_s},
        {"silent", 0.0, u"0%"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RaceSoundSettingsModel::volumeText(c.volume), c.text);
    }
}

TEST(RaceSoundSettings, ControlsChangeTheSoundsAndPreviewsReachTheOutput)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    RaceSounds &sounds = window.store().raceSounds();
    const std::shared_ptr<FakeSoundOutput::State> output = screen.sound;
    QQuickItem *panel = screen.show(u"qrc:/Catchboard/Setup/RaceSoundSettings.qml"_s, QSize(460, 640),
                                    {{u"context"_s, QVariant::fromValue(&window.context())}});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(screen.text(u"volumeText"_s), u"60%"_s);
    EXPECT_TRUE(screen.text(u"profileDescription"_s).startsWith(u"Three short beeps"_s));

    auto *model = panel->property("model").value<RaceSoundSettingsModel *>();
    ASSERT_NE(model, nullptr);
    model->chooseProfile(1);
    screen.settle();
    EXPECT_EQ(sounds.profile(), RaceSoundProfile::arcade);
    EXPECT_EQ(screen.preferences.stringValue(RaceSounds::kProfileKey).value_or(QString()), u"arcade"_s);
    EXPECT_TRUE(screen.text(u"profileDescription"_s).startsWith(u"Original chiptune"_s));

    screen.click(u"startCuesToggle"_s);
    EXPECT_FALSE(sounds.startEnabled());
    screen.click(u"previewStartButton"_s); // plays even with the cue switched off
    EXPECT_EQ(output->plays.size(), 1);
    screen.click(u"previewFinishButton"_s);
    EXPECT_EQ(output->plays.size(), 2);
    screen.screenshot();

    // A warm-up running: the room needs the speakers.
    enterState(window.store(), screen.clock, screen.room, SessionState::warmupRunning);
    screen.settle();
    EXPECT_FALSE(screen.item(u"previewStartButton"_s)->isEnabled());
    EXPECT_TRUE(screen.item(u"finishCueToggle"_s)->isEnabled());
    EXPECT_TRUE(screen.item(u"volumeSlider"_s)->isEnabled());
    screen.screenshot(u"busy"_s);
}

TEST(AnnouncerSettings, VoiceOptionsFollowTheInstalledVoicesAndTheStoredChoice)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    RaceAnnouncer &announcer = window.store().announcer();
    AnnouncerSettingsModel model;
    model.setContext(&window.context());

    // None installed that the announcer offers: only the automatic choice, and the panel says so.
    EXPECT_EQ(model.voiceLabels(), QStringList{u"Automatic · best installed"_s});
    EXPECT_EQ(model.voiceIndex(), 0);
    EXPECT_TRUE(model.automaticVoiceLine().isEmpty());
    EXPECT_FALSE(model.noVoicesLine().isEmpty());
    model.previewVoice();
    EXPECT_TRUE(announcer.errorText().isEmpty()) << "a silent preview is no error";

    announcer.setVoiceIdentifier(u"com.example.gone"_s);
    EXPECT_EQ(model.voiceLabels().last(), u"Unavailable · using automatic"_s);
    EXPECT_EQ(model.voiceIndex(), model.voiceLabels().size() - 1);
    model.chooseVoice(0);
    EXPECT_TRUE(announcer.voiceIdentifier().isEmpty());

    enterState(window.store(), screen.clock, screen.room, SessionState::countdown);
    EXPECT_FALSE(model.previewEnabled());
    model.chooseSpacing(2);
    EXPECT_EQ(announcer.spacing(), 1000);
    EXPECT_EQ(model.spacingIndex(), 2);
}

TEST(AnnouncerSettings, PhrasesExportEditImportAndABrokenFileChangesNothing)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    RaceAnnouncer &announcer = window.store().announcer();
    QQuickItem *panel = screen.show(u"qrc:/Catchboard/Setup/AnnouncerSettings.qml"_s, QSize(460, 900),
                                    {{u"context"_s, QVariant::fromValue(&window.context())}});
    ASSERT_NE(panel, nullptr);
    auto *model = panel->property("model").value<AnnouncerSettingsModel *>();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(screen.isShown(u"noVoicesLine"_s));

    screen.click(u"exportPhrasesButton"_s);
    auto *exportPanel = panel->property("exportDialog").value<QObject *>();
    ASSERT_NE(exportPanel, nullptr);
    screen.settle();
    screen.screenshot(u"export-panel"_s);
    EXPECT_TRUE(exportPanel->property("selectedFile").toUrl().toString().endsWith(u"/announcements.csv"_s));
    // Nothing chosen yet: the home folder, not the folder the program runs in.
    EXPECT_EQ(QDir::cleanPath(exportPanel->property("currentFolder").toUrl().toLocalFile()), QDir::cleanPath(QDir::homePath()));
    QMetaObject::invokeMethod(exportPanel, "close");
    const QString path = screen.paths.file(u"announcements.csv"_s);
    model->exportTo(QUrl::fromLocalFile(path));
    // Both panels then start where that file went.
    auto *importPanel = panel->property("importDialog").value<QObject *>();
    ASSERT_NE(importPanel, nullptr);
    const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    EXPECT_EQ(QDir::cleanPath(importPanel->property("currentFolder").toUrl().toLocalFile()), folder);
    EXPECT_EQ(QDir::cleanPath(exportPanel->property("currentFolder").toUrl().toLocalFile()), folder);
    const QByteArray exported = readAll(path);
    ASSERT_EQ(exported, announcer.csv().toUtf8());

    // Edited on disk and imported back: the new text is in force.
    QByteArray edited = exported;
    edited.replace("ahead", "in front");
    ASSERT_NE(edited, exported);
    writeAll(path, edited);
    model->importFrom(QUrl::fromLocalFile(path));
    EXPECT_EQ(announcer.csv().toUtf8(), edited);
    EXPECT_TRUE(announcer.errorText().isEmpty());

    // A second export over the same file asks first; cancelling leaves the file alone.
    writeAll(path, "keep me");
    model->exportTo(QUrl::fromLocalFile(path));
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"announcerReplaceQuestion"_s));
    screen.screenshot(u"replace"_s);
    screen.click(u"cancelReplaceButton"_s);
    EXPECT_EQ(readAll(path), QByteArray("keep me"));
    model->exportTo(QUrl::fromLocalFile(path));
    screen.settle();
    screen.click(u"confirmReplaceButton"_s);
    EXPECT_EQ(readAll(path), edited);

    // A broken file is refused with the reader's message and nothing changes.
    const QString broken = screen.paths.file(u"broken.csv"_s);
    writeAll(broken, "event,text\nnoSuchEvent,Hello\n");
    model->importFrom(QUrl::fromLocalFile(broken));
    EXPECT_FALSE(announcer.errorText().isEmpty());
    EXPECT_EQ(announcer.csv().toUtf8(), edited);
    screen.settle();
    EXPECT_EQ(screen.text(u"announcerError"_s), announcer.errorText());
    screen.screenshot(u"refused"_s);

    // Too large: refused before it is read.
    writeAll(broken, QByteArray(65'537, 'a'));
    model->importFrom(QUrl::fromLocalFile(broken));
    EXPECT_EQ(announcer.errorText(), u"Use a CSV smaller than 64 KB."_s);
    model->importFrom(QUrl::fromLocalFile(path));
    EXPECT_TRUE(announcer.errorText().isEmpty()) << "a good import clears the message";
}

// Qt's own export panel, driven by keys in the window's race setup: the name field has the
// keyboard with the name before its extension selected, so what is typed replaces that name and
// keeps the extension, and Return exports under it, whatever it holds, in the folder the panel
// shows.
TEST(AnnouncerSettings, PhrasesAreExportedUnderANameTypedInThePanel)
{
    ScreenHarness screen;
    // The panel starts in the home folder: here, the test's own.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", screen.paths.root().toLocal8Bit());
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize(1920, 1080); // the sheet's audio row and the whole popover in view
    screen.openLocalSession();
    RaceAnnouncer &announcer = main.store().announcer();
    const auto exportUnder = [&](const QString &typed) {
        screen.click(u"setupButton"_s);
        ASSERT_TRUE(screen.isShown(u"audioGroup"_s));
        if (!screen.isShown(u"announcerButton"_s)) { // the group stays open once opened
            scrollTo(screen, u"audioGroup"_s);
            screen.click(u"audioGroup"_s);
        }
        scrollTo(screen, u"announcerButton"_s);
        screen.click(u"announcerButton"_s);
        screen.click(u"exportPhrasesButton"_s);
        screen.settle();
        QQuickItem *name = screen.item(u"fileNameTextField"_s);
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(name->isVisible()) << "no panel";
        EXPECT_TRUE(name->hasActiveFocus()) << "the keyboard is not in the name field";
        EXPECT_EQ(name->property("selectedText").toString(), u"announcements"_s);
        screen.type(typed);
        screen.press(Qt::Key_Return);
        screen.settle();
        screen.press(Qt::Key_Escape); // the announcer's popover
        screen.press(Qt::Key_Escape); // the setup sheet
    };

    struct Case
    {
        const char *name;
        QString typed;
        QString file;
    } const cases[] = {
        {"no extension", u"Harbour calls"_s, u"Harbour calls.csv"_s},
        {"a hash", u"Regatta #2"_s, u"Regatta #2.csv"_s},
        {"a question mark", u"Who leads?"_s, u"Who leads?.csv"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exportUnder(c.typed);
        EXPECT_TRUE(announcer.errorText().isEmpty()) << announcer.errorText().toStdString();
        EXPECT_EQ(readAll(screen.paths.file(c.file)), announcer.csv().toUtf8());
    }
    qputenv("HOME", home);
}

// The previews keep quiet while the session needs the room: the voice while a race counts down
// or rows, the sounds while anything runs or the monitors are programmed. Each panel reads this
// from its window and tells its view only of a real change.
TEST_F(AudioSettingsTest, ThePreviewsFollowTheSession)
{
    struct Case
    {
        SessionState state;
        bool voice;
        bool sounds;
    } const cases[] = {
        {SessionState::programming, true, false},   {SessionState::countdown, false, false},
        {SessionState::rowing, false, false},       {SessionState::paused, true, false},
        {SessionState::results, true, true},        {SessionState::warmupRunning, true, false},
        {SessionState::warmupPaused, true, false},  {SessionState::warmupCompleted, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        open(demoSetup(3, shortPiece()));
        AnnouncerSettingsModel announcer;
        RaceSoundSettingsModel sounds;
        announcer.setContext(contextOf(*store));
        sounds.setContext(contextOf(*store));
        ASSERT_TRUE(announcer.previewEnabled());
        ASSERT_TRUE(sounds.previewsEnabled());
        const Heard voiceHeard(announcer, &AnnouncerSettingsModel::previewEnabled,
                               &AnnouncerSettingsModel::previewEnabledChanged);
        const Heard soundsHeard(sounds, &RaceSoundSettingsModel::previewsEnabled,
                                &RaceSoundSettingsModel::previewsEnabledChanged);

        enterState(*store, clock, room, c.state);
        voiceHeard.expectTold(c.voice);
        soundsHeard.expectTold(c.sounds);
        // A refused preview plays nothing.
        cues->clear();
        sounds.previewFinish();
        EXPECT_EQ(cues->size(), c.sounds ? 1 : 0);
    }
}

// The note on better voices says what to do on this system, where speech comes from the
// desktop's speech service, not another platform's settings.
TEST(AnnouncerSettings, TheVoiceNoteNamesThisSystemsSpeechService)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    ASSERT_NE(screen.show(u"qrc:/Catchboard/Setup/AnnouncerSettings.qml"_s, QSize(460, 900),
                          {{u"context"_s, QVariant::fromValue(&window.context())}}),
              nullptr);
    const QString note = screen.text(u"voiceNote"_s);
    EXPECT_TRUE(note.contains(u"speech-dispatcher"_s)) << note.toStdString();
    EXPECT_FALSE(note.contains(u"System Settings"_s)) << note.toStdString();
    EXPECT_TRUE(note.endsWith(u"then refresh voices here."_s)) << note.toStdString();
}
