#include "app/sessionwindows.h"

#include "shell/displaysettings.h"
#include "shell/rootviewstate.h"
#include "platform/apppaths.h"
#include "pm5/bluetoothstore.h"
#include "web/logbookstore.h"
#include "session/sessionstore.h"
#include "session/statefilereadahead.h"

#include <QDir>
#include <QLockFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kSessionWindowUrl = "qrc:/Catchboard/App/SessionWindow.qml";
constexpr auto kAboutWindowUrl = "qrc:/Catchboard/App/AboutWindow.qml";

// Loads a window's QML and the files it names; a view that fails to load is a programming error
// the tests catch, so it is reported with the component's own messages.
std::unique_ptr<QQmlComponent> loadWindow(QQmlEngine &engine, const char *url)
{
    auto component = std::make_unique<QQmlComponent>(&engine, QUrl(QString::fromLatin1(url)));
    // Qt 6.4 crashes creating a component that failed to compile instead of returning nothing.
    if (component->isError())
        qFatal("%s did not load: %s", url, qPrintable(component->errorString()));
    return component;
}

// Creates a window from its loaded QML with the given initial properties.
QQuickWindow *createWindow(QQmlComponent &component, const QVariantMap &properties)
{
    QObject *object = component.createWithInitialProperties(properties);
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        delete object;
        qFatal("%s did not load: %s", qPrintable(component.url().toString()), qPrintable(component.errorString()));
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    return window;
}

QQuickWindow *createWindow(QQmlEngine &engine, const char *url, const QVariantMap &properties)
{
    return createWindow(*loadWindow(engine, url), properties);
}

// A state file no earlier window used; nothing opens it again once its window is closed.
QString newWindowFile()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return AppPaths::file(u"window-"_s + uuid + u".json"_s);
}

enum class Hold { held, heldElsewhere, unguarded };

// Takes the lock that says a running copy of the program keeps a state file. A lock left by a
// copy that ended without releasing it (a crash, a power cut) is taken over: only a running
// process counts, never the lock's age, for a window may stay open for days.
Hold hold(QLockFile &lock)
{
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return Hold::held;
    // Without the right to make the lock in the folder, nothing can be written there: the
    // window's saves fail and say so.
    return lock.error() == QLockFile::LockFailedError ? Hold::heldElsewhere : Hold::unguarded;
}

} // namespace

SessionWindow::SessionWindow(WindowKind kind, const WindowServices &services, WindowOpener &opener,
                             QQmlEngine *engine, QObject *parent)
    : QObject(parent)
{
    m_bluetooth = std::make_unique<BluetoothStore>(*services.clock, services.centralFactory);
    std::optional<QString> storageFile;
    MonitorConnection connection = MonitorConnection::automatic;
    // The lock is made in the folder, which the first launch has not made yet.
    QDir().mkpath(AppPaths::supportFolder());
    if (kind == WindowKind::main) {
        // Two copies of the program on one state file would each replace the other's results.
        m_stateFileLock = std::make_unique<QLockFile>(AppPaths::file(u"state.json.lock"_s));
        if (hold(*m_stateFileLock) == Hold::heldElsewhere) {
            m_stateFileLock.reset();
            storageFile = newWindowFile();
        }
    } else {
        storageFile = newWindowFile();
        connection = MonitorConnection::onRequest;
    }
    if (storageFile) {
        m_stateFileLock = std::make_unique<QLockFile>(*storageFile + u".lock"_s);
        (void)hold(*m_stateFileLock);
    }
    SessionStore::Collaborators collaborators =
        services.collaborators ? services.collaborators() : SessionStore::Collaborators{};
    // The window's views load while its state file is read and decoded on another thread, the
    // file's lock held: a club's history takes about as long as the views. The store is made
    // from the document once both are done, before any view is created over it.
    std::unique_ptr<QQmlComponent> view;
    if (engine) {
        collaborators.stateFileReadAhead = std::make_shared<StateFileReadAhead>(
            storageFile ? *storageFile : AppPaths::file(u"state.json"_s),
            collaborators.stateFileMaxBytes.value_or(SessionStateFile::kMaxBytes));
        view = loadWindow(*engine, kSessionWindowUrl);
    }
    m_store = std::make_unique<SessionStore>(*m_bluetooth, *services.clock, *services.preferences, storageFile,
                                             connection, std::move(collaborators));
    // Every window's Logbook store reads the one cache file; it merges before it writes.
    m_logbook = std::make_unique<LogbookStore>(*services.logbookTransport, *services.secrets, *services.clock);
    m_logbook->setPreferences(services.preferences);
    m_state = std::make_unique<RootViewState>(*services.clock);
    m_context = std::make_unique<WindowContext>(WindowContext::Parts{
        *m_store, *m_bluetooth, *m_logbook, *services.displaySettings, *services.portal, *m_state, opener, kind});

    if (!view)
        return;
    m_window = createWindow(*view, {{u"context"_s, QVariant::fromValue(m_context.get())}});
    connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            Q_EMIT closed();
    });
    m_window->show();
}

SessionWindow::~SessionWindow()
{
    // The views go before the stores they bind to.
    delete m_window.data();
}

SessionWindows::SessionWindows(WindowServices services, QQmlEngine &engine, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_engine(engine)
{
}

SessionWindows::~SessionWindows()
{
    delete m_about.data();
}

SessionWindow &SessionWindows::openMainWindow()
{
    if (!m_main) {
        // The main window's stores belong to the application: closing the window keeps them.
        m_main = std::make_unique<SessionWindow>(WindowKind::main, m_services, *this, &m_engine);
        Q_EMIT windowOpened(m_main.get());
    }
    return *m_main;
}

std::unique_ptr<SessionWindow> SessionWindows::makeHeadlessWindow(WindowKind kind)
{
    return std::make_unique<SessionWindow>(kind, m_services, *this, nullptr);
}

void SessionWindows::openNewWindow()
{
    auto window = std::make_unique<SessionWindow>(WindowKind::further, m_services, *this, &m_engine);
    SessionWindow *opened = window.get();
    // A further window's stores go with the window; released after the close has returned.
    connect(opened, &SessionWindow::closed, this, [this, opened] {
        QMetaObject::invokeMethod(this, [this, opened] { release(opened); }, Qt::QueuedConnection);
    });
    m_further.push_back(std::move(window));
    Q_EMIT windowOpened(opened);
}

void SessionWindows::release(SessionWindow *window)
{
    const auto found = std::find_if(m_further.begin(), m_further.end(),
                                    [window](const auto &held) { return held.get() == window; });
    if (found != m_further.end())
        m_further.erase(found);
}

void SessionWindows::showAbout()
{
    if (!m_about)
        m_about = createWindow(m_engine, kAboutWindowUrl, {});
    m_about->show();
    m_about->raise();
    m_about->requestActivate();
}
