#include "web/liveportalaccount.h"

#include "live/connectioncode.h"
#include "live/servicetext.h"
#include "model/characters.h"
#include "platform/httptransport.h"
#include "platform/json.h"
#include "platform/qthttptransport.h"
#include "session/sessionbinding.h"
#include "session/sessionstore.h"

#include <QUuid>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double kRequestTimeoutSeconds = 20;
// Club lists, event lists and plan libraries are a few kilobytes; far larger is not the service.
constexpr qsizetype kMaxAnswerBytes = 4 * 1024 * 1024;
// The connection-code reader's limit for an event name.
constexpr qsizetype kMaxEventNameCharacters = 80;

const QString kUnreachable = u"Could not reach Keelwise Live. Try again."_s;
const QString kUnreadable = u"Keelwise Live returned an unreadable response."_s;
const QString kUnreadableSessions = u"Keelwise Live returned an unreadable session list."_s;
const QString kOpenFailed = u"Could not open this session. Try again."_s;
const QString kChooseClub = u"Sign in and choose your club."_s;
const QString kNotCreated = u"The broadcast could not be created."_s;
const QString kNoConnection = u"The broadcast was created, but its connection could not be loaded. Try again."_s;
const QString kNameLength = u"Enter a session name of 1–80 characters."_s;

// A JSON value's kind where json::Value has no test of its own.
bool isBoolean(const json::Value &v)
{
    return !v.isNull() && !v.isNumber() && !v.isString() && !v.isObject() && !v.isArray();
}

std::optional<QString> textMember(const json::Object &o, std::string_view key)
{
    const auto v = o.find(key);
    if (!v || !v->isString())
        return std::nullopt;
    return v->toString();
}

// The text member `key` of an answer that is a JSON object holding one.
std::optional<QString> answerText(const QByteArray &body, std::string_view key)
{
    auto text = json::decodeWith(
        body,
        [key](const json::Value &root) -> std::optional<QString> {
            return root.isObject() ? textMember(root.toObject(), key) : std::nullopt;
        },
        kMaxAnswerBytes);
    if (!text.ok())
        return std::nullopt;
    return text.take();
}

// The "error" text of an answer that is a JSON object holding one, made fit to be shown.
std::optional<QString> answerError(const QByteArray &body)
{
    const auto text = answerText(body, "error");
    if (!text)
        return std::nullopt;
    return serviceText(*text);
}

// The entries of a list answer, each object read by `read`, which gives nothing for an entry
// to leave out; nothing at all for an answer that is not a list or holds anything but objects.
template<class T>
std::optional<QList<T>> objectList(const json::Value &root,
                                   const std::function<std::optional<T>(const json::Object &)> &read)
{
    if (!root.isArray())
        return std::nullopt;
    QList<T> out;
    bool allObjects = true;
    root.toArray().forEach([&](const json::Value &item) {
        if (!item.isObject()) {
            allObjects = false;
            return;
        }
        if (auto entry = read(item.toObject()))
            out.append(std::move(*entry));
    });
    if (!allObjects)
        return std::nullopt;
    return out;
}

bool isJsonContainer(const QByteArray &body)
{
    auto ok = json::decodeWith(
        body, [](const json::Value &root) { return root.isObject() || root.isArray(); }, kMaxAnswerBytes);
    return ok.ok() && ok.value();
}

// A cookie the service set through a browser never holds these; one that does would split or
// end the header it is written into.
bool isHeaderSafe(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (c == ';' || c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

QByteArray compactObject(const std::function<void(json::Writer &)> &members)
{
    json::Writer w;
    w.beginObject();
    members(w);
    w.endObject();
    return w.take();
}

std::int64_t eventGoal(const Workout &workout)
{
    std::int64_t goal = 0;
    if (__builtin_mul_overflow(workout.amount, workout.repetitions, &goal))
        goal = std::numeric_limits<std::int64_t>::max();
    return std::max<std::int64_t>(goal, 1);
}

QByteArray creationBody(const BroadcastRequest &b, const QString &slug)
{
    return compactObject([&](json::Writer &w) {
        w.field("title", b.name);
        w.field("clubId", b.clubId);
        w.field("slug", slug);
        w.field("sessionKind", b.kind == SessionKind::groupWorkout ? u"groupWorkout"_s : u"event"_s);
        w.field("mode", u"live"_s);
        w.field("visibility", b.visibility);
        w.field("goal", eventGoal(b.workout));
        w.field("raceDistance", b.workout.unit == WorkUnit::metres ? b.workout.amount : std::int64_t(2000));
    });
}

} // namespace

LivePortalAccount::LivePortalAccount(Services services, QObject *parent)
    : QObject(parent)
    , m_site(services.site.value_or(PortalSite::live()))
    , m_creationSlug(newCreationSlug())
{
    if (services.transport) {
        m_transport = services.transport;
    } else {
        m_ownTransport = std::make_unique<QtHttpTransport>();
        m_transport = m_ownTransport.get();
    }
}

LivePortalAccount::~LivePortalAccount()
{
    // The own transport aborts its requests as it goes and so resumes their coroutines.
    m_tasks.close();
}

QString LivePortalAccount::newCreationSlug()
{
    return u"session-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// ---------------------------------------------------------------------------------------------
// Published state

void LivePortalAccount::setSignedIn(bool signedIn)
{
    if (m_signedIn == signedIn)
        return;
    m_signedIn = signedIn;
    Q_EMIT signedInChanged();
}

void LivePortalAccount::setCheckedAccount(bool checked)
{
    if (m_checkedAccount == checked)
        return;
    m_checkedAccount = checked;
    Q_EMIT checkedAccountChanged();
}

void LivePortalAccount::setCheckingAccount(bool checking)
{
    if (m_checkingAccount == checking)
        return;
    m_checkingAccount = checking;
    Q_EMIT checkingAccountChanged();
}

void LivePortalAccount::setClubs(QList<PortalClub> clubs)
{
    if (m_clubs == clubs)
        return;
    m_clubs = std::move(clubs);
    Q_EMIT clubsChanged();
}

void LivePortalAccount::setError(const std::optional<QString> &raw)
{
    // Whatever the text came from (the service, the network, the browser), the window shows one
    // plain line of it; a text with nothing printable in it says no more than that the service
    // could not be reached.
    const std::optional<QString> error = raw ? serviceText(*raw).value_or(kUnreachable) : std::optional<QString>();
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void LivePortalAccount::setCreationSlug(const QString &slug)
{
    m_creationSlug = slug;
}

void LivePortalAccount::setCreatedCode(const std::optional<QString> &code)
{
    m_createdCode = code;
}

// ---------------------------------------------------------------------------------------------
// The sign-in page

void LivePortalAccount::signIn()
{
    setError(std::nullopt);
    loadPage(m_site.address(u"/auth/login?return_to=/manage"_s));
}

void LivePortalAccount::loadPage(const QUrl &url)
{
    m_requestedPage = url;
    m_loadedPage.reset();
    Q_EMIT pageRequested(url);
}

NavigationDecision LivePortalAccount::decideNavigation(const QUrl &url) const
{
    return ::decideNavigation(m_site, url);
}

void LivePortalAccount::pageFinished(const QUrl &url)
{
    m_loadedPage = url;
    // The sign-in returns to "/manage"; a query behind it counts, other pages do not.
    if (url.host(QUrl::FullyEncoded) == m_site.host() && url.path() == u"/manage"_s)
        TaskScope::start(refresh());
}

void LivePortalAccount::pageFailed(const QString &description)
{
    setError(description);
}

void LivePortalAccount::stopLoading()
{
    Q_EMIT stopRequested();
}

// ---------------------------------------------------------------------------------------------
// The mirrored cookie store

void LivePortalAccount::setCookies(const QList<QNetworkCookie> &cookies)
{
    m_cookies = cookies;
    cookiesChanged();
}

void LivePortalAccount::addCookie(const QNetworkCookie &cookie)
{
    m_cookies.removeIf([&](const QNetworkCookie &c) { return c.hasSameIdentifier(cookie); });
    m_cookies.append(cookie);
    cookiesChanged();
}

void LivePortalAccount::removeCookie(const QNetworkCookie &cookie)
{
    m_cookies.removeIf([&](const QNetworkCookie &c) { return c.hasSameIdentifier(cookie); });
    cookiesChanged();
}

void LivePortalAccount::adoptCookies(const QList<QNetworkCookie> &cookies)
{
    m_cookies = cookies;
}

void LivePortalAccount::cookiesChanged()
{
    TaskScope::start(refresh());
}

QByteArray LivePortalAccount::cookieHeader() const
{
    // Only the service's own host: not the identity host, the parent domain or a sub-domain.
    // Path, expiry and the secure flag are the browser's business.
    const QString host = m_site.host();
    QList<QByteArray> pairs;
    for (const QNetworkCookie &cookie : m_cookies) {
        QString domain = cookie.domain();
        while (domain.startsWith(u'.'))
            domain.remove(0, 1);
        while (domain.endsWith(u'.'))
            domain.chop(1);
        if (domain != host || !isHeaderSafe(cookie.name()) || !isHeaderSafe(cookie.value()))
            continue;
        pairs.append(cookie.name() + '=' + cookie.value());
    }
    return pairs.join("; ");
}

// ---------------------------------------------------------------------------------------------
// Requests

QCoro::Task<void> LivePortalAccount::refresh()
{
    // Set before the first wait, so two refreshes started together cannot both run.
    if (m_checkingAccount)
        co_return;
    const auto guard = m_tasks.guard();
    setCheckingAccount(true);
    auto answer = co_await request(u"/api/clubs"_s);
    if (!guard)
        co_return;
    if (!answer) {
        // Clubs and sign-in stay as they were; a 401 has already signed the account out.
        setError(answer.error());
        setCheckingAccount(false);
        setCheckedAccount(true);
        co_return;
    }
    // Anything but a list of objects counts as no clubs; entries without a text id and name are
    // left out.
    auto clubs = json::decodeWith(
        answer.value(),
        [](const json::Value &root) {
            return objectList<PortalClub>(root, [](const json::Object &o) -> std::optional<PortalClub> {
                       auto id = textMember(o, "id");
                       auto name = textMember(o, "name");
                       if (!id || !name)
                           return std::nullopt;
                       return PortalClub{*id, *name};
                   })
                .value_or(QList<PortalClub>{});
        },
        kMaxAnswerBytes);
    setClubs(clubs.valueOr({}));
    setSignedIn(true);
    setError(std::nullopt);
    setCheckingAccount(false);
    setCheckedAccount(true);
}

QCoro::Task<Result<QByteArray>> LivePortalAccount::request(QString path, std::optional<QByteArray> body)
{
    const auto guard = m_tasks.guard();
    const QUrl url = m_site.address(path);
    if (!url.isValid() || !path.startsWith(u'/'))
        co_return Failure{kUnreachable};

    HttpRequest http;
    http.url = url;
    http.timeoutSeconds = kRequestTimeoutSeconds;
    http.redirects = HttpRequest::Redirects::Refuse;
    http.maxReplyBytes = kMaxAnswerBytes;
    if (const QByteArray cookies = cookieHeader(); !cookies.isEmpty())
        http.headers.append({QByteArray("Cookie"), cookies});
    http.headers.append({QByteArray("Origin"), m_site.baseText().toUtf8()});
    if (body) {
        http.method = HttpRequest::Method::Post;
        http.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
        http.body = std::move(*body);
    }

    auto reply = co_await m_transport->send(std::move(http));
    if (!guard)
        co_return Failure<>{}; // nobody hears it: the account is gone
    if (!reply)
        co_return Failure{serviceText(reply.error()).value_or(kUnreachable)}; // the network's own words may name anything

    const HttpReply &answer = reply.value();
    if (answer.isSuccess()) {
        if (!isJsonContainer(answer.body))
            co_return Failure{kUnreadable};
        co_return answer.body;
    }
    if (answer.status == 401)
        setSignedIn(false);
    // Every other status, a refused redirect's 3xx included.
    co_return Failure{answerError(answer.body).value_or(kUnreachable)};
}

// ---------------------------------------------------------------------------------------------
// The account API

QCoro::Task<Result<QList<PortalSession>>> LivePortalAccount::sessions()
{
    auto answer = co_await request(u"/api/events"_s);
    if (!answer)
        co_return answer.failure();
    auto list = json::decodeWith(
        answer.value(),
        [](const json::Value &root) {
            return objectList<PortalSession>(root, [](const json::Object &o) -> std::optional<PortalSession> {
                auto id = textMember(o, "id");
                auto title = textMember(o, "title");
                if (!id || !title)
                    return std::nullopt;
                PortalSession session{.id = *id, .title = *title};
                session.club = textMember(o, "club_name").value_or(QString());
                session.isWorkout = textMember(o, "session_kind") == u"groupWorkout"_s;
                bool closed = false;
                if (const auto c = o.find("closed")) {
                    if (c->isNumber())
                        closed = c->toDouble() != 0;
                    else if (isBoolean(*c))
                        closed = c->toBool();
                }
                session.readOnly = closed || o.contains("certified_at");
                return session;
            });
        },
        kMaxAnswerBytes);
    if (!list || !list.value())
        co_return Failure{kUnreadableSessions};
    co_return *list.value();
}

QCoro::Task<Result<QString>> LivePortalAccount::fetchToken(QString eventId, QString failure)
{
    // The id comes from the server: it names one path segment, whatever it holds.
    const auto segment = pathSegment(eventId);
    if (!segment)
        co_return Failure{failure};
    auto answer = co_await request(u"/api/events/"_s + *segment + u"/connection"_s, "{}"_ba);
    if (!answer)
        co_return answer.failure();
    auto token = answerText(answer.value(), "token");
    if (!token)
        co_return Failure{failure};
    co_return *token;
}

std::optional<QString> LivePortalAccount::makeCode(const QString &eventId, const QString &token,
                                                  const QString &eventName, const QString &club) const
{
    ConnectionCode code;
    code.server = m_site.baseText();
    code.eventId = eventId;
    code.key = token;
    code.eventName = eventName;
    code.club = club;
    QString text = encodeConnectionCode(code);
    // The id and key come from the service: one the code reader would refuse (an id that is no
    // UUID, a key it cannot carry) would only fail later, when the code is used.
    if (!decodeConnectionCode(text))
        return std::nullopt;
    return text;
}

QCoro::Task<Result<QString>> LivePortalAccount::connectionCode(PortalSession session)
{
    const auto guard = m_tasks.guard();
    auto token = co_await fetchToken(session.id, kOpenFailed);
    if (!guard)
        co_return Failure<>{};
    if (!token)
        co_return token.failure();
    auto code = makeCode(session.id, token.value(), session.title, session.club);
    if (!code)
        co_return Failure{kOpenFailed};
    co_return *code;
}

QCoro::Task<Result<QString, CreateBroadcastFailure>> LivePortalAccount::createBroadcast(BroadcastRequest broadcast)
{
    const auto guard = m_tasks.guard();
    // The event this slug made or found is the one asked for, whatever the inputs are now: a
    // press after a failed binding binds that event rather than making a second one.
    // A copy: GCC 12 moves from an lvalue named in co_return.
    if (m_createdCode)
        co_return QString(*m_createdCode);

    const auto club = std::find_if(m_clubs.cbegin(), m_clubs.cend(),
                                   [&](const PortalClub &c) { return c.id == broadcast.clubId; });
    if (!m_signedIn || club == m_clubs.cend())
        co_return Failure{kChooseClub};
    // The connection-code reader refuses a longer event name: the event would be made, and its
    // code could never bind.
    if (characterCount(broadcast.name, kMaxEventNameCharacters) > kMaxEventNameCharacters)
        co_return Failure{kNameLength, CreateBroadcastFailure::nameTooLong};

    const QString slug = m_creationSlug;
    auto events = co_await request(u"/api/events"_s);
    if (!guard)
        co_return Failure<>{};
    if (!events)
        co_return events.failure();
    auto found = json::decodeWith(
        events.value(),
        [&](const json::Value &root) -> std::optional<QString> {
            std::optional<QString> match;
            bool searching = true;
            if (root.isArray()) {
                root.toArray().forEach([&](const json::Value &item) {
                    if (!searching || !item.isObject())
                        return;
                    const auto o = item.toObject();
                    if (textMember(o, "slug") == slug) {
                        searching = false;
                        match = textMember(o, "id");
                    }
                });
            }
            return match;
        },
        kMaxAnswerBytes);

    QString eventId;
    if (found && found.value()) {
        eventId = *found.value();
    } else {
        auto created = co_await request(u"/api/events"_s, creationBody(broadcast, slug));
        if (!guard)
            co_return Failure<>{};
        if (!created)
            co_return created.failure();
        auto id = answerText(created.value(), "id");
        if (!id)
            co_return Failure{kNotCreated};
        eventId = *id;
    }

    auto token = co_await fetchToken(eventId, kNoConnection);
    if (!guard)
        co_return Failure<>{};
    if (!token)
        co_return token.failure();
    // The club's name as the list holds it now; the club may have left it meanwhile.
    QString clubName;
    for (const PortalClub &c : std::as_const(m_clubs)) {
        if (c.id == broadcast.clubId) {
            clubName = c.name;
            break;
        }
    }
    auto code = makeCode(eventId, token.value(), broadcast.name, clubName);
    if (!code)
        co_return Failure{kNoConnection};
    m_createdCode = std::move(code);
    co_return QString(*m_createdCode);
}

QCoro::Task<Result<void, CreateBroadcastFailure>>
LivePortalAccount::createEventAndBind(QPointer<SessionStore> store, QString clubId, QString visibility)
{
    const auto guard = m_tasks.guard();
    const Failure abandoned{QString(), CreateBroadcastFailure::abandoned};
    if (!store)
        co_return abandoned;
    // Only the event that the cached code names can still be the bound one.
    if (auto bound = store->binding()->validateLiveDestination(createdTarget()); !bound)
        co_return bound.failure();

    // A named local: GCC 12 mishandles braced temporaries inside a co_await expression.
    BroadcastRequest request{.name = store->workout().name,
                             .kind = store->sessionKind(),
                             .clubId = std::move(clubId),
                             .visibility = std::move(visibility),
                             .workout = store->workout()};
    auto code = co_await createBroadcast(std::move(request));
    if (!guard || !store)
        co_return abandoned;
    if (!code)
        co_return code.failure();

    const SessionBinding::ConnectOptions options{.loadCloud = false, .allowSessionChange = false};
    auto bound = co_await store->binding()->connectEvent(code.take(), std::nullopt, options);
    if (!guard || !store)
        co_return abandoned;
    if (!bound)
        co_return bound.failure();
    co_return success;
}

QCoro::Task<Result<QList<WorkoutPlan>>> LivePortalAccount::workoutPlans()
{
    const auto guard = m_tasks.guard();
    auto answer = co_await request(u"/api/workout-library"_s);
    if (!guard)
        co_return Failure<>{};
    if (!answer)
        co_return answer.failure();
    auto plans = json::decodeWith(
        answer.value(),
        [](const json::Value &root) {
            QList<WorkoutPlan> out;
            if (!root.isObject())
                return out;
            // A "plans" of null is no list of plans: looked for among all members, since
            // find() treats null as absent.
            root.toObject().forEach([&](std::string_view key, const json::Value &value) {
                if (key != "plans")
                    return;
                try {
                    out = value.as<QList<WorkoutPlan>>();
                } catch (json::Error &e) {
                    e.prependKey(key);
                    throw;
                }
            });
            return out;
        },
        kMaxAnswerBytes);
    if (!plans)
        co_return plans.failure();
    setSignedIn(true);
    co_return plans.take();
}

QCoro::Task<Result<void>> LivePortalAccount::savePlan(WorkoutPlan plan)
{
    auto body = json::encode(plan);
    if (!body)
        co_return body.failure();
    auto answer = co_await request(u"/api/workout-library"_s, body.take());
    if (!answer)
        co_return answer.failure();
    co_return success;
}

QCoro::Task<Result<void>> LivePortalAccount::deletePlan(QUuid id)
{
    const QByteArray body = compactObject([&](json::Writer &w) {
        w.field("action", u"delete"_s);
        w.field("id", id); // upper-case 8-4-4-4-12 text
    });
    auto answer = co_await request(u"/api/workout-library"_s, body);
    if (!answer)
        co_return answer.failure();
    co_return success;
}

QString LivePortalAccount::createdTarget() const
{
    if (!m_createdCode)
        return {};
    const auto code = decodeConnectionCode(*m_createdCode);
    return code ? code.value().server + u'/' + code.value().eventId : QString();
}
