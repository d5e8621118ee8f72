#include "web/liveportalaccount.h"
#include "shell/portalpagemodel.h"

#include <QWebEngineLoadingInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kUnreachable
    = u"Could not reach Keelwise Live. Check that this computer is connected to the internet, then try again."_s;

TEST(PortalPageModel, AFailedPageIsReportedAsASentenceOfWhatWentWrongAndWhatToDo)
{
    LivePortalAccount account({.site = PortalSite{QUrl(u"https://live.example.org"_s), u"id.example.org"_s}});
    PortalPageModel page;
    page.setAccount(&account);
    const QUrl url(u"https://live.example.org/auth/login"_s);

    struct Case { const char *name; int domain; int code; std::optional<QString> error; };
    const Case cases[] = {
        {"name not resolved", QWebEngineLoadingInfo::DnsErrorDomain, -105, kUnreachable},
        {"no network", QWebEngineLoadingInfo::ConnectionErrorDomain, -106, kUnreachable},
        {"refused", QWebEngineLoadingInfo::ConnectionErrorDomain, -102, kUnreachable},
        {"bad certificate", QWebEngineLoadingInfo::CertificateErrorDomain, -202,
         u"The connection to Keelwise Live could not be verified as secure. Check this computer's date and network, then try again."_s},
        {"service error", QWebEngineLoadingInfo::HttpErrorDomain, 503,
         u"Keelwise Live could not show its page (error 503). Try again in a few minutes."_s},
        {"refused by the engine", QWebEngineLoadingInfo::HttpErrorDomain, -312,
         u"The Keelwise Live page could not be loaded. Try again."_s},
        {"anything else", QWebEngineLoadingInfo::InternalErrorDomain, -2,
         u"The Keelwise Live page could not be loaded. Try again."_s},
        {"given up on purpose", QWebEngineLoadingInfo::InternalErrorDomain, -3, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        account.setError(std::nullopt);
        page.loadingChanged(QWebEngineLoadingInfo::LoadStartedStatus, url, 0, 0);
        EXPECT_FALSE(page.failed());
        page.loadingChanged(QWebEngineLoadingInfo::LoadFailedStatus, url, c.domain, c.code);
        EXPECT_EQ(account.error(), c.error);
        EXPECT_EQ(page.failed(), c.error.has_value()) << "a failed page is not shown";
        EXPECT_FALSE(account.errorText().contains(u"net::"_s));
    }
}

} // namespace
