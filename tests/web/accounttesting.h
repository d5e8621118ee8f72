/*
 * Ties a real account client to a fake service on the local machine, so that tests can script the
 * answers and inspect each request sent. Calls go from the account through the recording transport
 * to the HTTP transport and on to the service. The helpers drive the event loop until a refresh or
 * a coroutine has ended.
 */
#pragma once

#include "web/liveportalaccount.h"

#include "live/connectioncode.h"
#include "platform/qthttptransport.h"

#include "support/drive.h"
#include "support/fakeaccountservice.h"
#include "support/recordingtransport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

// Googletest picks this overload for a QString, so a failed comparison shows the text itself.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using Route = FakeAccountService::Route;
using Fault = FakeLiveService::Fault;

inline const QString kUnreachable = u"Could not reach Keelwise Live. Try again."_s;
inline const QString kUnreadable = u"Keelwise Live returned an unreadable response."_s;

// An account client of the fake account service on 127.0.0.1, over a transport that records
// every request.
class AccountTest : public ::testing::Test
{
protected:
    AccountTest()
    {
        service.clubs = {{u"club-1"_s, u"Leander"_s}, {u"club-2"_s, u"Thames"_s}};
    }

    [[nodiscard]] LivePortalAccount::Services services()
    {
        return {.transport = &transport, .site = service.site()};
    }

    // Signs in on the service and mirrors its cookie, as the sign-in page does, and waits for
    // the refresh that the cookie starts.
    void signIn(LivePortalAccount &client)
    {
        client.addCookie(service.signInCookie());
        waitForRefresh(client);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(client.signedIn()) << client.errorText().toStdString();
    }

    static void waitForRefresh(const LivePortalAccount &client)
    {
        EXPECT_TRUE(spinUntil([&] { return client.checkedAccount() && !client.checkingAccount(); }));
    }

    template<class T>
    T run(QCoro::Task<T> task)
    {
        // A task that did not finish becomes a failed result, so T must be constructible from a
        // Failure.
        return runTask(std::move(task)).resultOr(T(Failure{u"did not finish"_s}));
    }
    void run(QCoro::Task<void> task) { runTask(std::move(task)); }

    [[nodiscard]] static QJsonObject jsonOf(const HttpRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }

    FakeAccountService service;
    QtHttpTransport http;
    RecordingTransport transport{http};
    // Declared last: it is built from the members above and destroyed before them.
    std::unique_ptr<LivePortalAccount> account = std::make_unique<LivePortalAccount>(services());
};
