#include "web/portalbrowser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The browser engine, with its helper processes, starts with the profile: at launch only when
// an earlier run left a cookie store to read a kept sign-in from, and otherwise with the first
// page shown.
TEST(PortalBrowserStart, TheEngineStartsBeforeAPageOnlyForCookiesAnEarlierRunKept)
{
    struct Case
    {
        const char *name;
        QStringList files; // in the profile's folder
        bool starts;
    };
    const Case cases[] = {
        {"never run: no folder", {}, false},
        {"run without cookies", {u"Visited Links"_s, u"user_prefs.json"_s}, false},
        {"cookies at the top", {u"Cookies"_s}, true},
        {"cookies in the network folder", {u"Network/Cookies"_s}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.path() + u"/Profile"_s;
        for (const QString &name : c.files) {
            const QString path = folder + u'/' + name;
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        PortalBrowser portal({}, folder);
        EXPECT_EQ(portal.storageFolder(), folder);
        EXPECT_EQ(portal.hasKeptCookies(), c.starts);
        EXPECT_FALSE(portal.started()) << "made with nothing asked of it";
        portal.readKeptSignIn();
        EXPECT_EQ(portal.started(), c.starts);
        // A page shown starts it in any case.
        EXPECT_NE(portal.profile(), nullptr);
        EXPECT_TRUE(portal.started());
    }
}

TEST(PortalBrowserStart, WithoutAFolderOfItsOwnTheProfileLivesInTheApplicationsData)
{
    const PortalBrowser portal;
    EXPECT_TRUE(portal.storageFolder().endsWith(u"/QtWebEngine/KeelwiseLive"_s)) << portal.storageFolder().toStdString();
    EXPECT_FALSE(portal.started());
}

} // namespace
