#pragma once

#include "shell/windowclose.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

class BluetoothStore;
class DisplaySettings;
class LogbookStore;
class PortalBrowser;
class RootViewState;
class SessionStore;

Q_MOC_INCLUDE("shell/displaysettings.h")
Q_MOC_INCLUDE("shell/rootviewstate.h")
Q_MOC_INCLUDE("web/portalbrowser.h")
Q_MOC_INCLUDE("pm5/bluetoothstore.h")
Q_MOC_INCLUDE("web/logbookstore.h")
Q_MOC_INCLUDE("session/sessionstore.h")

// What a window asks of the application: more windows and the About window.
class WindowOpener
{
public:
    virtual ~WindowOpener();
    virtual void openNewWindow() = 0;
    virtual void showAbout() = 0;
};

// Everything one session window's views reach: the window's own stores and view state, and the
// application's display settings. Handed to the window's root view as its one initial property,
// so no two windows can share a store by accident.
class WindowContext final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A session window makes its context and hands it to its root view.")

    Q_PROPERTY(SessionStore *store READ store CONSTANT FINAL)
    Q_PROPERTY(BluetoothStore *bluetooth READ bluetooth CONSTANT FINAL)
    Q_PROPERTY(LogbookStore *logbook READ logbook CONSTANT FINAL)
    Q_PROPERTY(DisplaySettings *displaySettings READ displaySettings CONSTANT FINAL)
    Q_PROPERTY(PortalBrowser *portal READ portal CONSTANT FINAL)
    Q_PROPERTY(RootViewState *state READ state CONSTANT FINAL)
    Q_PROPERTY(bool mainWindow READ mainWindow CONSTANT FINAL)
    // Closing the window: empty title when it closes without a question.
    Q_PROPERTY(QString closeTitle READ closeTitle NOTIFY closeQuestionChanged FINAL)
    Q_PROPERTY(QString closeDetail READ closeDetail NOTIFY closeQuestionChanged FINAL)
    Q_PROPERTY(QString closeConfirmLabel READ closeConfirmLabel NOTIFY closeQuestionChanged FINAL)
    Q_PROPERTY(bool closeConfirmed READ closeConfirmed NOTIFY closeConfirmedChanged FINAL)

public:
    struct Parts
    {
        SessionStore &store;
        BluetoothStore &bluetooth;
        LogbookStore &logbook;
        DisplaySettings &displaySettings;
        PortalBrowser &portal; // the application's browser profile for the live service
        RootViewState &state;
        WindowOpener &opener;
        WindowKind kind;
    };

    explicit WindowContext(Parts parts, QObject *parent = nullptr);
    ~WindowContext() override;

    // The name under which the view state presents the alert "Keelwise Live": exactly while the
    // store holds an error, which dismissing the alert clears.
    static constexpr QStringView kLiveAlert = u"liveAlert";
    // The name of the question closing the window asks: presented only while there is one.
    static constexpr QStringView kCloseQuestion = u"closeQuestion";

    [[nodiscard]] SessionStore *store() const { return &m_parts.store; }
    [[nodiscard]] BluetoothStore *bluetooth() const { return &m_parts.bluetooth; }
    [[nodiscard]] LogbookStore *logbook() const { return &m_parts.logbook; }
    [[nodiscard]] DisplaySettings *displaySettings() const { return &m_parts.displaySettings; }
    [[nodiscard]] PortalBrowser *portal() const { return &m_parts.portal; }
    [[nodiscard]] RootViewState *state() const { return &m_parts.state; }
    [[nodiscard]] bool mainWindow() const { return m_parts.kind == WindowKind::main; }
    [[nodiscard]] WindowKind kind() const { return m_parts.kind; }

    // The question closing the window asks now, in the session's wording.
    [[nodiscard]] std::optional<CloseQuestion> closeQuestion() const;
    [[nodiscard]] QString closeTitle() const;
    [[nodiscard]] QString closeDetail() const;
    [[nodiscard]] QString closeConfirmLabel() const;
    [[nodiscard]] bool closeConfirmed() const { return m_closeConfirmed; }

    Q_INVOKABLE void openNewWindow();
    Q_INVOKABLE void showAbout();
    // The operator agreed to close: a running piece is finished as "Finish Race" finishes it
    // (a countdown keeps no result), and the window may close without asking again.
    Q_INVOKABLE void confirmClose();

Q_SIGNALS:
    void closeQuestionChanged();
    void closeConfirmedChanged();

private:
    void showAlert();

    Parts m_parts;
    bool m_closeConfirmed = false;
};
