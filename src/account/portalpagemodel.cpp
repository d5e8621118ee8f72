#include "account/portalpagemodel.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>

using namespace Qt::StringLiterals;

namespace {

// Chromium's code for a load given up on purpose: a refused navigation, a stop, a new load
// replacing the running one. Nothing the operator needs to read.
constexpr int kAbortedErrorCode = -3;

} // namespace

PortalPageModel::PortalPageModel(QObject *parent) : QObject(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kPageTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &PortalPageModel::pageTimedOut);
}

void PortalPageModel::setAccount(LivePortalAccount *account)
{
    if (m_account == account)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_account = account;
    if (account) {
        m_connections.append(connect(account, &LivePortalAccount::pageRequested, this, [this](const QUrl &url) {
            m_timeout.start();
            Q_EMIT loadRequested(url);
        }));
        m_connections.append(connect(account, &LivePortalAccount::stopRequested, this, [this] {
            m_timeout.stop();
            Q_EMIT stopRequested();
        }));
        if (account->requestedPage())
            m_timeout.start();
    }
    Q_EMIT accountChanged();
}

QUrl PortalPageModel::requestedPage() const
{
    return m_account && m_account->requestedPage() ? *m_account->requestedPage() : QUrl();
}

void PortalPageModel::decide(QWebEngineNavigationRequest *request)
{
    if (!request)
        return;
    if (m_account && m_account->decideNavigation(request->url()) == NavigationDecision::allow)
        request->accept();
    else
        request->reject();
}

void PortalPageModel::loadingChanged(int status, const QUrl &url, const QString &errorString, int errorCode)
{
    if (!m_account)
        return;
    switch (status) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_timeout.stop();
        m_account->pageFinished(url);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_timeout.stop();
        if (errorCode != kAbortedErrorCode)
            m_account->pageFailed(errorString);
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_timeout.stop();
        break;
    default:
        break;
    }
}

void PortalPageModel::pageTimedOut()
{
    Q_EMIT stopRequested();
    if (m_account)
        m_account->pageFailed(u"The request timed out."_s);
}
