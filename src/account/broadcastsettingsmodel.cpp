/*
 * Drives the go-live sheet from two sides. The shown link is one snapshot: readLink() builds it
 * from the broadcast, the session's binding and the account's site, and showLink() renews it when
 * one of the followed signals arrives. The other side runs through the account client: its sign-in
 * picks a club, and goLive() starts the promote() coroutine, which creates and binds the event and
 * then renews the link. refresh() has to replace the account before it reads the link. The
 * coroutines share m_tasks, whose guard they test after each wait.
 */
#include "account/broadcastsettingsmodel.h"

#include "live/connectioncode.h"
#include "live/oarfestbroadcast.h"
#include "platform/clock.h"
#include "session/sessionbinding.h"
#include "session/sessionstore.h"
#include "shell/windowcontext.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The sheet has no name field: it goes live under the name given in the session's setup.
const QString kNameTooLong
    = u"The session name is longer than 80 characters. Shorten it in the session setup, then go live."_s;

// `value` is what m_visibility holds and what goes to the account client; `title` is only for the
// picker.
struct VisibilityChoice
{
    QString value;
    QString title;
};

// The order is the picker's: a row number is an index into this array. Row 0, "unlisted", is also
// the model's initial visibility.
const std::array<VisibilityChoice, 3> &visibilities()
{
    static const std::array<VisibilityChoice, 3> choices{{
        {u"unlisted"_s, u"Unlisted"_s},
        {u"public"_s, u"Public"_s},
        {u"private"_s, u"Private"_s},
    }};
    return choices;
}

} // namespace

BroadcastSettingsModel::BroadcastSettingsModel(QObject *parent) : WindowModel(parent)
{
    // readLink() asks the account for its site even without a session, so an account has to exist
    // first; with no window yet it gets default services.
    makeAccount(nullptr);
    m_link = readLink();
}

void BroadcastSettingsModel::makeAccount(PortalBrowser *portal)
{
    delete m_account; // its connections go with it
    m_account = new LivePortalAccount(portal ? portal->services() : LivePortalAccount::Services{}, this);
    if (portal)
        portal->attach(m_account); // mirrors the browser's cookies
    connect(m_account, &LivePortalAccount::clubsChanged, this, &BroadcastSettingsModel::clubsChanged);
    // The chosen club's row depends on the list as well as on the id: with id "b", the lists [a,
    // b] and [b] give rows 2 and 1.
    connect(m_account, &LivePortalAccount::clubsChanged, this, &BroadcastSettingsModel::clubChanged);
    connect(m_account, &LivePortalAccount::errorChanged, this, &BroadcastSettingsModel::accountErrorChanged);
    connect(m_account, &LivePortalAccount::signedInChanged, this, [this] {
        Q_EMIT clubsChanged();
        // The account publishes its clubs before the sign-in, so the first club is the new list's.
        if (m_account->signedIn()) {
            setSigningIn(false);
            chooseFirstClub();
        }
    });
}

BroadcastSettingsModel::~BroadcastSettingsModel()
{
    // Closed while the members still exist, so a coroutine that resumes later finds its guard
    // false and leaves the model alone.
    m_tasks.close();
}

void BroadcastSettingsModel::followInputs(WindowContext &context)
{
    OarfestBroadcast *broadcast = &context.store()->broadcast();
    // Any of these can alter a field of the link, so each one leads to a full new reading.
    for (auto signal : {&OarfestBroadcast::eventChanged, &OarfestBroadcast::statusChanged,
                        &OarfestBroadcast::enabledChanged, &OarfestBroadcast::connectedChanged,
                        &OarfestBroadcast::lastSentChanged, &OarfestBroadcast::credentialWarningChanged,
                        &OarfestBroadcast::eventSettingsChanged})
        follow(broadcast, signal, &BroadcastSettingsModel::showLink);
    // Whether the session is linked to the event: the live destination moves with the setup.
    follow(binding(), &SessionBinding::changed, &BroadcastSettingsModel::showLink);
}

void BroadcastSettingsModel::refresh()
{
    // The window's portal names the service; each context gets an account client of its own.
    makeAccount(m_context ? m_context->portal() : nullptr);
    // Sent only after the new account is in place, because the getters behind these signals read
    // m_account directly.
    Q_EMIT accountChanged();
    Q_EMIT clubsChanged();
    Q_EMIT clubChanged();
    Q_EMIT accountErrorChanged();
    showLink();
}

// ---------------------------------------------------------------------------------------------
// The status line and the linked event

BroadcastSettingsModel::Link BroadcastSettingsModel::readLink() const
{
    Link link;
    const SessionStore *store = this->store();
    const OarfestBroadcast *broadcast = store ? &store->broadcast() : nullptr;
    // The session counts as linked only if its destination is exactly this server and event:
    // server "S" and event "42" need "S/42". Without a store the test stops before binding() is
    // used.
    link.linked = broadcast && binding()->liveDestination() == broadcast->server() + u'/' + broadcast->eventId();
    link.credentialWarning = broadcast ? broadcast->credentialWarningText() : QString();
    QString manage = u"/manage"_s;
    // An unlinked session keeps the empty defaults for the event, the upload time and the
    // spectator link; the credential warning, set above, is shown either way.
    if (!link.linked) {
        link.statusText = u"Local session"_s;
        link.portalUrl = m_account->site().address(manage);
        return link;
    }
    link.publishing = broadcast->isPublishing();
    link.statusText = link.publishing ? u"Broadcasting"_s : broadcast->status();
    link.eventName = broadcast->eventName();
    if (const auto sent = broadcast->lastSent()) {
        // The offset moves the clock's seconds to the Unix epoch: a sum of 1700000000.25 s becomes
        // 1700000000250 ms. Only the local time of day is shown, not the date.
        const QDateTime at
            = QDateTime::fromMSecsSinceEpoch(qint64((*sent + Clock::kUnixOffset) * 1000.0)).toLocalTime();
        link.lastReceivedText = u"Last received online: "_s + QLocale().toString(at.time(), QLocale::ShortFormat);
    }
    link.spectatorUrl = broadcast->spectatorUrlOrEmpty();
    // Encoding keeps the id a single query value: "a&b" is sent as "a%26b".
    manage += u"?event="_s + QString::fromLatin1(QUrl::toPercentEncoding(broadcast->eventId()));
    link.portalUrl = m_account->site().address(manage);
    return link;
}

void BroadcastSettingsModel::showLink()
{
    updateShown(m_link, readLink(), &BroadcastSettingsModel::linkChanged);
}

QString BroadcastSettingsModel::copyTitle() const
{
    return m_copied ? u"Copied"_s : u"Copy"_s;
}

QString BroadcastSettingsModel::copySymbol() const
{
    return m_copied ? u"checkmark"_s : u"doc.on.doc"_s;
}

void BroadcastSettingsModel::copyLink()
{
    const QUrl url = spectatorUrl();
    // With no spectator link, the clipboard and the "Copied" state stay as they are.
    if (url.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(url.toString(QUrl::FullyEncoded));
    }
    if (!m_copied) {
        m_copied = true;
        Q_EMIT copiedChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// Signing in and choosing

void BroadcastSettingsModel::shown()
{
    if (linked())
        return;
    TaskScope::start(showing());
}

QCoro::Task<void> BroadcastSettingsModel::showing()
{
    // Taken before the wait, since the sheet may be gone by the time the account answers.
    const auto guard = m_tasks.guard();
    co_await m_account->refresh();
    if (!guard)
        co_return;
    chooseFirstClub(); // also after a failed refresh
}

void BroadcastSettingsModel::signIn()
{
    m_account->signIn();
    setSigningIn(true);
}

void BroadcastSettingsModel::back()
{
    setSigningIn(false);
}

QStringList BroadcastSettingsModel::clubChoices() const
{
    // This extra first row is why club i sits at row i + 1 in clubIndex() and chooseClub().
    QStringList choices{u"Choose club"_s};
    for (const PortalClub &club : m_account->clubs())
        choices.append(club.name);
    return choices;
}

int BroadcastSettingsModel::clubIndex() const
{
    const auto &clubs = m_account->clubs();
    for (qsizetype i = 0; i < clubs.size(); ++i) {
        if (clubs[i].id == m_clubId)
            return int(i) + 1;
    }
    // Row 0 also stands for an id that is not in the current list.
    return 0;
}

bool BroadcastSettingsModel::offersCreateClub() const
{
    // An empty list means "no clubs" only once signed in.
    return m_account->signedIn() && m_account->clubs().isEmpty();
}

void BroadcastSettingsModel::chooseClub(int index)
{
    const auto &clubs = m_account->clubs();
    // With two clubs, row 2 picks clubs[1], while 0, 3 or -1 clear the choice and so disable "Go
    // Live".
    setClubId(index >= 1 && index <= clubs.size() ? clubs[index - 1].id : QString());
}

void BroadcastSettingsModel::chooseFirstClub()
{
    const auto &clubs = m_account->clubs();
    setClubId(clubs.isEmpty() ? QString() : clubs.first().id);
}

QStringList BroadcastSettingsModel::visibilityChoices() const
{
    QStringList titles;
    for (const auto &choice : visibilities())
        titles.append(choice.title);
    return titles;
}

int BroadcastSettingsModel::visibilityIndex() const
{
    const auto &choices = visibilities();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].value == m_visibility)
            return int(i);
    }
    return 0;
}

void BroadcastSettingsModel::chooseVisibility(int index)
{
    const auto &choices = visibilities();
    // Unlike chooseClub(), a row out of range changes nothing. The sign is tested first because a
    // negative index would turn into a huge unsigned one.
    if (index >= 0 && std::size_t(index) < choices.size())
        setVisibility(choices[std::size_t(index)].value);
}

QString BroadcastSettingsModel::goLiveTitle() const
{
    return m_promoting ? u"Creating broadcast…"_s : u"Go Live"_s;
}

bool BroadcastSettingsModel::canGoLive() const
{
    return !m_promoting && !m_clubId.isEmpty();
}

// ---------------------------------------------------------------------------------------------
// Going live

void BroadcastSettingsModel::goLive()
{
    if (!canGoLive() || !store())
        return;
    // Set before the task starts, so canGoLive() refuses a second press while the first is under
    // way.
    setPromoting(true);
    setPromotionError(std::nullopt);
    TaskScope::start(promote());
}

QCoro::Task<void> BroadcastSettingsModel::promote()
{
    const auto guard = m_tasks.guard();
    auto live = co_await m_account->createEventAndBind(store(), m_clubId, m_visibility);
    if (!guard)
        co_return;
    if (!live) {
        // A closed window leaves nothing to show; the sheet goes with it.
        if (live.code() == CreateBroadcastFailure::abandoned)
            setPromotionError(std::nullopt);
        else
            setPromotionError(live.code() == CreateBroadcastFailure::nameTooLong ? kNameTooLong : live.error());
        setPromoting(false);
        co_return;
    }
    Q_EMIT connected();
    setPromoting(false);
    // The session is bound now, so the link is read again.
    showLink();
}

// ---------------------------------------------------------------------------------------------
// Setters

void BroadcastSettingsModel::setSigningIn(bool signingIn)
{
    if (m_signingIn == signingIn)
        return;
    m_signingIn = signingIn;
    Q_EMIT signingInChanged();
}

void BroadcastSettingsModel::setClubId(const QString &clubId)
{
    if (m_clubId == clubId)
        return;
    // Compared before and after, so canGoLiveChanged is sent only on a real flip: from no club to
    // "a" sends it, from "a" to "b" does not.
    const bool could = canGoLive();
    m_clubId = clubId;
    Q_EMIT clubChanged();
    if (could != canGoLive())
        Q_EMIT canGoLiveChanged();
}

void BroadcastSettingsModel::setVisibility(const QString &visibility)
{
    if (m_visibility == visibility)
        return;
    m_visibility = visibility;
    Q_EMIT visibilityChanged();
}

void BroadcastSettingsModel::setPromoting(bool promoting)
{
    if (m_promoting == promoting)
        return;
    // With no club chosen, canGoLive() is false before and after, and only promotingChanged is
    // sent.
    const bool could = canGoLive();
    m_promoting = promoting;
    Q_EMIT promotingChanged();
    if (could != canGoLive())
        Q_EMIT canGoLiveChanged();
}

void BroadcastSettingsModel::setPromotionError(const std::optional<QString> &error)
{
    if (m_promotionError == error)
        return;
    m_promotionError = error;
    Q_EMIT promotionErrorChanged();
}
