#pragma once

#include "session/sessiontesting.h"

#include "web/logbookstore.h"
#include "shell/displaysettings.h"
#include "web/liveportalaccount.h"
#include "web/portalbrowser.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "support/fakeaccountservice.h"

#include <list>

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

    // A session window's context over `store`, for the view models that follow one; its portal
    // points the models' account clients at the fake service.
    WindowContext &windowOf(SessionStore &store)
    {
        if (!m_window)
            m_window = std::make_unique<WindowParts>(*this);
        return m_window->contexts.emplace_back(WindowContext::Parts{
            .store = store,
            .bluetooth = *bluetooth,
            .logbook = m_window->logbook,
            .displaySettings = m_window->displaySettings,
            .portal = m_window->portal,
            .state = m_window->state,
            .opener = m_window->opener,
            .kind = WindowKind::main});
    }

    template<class T>
    T run(QCoro::Task<T> task)
    {
        return runTask(std::move(task)).resultOr(T(Failure{u"did not finish"_s}));
    }

    FakeAccountService service;

private:
    struct NoWindows final : WindowOpener
    {
        void openNewWindow() override {}
        void showAbout() override {}
    };
    struct WindowParts
    {
        explicit WindowParts(AccountScreenTest &test)
            : logbook(test.transport, test.secrets, test.clock, test.paths.file(u"logbook.json"_s)),
              displaySettings(test.preferences), portal(test.services(), test.paths.file(u"portal"_s)),
              state(test.clock)
        {}
        LogbookStore logbook;
        DisplaySettings displaySettings;
        PortalBrowser portal;
        RootViewState state;
        NoWindows opener;
        std::list<WindowContext> contexts;
    };
    std::unique_ptr<WindowParts> m_window;
};
