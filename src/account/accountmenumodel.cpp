#include "account/accountmenumodel.h"

#include "session/sessionstore.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"

#include <utility>

using namespace Qt::StringLiterals;

AccountMenuModel::AccountMenuModel(QObject *parent) : AccountMenuModel(LivePortalAccount::Services{}, parent)
{
}

AccountMenuModel::AccountMenuModel(LivePortalAccount::Services services, QObject *parent) : WindowModel(parent)
{
    makeAccount(std::move(services));
}

AccountMenuModel::~AccountMenuModel()
{
    // The sheets go with the menu that opened them. Marked closed first, so hearing of their
    // names going away reads no account from a menu on its way out.
    if (!context())
        return;
    RootViewState &state = *context()->state();
    const bool portalOpen = std::exchange(m_portalOpen, false);
    const bool resultsOpen = std::exchange(m_resultsOpen, false);
    if (portalOpen)
        state.dismiss(m_portalName);
    if (resultsOpen)
        state.dismiss(m_resultsName);
}

void AccountMenuModel::makeAccount(LivePortalAccount::Services services)
{
    delete m_account; // its connections go with it
    m_account = new LivePortalAccount(std::move(services), this);
    for (auto signal : {&LivePortalAccount::checkedAccountChanged, &LivePortalAccount::signedInChanged,
                        &LivePortalAccount::errorChanged})
        connect(m_account, signal, this, &AccountMenuModel::statusChanged);
    connect(m_account, &LivePortalAccount::signedInChanged, this, &AccountMenuModel::accountSignedInChanged);
}

void AccountMenuModel::setPortal(PortalBrowser *portal)
{
    if (m_portal == portal)
        return;
    m_portal = portal;
    makeAccount(portal ? portal->services() : LivePortalAccount::Services{});
    if (portal)
        portal->attach(m_account);
    Q_EMIT accountChanged();
    Q_EMIT statusChanged();
}

void AccountMenuModel::followInputs(WindowContext &context)
{
    follow(context.state(), &RootViewState::presentedSheetsChanged, &AccountMenuModel::followPresented);
}

void AccountMenuModel::refresh()
{
    followPresented();
    delete m_results;
    m_results = new ResultsLinksModel(store() ? &store()->broadcast() : nullptr, ResultsLinksModel::Owner::menu, this);
    Q_EMIT resultsChanged();
}

QString AccountMenuModel::status() const
{
    if (!m_account->checkedAccount())
        return u"Checking…"_s;
    const auto &error = m_account->error();
    if (error && m_account->signedIn())
        return u"Offline"_s;
    if (m_account->signedIn())
        return u"Signed in"_s;
    if (error && *error != u"Sign in required"_s)
        return u"Unavailable"_s;
    return u"Not signed in"_s;
}

QString AccountMenuModel::helpText() const
{
    return u"Keelwise account · "_s + status();
}

QString AccountMenuModel::accessibleName() const
{
    return u"Keelwise account, "_s + status();
}

void AccountMenuModel::shown()
{
    refreshAccount();
}

void AccountMenuModel::shownIn(QQuickWindow *window)
{
    if (window && !window->isExposed()) {
        m_awaitingFirstFrame = true;
        connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                m_awaitingFirstFrame = false;
                refreshAccount();
            },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    refreshAccount();
}

void AccountMenuModel::windowActivated()
{
    // The first frame's check is still to come.
    if (!m_awaitingFirstFrame)
        refreshAccount();
}

void AccountMenuModel::refreshAccount()
{
    TaskScope::start(m_account->refresh());
}

void AccountMenuModel::toggleMenu()
{
    setMenuOpen(!m_menuOpen);
}

void AccountMenuModel::signIn()
{
    setMenuOpen(false);
    setLoggingIn(true);
    setPortalTitle(u"Sign in to Keelwise"_s);
    m_account->signIn();
    setPortalOpen(true);
}

void AccountMenuModel::openAccountPage()
{
    open(u"My Account"_s, m_account->site().identityAddress(u"/realms/keelwise/account/"_s));
}

void AccountMenuModel::openSessionsPage()
{
    open(u"Manage Sessions"_s, m_account->site().address(u"/manage"_s));
}

void AccountMenuModel::openClubsPage()
{
    open(u"Clubs & Organizers"_s, m_account->site().address(u"/manage/clubs"_s));
}

void AccountMenuModel::open(const QString &title, const QUrl &url)
{
    setMenuOpen(false);
    setLoggingIn(false);
    setPortalTitle(title);
    m_account->setError(std::nullopt);
    // The tile that opened the page the sheet was left on shows that page again, wherever the
    // operator went from it; another tile's page is loaded, as is one that has not loaded yet.
    if (m_account->requestedPage() != url || !m_account->loadedPage())
        m_account->loadPage(url);
    setPortalOpen(true);
}

void AccountMenuModel::showResults()
{
    setMenuOpen(false);
    setResultsOpen(true);
}

void AccountMenuModel::portalDismissed()
{
    // Closing the sheet reads the account again.
    setPortalOpen(false);
}

void AccountMenuModel::closeResults()
{
    setResultsOpen(false);
}

void AccountMenuModel::accountSignedInChanged()
{
    // Only a sign-in begun with "Sign In" closes the sheet; a page opened by a tile stays.
    if (!m_account->signedIn() || !m_loggingIn || !m_portalOpen)
        return;
    setLoggingIn(false);
    portalDismissed();
}

void AccountMenuModel::setMenuOpen(bool open)
{
    if (m_menuOpen == open)
        return;
    m_menuOpen = open;
    Q_EMIT menuOpenChanged();
}

void AccountMenuModel::setPortalOpen(bool open)
{
    setSheetOpen(m_portalName, open, &AccountMenuModel::applyPortalOpen);
}

// Outside a window (a model test) the flag is the model's own; in a window it follows the name.
void AccountMenuModel::setSheetOpen(const QString &name, bool open, void (AccountMenuModel::*apply)(bool))
{
    if (!context())
        (this->*apply)(open);
    else
        context()->state()->setPresented(name, open);
}

void AccountMenuModel::applyPortalOpen(bool open)
{
    if (m_portalOpen == open)
        return;
    m_portalOpen = open;
    Q_EMIT portalOpenChanged();
    // The sheet went away, by "Done" or otherwise: the account is read again.
    if (!open)
        refreshAccount();
}

void AccountMenuModel::setPortalName(const QString &name)
{
    rename(m_portalName, name, m_portalOpen, &AccountMenuModel::setPortalOpen);
}

void AccountMenuModel::setResultsName(const QString &name)
{
    rename(m_resultsName, name, m_resultsOpen, &AccountMenuModel::setResultsOpen);
}

// An open sheet keeps its place under its new name.
void AccountMenuModel::rename(QString &member, const QString &name, bool open, void (AccountMenuModel::*setOpen)(bool))
{
    if (member == name)
        return;
    (this->*setOpen)(false);
    member = name;
    Q_EMIT namesChanged();
    followPresented();
    if (open)
        (this->*setOpen)(true);
}

void AccountMenuModel::followPresented()
{
    if (!context())
        return;
    const RootViewState &state = *context()->state();
    applyPortalOpen(state.presents(m_portalName));
    applyResultsOpen(state.presents(m_resultsName));
}

void AccountMenuModel::setLoggingIn(bool loggingIn)
{
    if (m_loggingIn == loggingIn)
        return;
    m_loggingIn = loggingIn;
    Q_EMIT loggingInChanged();
}

void AccountMenuModel::setPortalTitle(const QString &title)
{
    if (m_portalTitle == title)
        return;
    m_portalTitle = title;
    Q_EMIT portalTitleChanged();
}

void AccountMenuModel::setResultsOpen(bool open)
{
    setSheetOpen(m_resultsName, open, &AccountMenuModel::applyResultsOpen);
}

void AccountMenuModel::applyResultsOpen(bool open)
{
    if (m_resultsOpen == open)
        return;
    m_resultsOpen = open;
    Q_EMIT resultsOpenChanged();
}
