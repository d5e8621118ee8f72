#include "shell/portalbrowser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QtWebEngineQuick/qquickwebengineprofile.h>

using namespace Qt::StringLiterals;

namespace {

const QString kStorageName = u"KeelwiseLive"_s;

} // namespace

PortalBrowser::PortalBrowser(LivePortalAccount::Services services, QString storageFolder, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_storageFolder(std::move(storageFolder))
{
}

PortalBrowser::~PortalBrowser() = default;

QQuickWebEngineProfile *PortalBrowser::profile()
{
    if (m_profile)
        return m_profile;
    m_profile = new QQuickWebEngineProfile(this);
    // A name makes the profile persistent: cookies and site data are kept on disk.
    m_profile->setStorageName(kStorageName);
    if (!m_storageFolder.isEmpty()) {
        m_profile->setPersistentStoragePath(m_storageFolder);
        m_profile->setCachePath(m_storageFolder + u"/cache"_s);
    }
    // The sign-in browser keeps no page cache on disk.
    m_profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    QWebEngineCookieStore *store = m_profile->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &PortalBrowser::cookieAdded);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, &PortalBrowser::cookieRemoved);
    // The cookies kept from earlier runs arrive as additions, once the engine has opened the
    // profile's storage (with the first page it shows).
    store->loadAllCookies();
    return m_profile;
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
