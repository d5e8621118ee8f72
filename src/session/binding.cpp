// Binding the session to one event of the live service: which connection codes it accepts,
// keeping the binding, and what connecting does to the session (adopting the event's setup,
// turning a local event into a published one, opening a new race under a running piece).

#include "session/sessionstore.h"

#include "live/connectioncode.h"
#include "live/servicetext.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kBusyGuard = u"Finish the current workout before opening a different session."_s;
const QString kOtherSession =
    u"This session is linked to a different Live session. Return to Sessions to open another one."_s;

// A connected event's own kind: its setting, else its setup's, else an event.
SessionKind kindOf(const ConnectedEvent &event)
{
    if (event.sessionKind)
        return *event.sessionKind;
    if (event.configuration && event.configuration->sessionKind)
        return *event.configuration->sessionKind;
    return SessionKind::event;
}

// A setup from the server gets the checks a session file gets before the session takes it.
bool passesSessionFileChecks(const RaceConfiguration &configuration)
{
    SessionFile file;
    file.configuration = configuration;
    const auto bytes = file.encoded();
    return bytes.ok() && SessionFile::read(bytes.value()).ok();
}

// Donors open the link in their browser: only an https address with a host is offered to them.
std::optional<QString> secureDonationLink(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(text->trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty())
        return std::nullopt;
    return text;
}

// The server's race distance in whole metres, kept to what a workout (and a monitor) accepts.
std::int64_t raceDistanceMetres(const std::optional<double> &distance)
{
    constexpr std::int64_t kDefault = 2000;
    constexpr double kShortest = 1;
    constexpr double kLongest = 100'000;
    if (!distance || !std::isfinite(*distance))
        return kDefault;
    return std::int64_t(std::llround(std::clamp(*distance, kShortest, kLongest)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Checks

void SessionStore::stopBroadcasting()
{
    if (auto destination = liveDestination()) {
        editSaved(SavedArea::setup, [&](SavedState &s) { s.liveBinding = std::move(destination); });
        save();
    }
    m_broadcast->disconnect();
}

Result<void> SessionStore::validateLiveDestination(const QString &key) const
{
    const auto destination = liveDestination();
    if (destination && *destination != key)
        return Failure{kOtherSession};
    return success;
}

Result<void> SessionStore::validateConnectionKind(const ConnectedEvent &settings) const
{
    const bool groupSession = sessionKind() == SessionKind::groupWorkout;
    const bool groupEvent = kindOf(settings) == SessionKind::groupWorkout;
    if (groupSession == groupEvent)
        return success;
    if (groupSession)
        return Failure{u"This code is for a competitive event. Choose a Group Workout broadcast in Keelwise Live."_s};
    return Failure{u"This code is for a group workout. Choose a Competitive Event broadcast in Keelwise Live."_s};
}

// ---------------------------------------------------------------------------------------------
// Connecting

QCoro::Task<Result<void>> SessionStore::connectEvent(std::optional<QString> code,
                                                     std::optional<ConnectedEvent> expectedSettings,
                                                     ConnectOptions options)
{
    const bool loadCloud = options.loadCloud;
    const bool allowSessionChange = options.allowSessionChange;
    const auto guard = m_tasks.guard();
    // Nobody hears from a store that is gone: its scope drops the result with it.
    const Failure<> gone{};

    const bool guarded = loadCloud || allowSessionChange || liveDestination().has_value();
    if (guarded && busy())
        co_return Failure{kBusyGuard};

    QString target;
    if (code) {
        auto decoded = decodeConnectionCode(*code);
        if (!decoded)
            co_return decoded.failure();
        target = decoded.value().server + u'/' + decoded.value().eventId;
    } else {
        target = broadcastDestination();
    }

    if (!allowSessionChange) {
        const auto destination = liveDestination();
        if (destination && *destination != target)
            co_return Failure{kOtherSession};
    }

    auto preview = co_await m_broadcast->previewConnection(code);
    if (!guard)
        co_return gone;
    if (!preview)
        co_return preview.failure();
    // A piece or warm-up may have started during the wait; a guarded call must not go on.
    if (guarded && busy())
        co_return Failure{kBusyGuard};

    if (!(loadCloud && allowSessionChange)) {
        if (auto kind = validateConnectionKind(preview.value()); !kind)
            co_return kind.failure();
    }

    Result<void> connected;
    if (code)
        connected = co_await m_broadcast->connect(*code, std::move(expectedSettings));
    else
        connected = co_await m_broadcast->reconnect(std::move(expectedSettings));
    if (!guard)
        co_return gone;
    if (!connected)
        co_return connected.failure();
    if (guarded && busy()) {
        // The running piece keeps the event it is bound to; a connection to another one made
        // during the wait is dropped again so its frames do not go there.
        if (m_saved.liveBinding != target)
            m_broadcast->disconnect();
        co_return Failure{kBusyGuard};
    }

    // From here to the end nothing waits: adoption, binding, save and publication go together.
    m_sandbox->noteConnectionChanged();
    if (loadCloud) {
        if (const auto settings = m_broadcast->eventSettings())
            adoptCloudEvent(*settings);
    }
    if (sessionKind() == SessionKind::localEvent)
        editSaved(SavedArea::setup, [](SavedState &s) { s.sessionKind = SessionKind::event; });
    editSaved(SavedArea::setup, [&](SavedState &s) { s.liveBinding = target; });
    save();
    if (!guarded && (isActive() || m_phase == Phase::paused))
        m_broadcast->beginRace();
    syncBroadcast();
    co_return success;
}

QCoro::Task<Result<void>> SessionStore::switchLiveEvent(SavedLiveEvent event)
{
    if (busy())
        co_return Failure{u"Finish the current race before changing events."_s};
    const auto guard = m_tasks.guard();
    auto code = co_await m_broadcast->connectionCode(std::move(event));
    if (!guard)
        co_return Failure<>{}; // nobody hears it: see connectEvent
    if (!code)
        co_return code.failure();
    co_return co_await connectEvent(code.take(), std::nullopt, {.loadCloud = true});
}

QCoro::Task<Result<void>> SessionStore::resumeBroadcast()
{
    const auto guard = m_tasks.guard();
    const bool wasEnabled = m_broadcast->enabled();
    auto reconnected = co_await m_broadcast->reconnect(std::nullopt);
    if (!guard)
        co_return Failure<>{};
    if (!reconnected)
        co_return reconnected.failure();
    if (isActive() && !wasEnabled)
        m_broadcast->beginRace();
    syncBroadcast();
    co_return success;
}

void SessionStore::switchToSavedEvent(const QString &savedEventId)
{
    const QList<SavedLiveEvent> &saved = m_broadcast->savedEvents();
    const auto event = std::find_if(saved.cbegin(), saved.cend(),
                                    [&](const SavedLiveEvent &e) { return e.id() == savedEventId; });
    if (event == saved.cend()) {
        setError(u"This event is no longer saved."_s); // the broadcast's own sentence for it
        return;
    }
    m_tasks.start(switchLiveEvent(*event), [this](const Result<void> &switched) {
        if (!switched)
            setError(switched.error());
    });
}

void SessionStore::resumeBroadcasting()
{
    m_tasks.start(resumeBroadcast(), [this](const Result<void> &resumed) {
        if (!resumed)
            setError(resumed.error());
    });
}

// ---------------------------------------------------------------------------------------------
// Adopting the event's setup

void SessionStore::adoptCloudEvent(const ConnectedEvent &settings)
{
    storePreviousConfiguration();
    editSaved(SavedArea::setup, [](SavedState &s) { s.activeConfigurationId.reset(); });

    // The server's setup is outside input: one that would be refused as a session file is not
    // taken, and the session starts from an empty roster as for an event without a setup.
    const bool usable = settings.configuration && passesSessionFileChecks(*settings.configuration);
    if (usable) {
        applyConfiguration(*settings.configuration);
    } else {
        editSaved(SavedArea::setup, [](SavedState &s) {
            s.ergs.clear();
            s.teams.clear();
            s.paceErgs.clear();
        });
        setSelected({});
        Workout fresh;
        fresh.amount = raceDistanceMetres(settings.raceDistance);
        fresh.teamScoring = TeamScoring::cumulative;
        setWorkout(fresh);
        setDemoMode(settings.mode == u"demo"_s);
        setTeamView(true);
        clearConfigurationRaceState();
    }

    const SessionKind kind = kindOf(settings);
    editSaved(SavedArea::setup, [&](SavedState &s) { s.sessionKind = kind; });
    Workout titled = m_workout;
    titled.name = settings.title;
    setWorkout(titled);
    // The organiser's notice is the service's text: shown as one plain line, like its others.
    std::optional<QString> notice;
    if (settings.configurationNotice) {
        if (QString fit = serviceText(*settings.configurationNotice); !fit.isEmpty())
            notice = std::move(fit);
    }
    setError(notice);

    std::optional<QString> donation = secureDonationLink(settings.donationUrl);
    if (!donation && usable)
        donation = secureDonationLink(settings.configuration->donationUrl);
    editSaved(SavedArea::setup, [&](SavedState &s) { s.donationUrl = std::move(donation); });
    save();
}
