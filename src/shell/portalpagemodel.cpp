#include "shell/portalpagemodel.h"

#include <QVariant>
#include <QWebEngineLoadingInfo>

using namespace Qt::StringLiterals;

namespace {

// Chromium's code for a load given up on purpose: a refused navigation, a stop, a new load
// replacing the running one. Nothing the operator needs to read.
constexpr int kAbortedErrorCode = -3;

} // namespace

QString pageFailureText(int errorDomain, int errorCode)
{
    switch (errorDomain) {
    case QWebEngineLoadingInfo::DnsErrorDomain:
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        return u"Could not reach Keelwise Live. Check that this computer is connected to the internet, then try again."_s;
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return u"The connection to Keelwise Live could not be verified as secure. Check this computer's date and network, then try again."_s;
    case QWebEngineLoadingInfo::HttpErrorDomain:
        // The service's own status; the engine files some of its refusals here too, as
        // negative codes that mean nothing to the operator.
        if (errorCode > 0)
            return u"Keelwise Live could not show its page (error %1). Try again in a few minutes."_s.arg(errorCode);
        return u"The Keelwise Live page could not be loaded. Try again."_s;
    default:
        return u"The Keelwise Live page could not be loaded. Try again."_s;
    }
}

PortalPageModel::PortalPageModel(QObject *parent) : WindowModel(parent)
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
        if (account->startPage())
            m_timeout.start();
    }
    Q_EMIT accountChanged();
}

QUrl PortalPageModel::startPage() const
{
    return m_account ? m_account->startPage().value_or(QUrl()) : QUrl();
}

void PortalPageModel::decide(QObject *request)
{
    if (!request)
        return;
    const bool allowed = m_account && m_account->decideNavigation(request->property("url").toUrl()) == NavigationDecision::allow;
    QMetaObject::invokeMethod(request, allowed ? "accept" : "reject");
}

void PortalPageModel::loadingChanged(int status, const QUrl &url, int errorDomain, int errorCode)
{
    if (!m_account)
        return;
    switch (status) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        setFailed(false);
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_timeout.stop();
        setFailed(false);
        m_account->pageFinished(url);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_timeout.stop();
        if (errorCode != kAbortedErrorCode) {
            setFailed(true);
            m_account->pageFailed(pageFailureText(errorDomain, errorCode));
        }
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_timeout.stop();
        break;
    default:
        break;
    }
}

void PortalPageModel::setFailed(bool failed)
{
    if (m_failed == failed)
        return;
    m_failed = failed;
    Q_EMIT failedChanged();
}

void PortalPageModel::pageTimedOut()
{
    Q_EMIT stopRequested();
    setFailed(true);
    if (m_account)
        m_account->pageFailed(u"Keelwise Live did not answer within a minute. Check the internet connection, then try again."_s);
}
