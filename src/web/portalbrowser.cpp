#include "web/portalbrowser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include "web/browserengine.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

const QString kStorageName = u"KeelwiseLive"_s;

Q_LOGGING_CATEGORY(browserLog, "keelwise.browser")

} // namespace

PortalBrowser::PortalBrowser(LivePortalAccount::Services services, QString storageFolder, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_storageFolder(std::move(storageFolder))
{
    // Every page of the engine is shown in this profile, so the program is ready for the engine
    // before any view can import it.
    BrowserEngine::prepare();
}

PortalBrowser::~PortalBrowser() = default;

QObject *PortalBrowser::profile()
{
    if (m_profile)
        return m_profile;
    if (!m_engineError.isEmpty())
        return nullptr;
    const Result<BrowserEngine *> engine =
        m_engineLibrary.isEmpty() ? BrowserEngine::shared() : BrowserEngine::open(m_engineLibrary);
    if (!engine) {
        // Only a broken installation gets here: every page of the service is refused with this
        // sentence (an engine view handed no profile would end the program).
        m_engineError = engine.error();
        qCCritical(browserLog).noquote() << m_engineError;
        return nullptr;
    }
    m_profile = engine.value()->makeProfile({.storageName = kStorageName, .storageFolder = m_storageFolder},
                                            {.added = [this](const QNetworkCookie &c) { cookieAdded(c); },
                                             .removed = [this](const QNetworkCookie &c) { cookieRemoved(c); }},
                                            this);
    return m_profile;
}

QString PortalBrowser::engineError()
{
    (void)profile();
    return m_engineError;
}

QString PortalBrowser::storageFolder() const
{
    if (!m_storageFolder.isEmpty())
        return m_storageFolder;
    // Where the engine puts a named profile that is given no folder of its own.
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + u"/."_s + QCoreApplication::applicationName();
    return data + u"/QtWebEngine/"_s + kStorageName;
}

bool PortalBrowser::hasKeptCookies() const
{
    // The engine keeps its cookies in one database file, at the top of the profile's folder or,
    // in later engines, in its "Network" folder.
    const QString folder = storageFolder();
    return QFileInfo::exists(folder + u"/Cookies"_s) || QFileInfo::exists(folder + u"/Network/Cookies"_s);
}

void PortalBrowser::readKeptSignIn()
{
    if (!m_profile && hasKeptCookies())
        (void)profile();
}

void PortalBrowser::attach(LivePortalAccount *account)
{
    if (!account)
        return;
    m_accounts.removeIf([](const QPointer<LivePortalAccount> &a) { return a.isNull(); });
    if (m_accounts.contains(account))
        return;
    m_accounts.append(account);
    account->adoptCookies(m_cookies);
}

void PortalBrowser::cookieAdded(const QNetworkCookie &cookie)
{
    m_cookies.removeIf([&](const QNetworkCookie &c) { return c.hasSameIdentifier(cookie); });
    m_cookies.append(cookie);
    for (const auto &account : std::as_const(m_accounts)) {
        if (account)
            account->addCookie(cookie);
    }
}

void PortalBrowser::cookieRemoved(const QNetworkCookie &cookie)
{
    m_cookies.removeIf([&](const QNetworkCookie &c) { return c.hasSameIdentifier(cookie); });
    for (const auto &account : std::as_const(m_accounts)) {
        if (account)
            account->removeCookie(cookie);
    }
}
