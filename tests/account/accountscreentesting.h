#pragma once

#include "session/sessiontesting.h"

#include "shell/liveportalaccount.h"
#include "support/fakeaccountservice.h"

using Route = FakeAccountService::Route;
using Fault = FakeLiveService::Fault;

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A session store whose broadcast and account clients talk to the fake account service, which
// also answers the broadcast's requests for the events it made.
class AccountScreenTest : public SessionTest
{
protected:
    AccountScreenTest()
    {
        service.clubs = {{u"club-1"_s, u"Leander"_s}, {u"club-2"_s, u"Thames"_s}};
    }

    [[nodiscard]] LivePortalAccount::Services services() { return {.transport = &transport, .site = service.site()}; }

    static void waitForRefresh(const LivePortalAccount &account)
    {
        EXPECT_TRUE(spinUntil([&] { return account.checkedAccount() && !account.checkingAccount(); }));
    }

    void signIn(LivePortalAccount &account)
    {
        account.addCookie(service.signInCookie());
        waitForRefresh(account);
        ASSERT_TRUE(account.signedIn()) << account.errorText().toStdString();
    }

    // A connection code of a new event on the service, as another screen would have fetched it.
    QString newEventCode(const QString &title, const QString &kind = u"event"_s)
    {
        const QString id = service.addPortalEvent(title, {}, kind);
        LivePortalAccount other(services());
        signIn(other);
        auto code = runTask(other.connectionCode({.id = id, .title = title})).resultOr(Failure{u"unfinished"_s});
        EXPECT_TRUE(code.ok()) << code.error().toStdString();
        return code.valueOr({});
    }

    template<class T>
    T run(QCoro::Task<T> task)
    {
        return runTask(std::move(task)).resultOr(T(Failure{u"did not finish"_s}));
    }

    FakeAccountService service;
};
