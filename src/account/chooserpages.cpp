#include "account/chooserpages.h"

#include <utility>

namespace {

// Writes a page value and announces it, only when it changed.
template<class Page, class T, class V>
void assign(Page *page, T &field, V &&value, void (Page::*changed)())
{
    if (field == value)
        return;
    field = std::forward<V>(value);
    Q_EMIT (page->*changed)();
}

} // namespace

NewSessionForm::NewSessionForm(QStringList visibilityChoices, QObject *parent)
    : QObject(parent), m_visibilityChoices(std::move(visibilityChoices))
{
}

ExistingSessionsPage::ExistingSessionsPage(QObject *parent) : QObject(parent), m_sessions(new OnlineSessionsModel(this)) {}

void ChooserStartPage::setShowsContinue(bool shows)
{
    assign(this, m_showsContinue, shows, &ChooserStartPage::showsContinueChanged);
}

void ChooserStartPage::setContinueTitle(const QString &title)
{
    assign(this, m_continueTitle, title, &ChooserStartPage::continueTitleChanged);
}

void ChooserStartPage::setCheckingLast(bool checking)
{
    assign(this, m_checkingLast, checking, &ChooserStartPage::checkingLastChanged);
}

void NewSessionForm::setDetailsTitle(const QString &title)
{
    assign(this, m_detailsTitle, title, &NewSessionForm::detailsTitleChanged);
}

void NewSessionForm::setSessionName(const QString &name)
{
    assign(this, m_sessionName, name, &NewSessionForm::sessionNameChanged);
}

void NewSessionForm::setWantsLive(bool wantsLive)
{
    assign(this, m_wantsLive, wantsLive, &NewSessionForm::wantsLiveChanged);
}

void NewSessionForm::setSignedIn(bool signedIn)
{
    assign(this, m_signedIn, signedIn, &NewSessionForm::signedInChanged);
}

void NewSessionForm::setClubChoices(const QStringList &choices)
{
    assign(this, m_clubChoices, choices, &NewSessionForm::clubChoicesChanged);
}

void NewSessionForm::setShowsNoClubNotice(bool shows)
{
    assign(this, m_showsNoClubNotice, shows, &NewSessionForm::showsNoClubNoticeChanged);
}

void NewSessionForm::setClubIndex(int index)
{
    assign(this, m_clubIndex, index, &NewSessionForm::clubIndexChanged);
}

void NewSessionForm::setVisibilityIndex(int index)
{
    assign(this, m_visibilityIndex, index, &NewSessionForm::visibilityIndexChanged);
}

void ExistingSessionsPage::setCode(const QString &code)
{
    assign(this, m_code, code, &ExistingSessionsPage::codeChanged);
}

void ExistingSessionsPage::setSignedIn(bool signedIn)
{
    assign(this, m_signedIn, signedIn, &ExistingSessionsPage::signedInChanged);
}

void ExistingSessionsPage::setFetchingSessions(bool fetching)
{
    assign(this, m_fetchingSessions, fetching, &ExistingSessionsPage::fetchingSessionsChanged);
}

void ExistingSessionsPage::setShowsNoSessions(bool shows)
{
    assign(this, m_showsNoSessions, shows, &ExistingSessionsPage::showsNoSessionsChanged);
}

void ChooserFooter::setBackHelp(const QString &help)
{
    assign(this, m_backHelp, help, &ChooserFooter::backHelpChanged);
}

void ChooserFooter::setCanCreate(bool can)
{
    assign(this, m_canCreate, can, &ChooserFooter::canCreateChanged);
}

void ChooserFooter::setCreateTitle(const QString &title)
{
    assign(this, m_createTitle, title, &ChooserFooter::createTitleChanged);
}

void ChooserFooter::setCanOpenCode(bool can)
{
    assign(this, m_canOpenCode, can, &ChooserFooter::canOpenCodeChanged);
}

void ChooserFooter::setOpenTitle(const QString &title)
{
    assign(this, m_openTitle, title, &ChooserFooter::openTitleChanged);
}
