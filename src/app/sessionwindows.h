#pragma once

#include "shell/windowcontext.h"
#include "platform/blecentral.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>
#include <memory>
#include <vector>

class BluetoothStore;
class Clock;
class DisplaySettings;
class HttpTransport;
class QLockFile;
class LogbookStore;
class PortalBrowser;
class Preferences;
class QQmlEngine;
class RootViewState;
class SecretStore;
class SessionStore;
struct SessionCollaborators;

// What every session window is built from: the application's clock, user defaults and display
// settings, how a window makes its Bluetooth central, and the collaborators of its session store.
struct WindowServices
{
    Clock *clock = nullptr;
    Preferences *preferences = nullptr;
    DisplaySettings *displaySettings = nullptr;
    BleCentralFactory centralFactory;
    HttpTransport *logbookTransport = nullptr; // the Concept2 Logbook's requests
    SecretStore *secrets = nullptr;            // the Logbook's tokens
    PortalBrowser *portal = nullptr;           // the live service's sign-in browser and account clients
    // Empty: each store makes its own announcer, sounds and broadcast on the platform.
    std::function<SessionCollaborators()> collaborators;
};

// One session window: its own Bluetooth store, session store, Logbook store and view state, the context that
// hands them to the views, and the window itself. The stores live as long as this object.
class SessionWindow final : public QObject
{
    Q_OBJECT
public:
    // The main window keeps "state.json" and connects its saved monitors; a further window keeps
    // "window-<UUID>.json" and connects nothing until its own screens ask. A window holds its
    // file against every other running copy of the program while it lives: when another copy
    // holds "state.json", the main window keeps a "window-<UUID>.json" of its own instead, as a
    // further window does. Without an engine only the stores and the context are made: a test
    // then shows one view over them.
    SessionWindow(WindowKind kind, const WindowServices &services, WindowOpener &opener, QQmlEngine *engine,
                  QObject *parent = nullptr);
    ~SessionWindow() override;

    [[nodiscard]] WindowKind kind() const { return m_context->kind(); }
    [[nodiscard]] BluetoothStore &bluetooth() const { return *m_bluetooth; }
    [[nodiscard]] SessionStore &store() const { return *m_store; }
    [[nodiscard]] LogbookStore &logbook() const { return *m_logbook; }
    [[nodiscard]] RootViewState &state() const { return *m_state; }
    [[nodiscard]] WindowContext &context() const { return *m_context; }
    [[nodiscard]] QQuickWindow *window() const { return m_window; } // null without an engine

Q_SIGNALS:
    void closed(); // the window was closed (its close question, if any, answered yes)

private:
    // First, so that it is released last: the store's final writes reach the file before
    // another copy may take it.
    std::unique_ptr<QLockFile> m_stateFileLock;
    std::unique_ptr<BluetoothStore> m_bluetooth;
    std::unique_ptr<SessionStore> m_store;
    std::unique_ptr<LogbookStore> m_logbook;
    std::unique_ptr<RootViewState> m_state;
    std::unique_ptr<WindowContext> m_context;
    QPointer<QQuickWindow> m_window;
};

// The application's windows: the main session window, the further ones "New Window" opens, and
// the one About window.
class SessionWindows final : public QObject, public WindowOpener
{
    Q_OBJECT
public:
    SessionWindows(WindowServices services, QQmlEngine &engine, QObject *parent = nullptr);
    ~SessionWindows() override;

    SessionWindow &openMainWindow();
    // A window's stores and context without its views, for a test that shows one view.
    [[nodiscard]] std::unique_ptr<SessionWindow> makeHeadlessWindow(WindowKind kind);
    void openNewWindow() override;
    void showAbout() override; // opens it once; asked again, brings the same window forward

    [[nodiscard]] SessionWindow *mainWindow() const { return m_main.get(); }
    [[nodiscard]] const std::vector<std::unique_ptr<SessionWindow>> &furtherWindows() const { return m_further; }
    [[nodiscard]] QQuickWindow *aboutWindow() const { return m_about; }

Q_SIGNALS:
    void windowOpened(SessionWindow *window);

private:
    void release(SessionWindow *window);

    WindowServices m_services;
    QQmlEngine &m_engine;
    std::unique_ptr<SessionWindow> m_main;
    std::vector<std::unique_ptr<SessionWindow>> m_further;
    QPointer<QQuickWindow> m_about;
};
