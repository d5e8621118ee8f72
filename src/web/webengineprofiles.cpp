// The browser engine's library, opened by BrowserEngine::shared() with the first page shown.
#include "web/browserengine.h"

#include <QWebEngineCookieStore>
#include <QtWebEngineQuick/qquickwebengineprofile.h>

namespace {

class WebEngine final : public BrowserEngine
{
public:
    QObject *makeProfile(const ProfileOptions &options, const CookieEvents &events, QObject *parent) override
    {
        // The parent owns the profile, so the caller must not delete it separately.
        auto *profile = new QQuickWebEngineProfile(parent);
        profile->setStorageName(options.storageName);
        if (!options.storageFolder.isEmpty()) {
            profile->setPersistentStoragePath(options.storageFolder);
            profile->setCachePath(options.storageFolder + QStringLiteral("/cache"));
        }
        profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
        QWebEngineCookieStore *store = profile->cookieStore();
        // Both connections use the profile as context, so they end with it. They must be made
        // before loadAllCookies(), which reports the stored cookies through cookieAdded; connected
        // later, the caller could miss them.
        QObject::connect(store, &QWebEngineCookieStore::cookieAdded, profile, events.added);
        QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, profile, events.removed);
        store->loadAllCookies();
        return profile;
    }
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by name. The one engine
// lives in the library and is not the caller's to delete.
extern "C" Q_DECL_EXPORT BrowserEngine *keelwiseBrowserEngine()
{
    static WebEngine engine;
    return &engine;
}
