#pragma once

#include "shell/windowmodel.h"
#include "session/phase.h"

#include <QPointer>
#include <QtQml/qqml.h>

#include <optional>

class SessionFilePanels;
class SessionLeaving;
Q_MOC_INCLUDE("app/sessionfilepanels.h")
Q_MOC_INCLUDE("app/sessionleaving.h")

// What a session window can do with its session now, as the File menu reads it.
struct FileActionsState
{
    bool canReplace = false;     // the window may leave or replace its session now
    bool hasOpenSession = false; // the session chooser is not on show

    friend bool operator==(const FileActionsState &, const FileActionsState &) = default;
};

// The File menu's commands.
enum class FileCommand { newSession, newWindow, closeSession, closeWindow, openSession, save, saveAs };

namespace FileMenuRules {

// The inputs of canReplace, as the session store and the window publish them.
struct SessionActivity
{
    bool busy = false;
    bool warmupRunning = false;
    bool warmupPaused = false;
    Phase phase = Phase::ready;
    bool editingSetup = false;
    bool syncingBeforeNew = false;
};

// Nothing runs, pauses, is being set up or waits for the live service.
[[nodiscard]] bool canReplace(const SessionActivity &activity);
// Whether the command is offered; without a focused session window only "New Window" is.
[[nodiscard]] bool isEnabled(FileCommand command, const std::optional<FileActionsState> &focused);

} // namespace FileMenuRules

// The file commands of one session window: its menu's enabled states and the actions behind
// them. Each window has its own menu bar, so the window whose menu is used, or whose shortcut
// fires, is the focused one.
class SessionFileActions : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SessionFilePanels *panels READ panels WRITE setPanels NOTIFY panelsChanged FINAL)
    Q_PROPERTY(SessionLeaving *leaving READ leaving WRITE setLeaving NOTIFY leavingChanged FINAL)
    Q_PROPERTY(bool canReplace READ canReplace NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasOpenSession READ hasOpenSession NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool newSessionEnabled READ newSessionEnabled NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool closeSessionEnabled READ closeSessionEnabled NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool closeWindowEnabled READ closeWindowEnabled NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool openEnabled READ openEnabled NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool saveAsEnabled READ saveAsEnabled NOTIFY stateChanged FINAL)

public:
    explicit SessionFileActions(QObject *parent = nullptr);

    [[nodiscard]] SessionFilePanels *panels() const { return m_panels; }
    void setPanels(SessionFilePanels *panels);
    [[nodiscard]] SessionLeaving *leaving() const { return m_leaving; }
    void setLeaving(SessionLeaving *leaving);

    // The window's value; none until the window has its context.
    [[nodiscard]] std::optional<FileActionsState> state() const;
    [[nodiscard]] bool canReplace() const { return state().value_or(FileActionsState{}).canReplace; }
    [[nodiscard]] bool hasOpenSession() const { return state().value_or(FileActionsState{}).hasOpenSession; }
    [[nodiscard]] bool isEnabled(FileCommand command) const { return FileMenuRules::isEnabled(command, state()); }
    [[nodiscard]] bool newSessionEnabled() const { return isEnabled(FileCommand::newSession); }
    [[nodiscard]] bool closeSessionEnabled() const { return isEnabled(FileCommand::closeSession); }
    [[nodiscard]] bool closeWindowEnabled() const { return isEnabled(FileCommand::closeWindow); }
    [[nodiscard]] bool openEnabled() const { return isEnabled(FileCommand::openSession); }
    [[nodiscard]] bool saveEnabled() const { return isEnabled(FileCommand::save); }
    [[nodiscard]] bool saveAsEnabled() const { return isEnabled(FileCommand::saveAs); }

    // Each does nothing while its command is disabled.
    Q_INVOKABLE void newSession();
    Q_INVOKABLE void closeSession();
    Q_INVOKABLE void open();
    Q_INVOKABLE void save();
    Q_INVOKABLE void saveAs();
    Q_INVOKABLE void closeWindow();

Q_SIGNALS:
    void panelsChanged();
    void leavingChanged();
    void stateChanged();

private:
    void followInputs(WindowContext &context) override;
    void refresh() override;

    QPointer<SessionFilePanels> m_panels;
    QPointer<SessionLeaving> m_leaving;
    std::optional<FileActionsState> m_shown; // as the view was last told
};
