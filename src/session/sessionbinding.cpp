// Binding the session to one event of the live service: which connection codes it accepts,
// keeping the binding, what connecting does to the session (turning a local event into a
// published one, opening a new race under a running piece), and whether the bound event is
// connected or closed. The store keeps the busy rule, saving, adopting the event's setup and
// publishing.

#include "session/sessionbinding.h"

#include "live/connectioncode.h"
#include "live/oarfestbroadcast.h"
#include "session/sessionpublishing.h"
#include "session/sessionstore.h"
#include "session/setupsandbox.h"

#include <QMetaMethod>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kBusyGuard = u"Finish the current workout before opening a different session."_s;
const QString kOtherSession =
    u"This session is linked to a different Live session. Return to Sessions to open another one."_s;

} // namespace

SessionBinding::SessionBinding(const SessionStore &store, SessionControl &control)
    : m_store(store), m_control(control), m_shown(shown())
{
    // Every change the broadcast announces is the binding's too, so a view following the binding
    // follows the broadcast's status, queue and connection.
    const QMetaObject &meta = OarfestBroadcast::staticMetaObject;
    const QMetaMethod forward = QMetaMethod::fromSignal(&SessionBinding::changed);
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal && method.parameterCount() == 0)
            connect(&broadcast(), method, this, forward);
    }
    // Only what the values read of the broadcast: the live frames it queues while a piece runs
    // change none of them. Their change itself is passed on above.
    for (auto signal : {&OarfestBroadcast::enabledChanged, &OarfestBroadcast::connectedChanged,
                        &OarfestBroadcast::connectingChanged, &OarfestBroadcast::eventChanged,
                        &OarfestBroadcast::eventSettingsChanged})
        connect(&broadcast(), signal, this, [this] { updateShown(); });
    // The binding, the session's kind and its workout are the setup's; an open setup sheet may
    // hold a disconnect back until it is applied.
    connect(&m_store, &SessionStore::setupChanged, this, &SessionBinding::followStore);
    connect(m_store.sandbox(), &SetupSandbox::editingChanged, this, &SessionBinding::followStore);
}

void SessionBinding::detach()
{
    QObject::disconnect(&broadcast(), nullptr, this, nullptr);
}

OarfestBroadcast &SessionBinding::broadcast() const
{
    return m_store.broadcast();
}

// ---------------------------------------------------------------------------------------------
// Reads

bool SessionBinding::readOnly() const
{
    if (m_store.saved().eventReadOnly.value_or(false))
        return true;
    const auto &settings = broadcast().eventSettings();
    if (!settings)
        return false;
    // Another event's state says nothing about this workout.
    if (settings->title != m_store.workout().name)
        return false;
    if (settings->closed.value_or(false))
        return true;
    return settings->certifiedAt.has_value();
}

QString SessionBinding::broadcastDestination() const
{
    return broadcast().server() + u'/' + broadcast().eventId();
}

SessionKind SessionBinding::eventKind(const ConnectedEvent &event)
{
    if (event.sessionKind)
        return *event.sessionKind;
    if (event.configuration && event.configuration->sessionKind)
        return *event.configuration->sessionKind;
    return SessionKind::event;
}

std::optional<QString> SessionBinding::liveDestination() const
{
    if (m_store.saved().liveBinding)
        return m_store.saved().liveBinding;
    if (m_store.sandbox()->disconnectsOnApply() || !broadcast().enabled())
        return std::nullopt;
    const auto &settings = broadcast().eventSettings();
    if (!settings)
        return std::nullopt;
    // Only whether each is a group workout counts: events and local events match each other.
    const bool groupSession = m_store.sessionKind() == SessionKind::groupWorkout;
    const bool groupEvent = eventKind(*settings) == SessionKind::groupWorkout;
    if (groupSession != groupEvent)
        return std::nullopt;
    return broadcastDestination();
}

bool SessionBinding::sessionConnected() const
{
    if (!broadcast().connected() || m_store.sandbox()->disconnectsOnApply())
        return false;
    const auto destination = liveDestination();
    return destination && *destination == broadcastDestination();
}

bool SessionBinding::requiresLiveConnection() const
{
    return m_store.sessionKind() == SessionKind::event && !sessionConnected();
}

bool SessionBinding::eventSettingsMatch() const
{
    return !broadcast().connecting();
}

SessionBinding::Shown SessionBinding::shown() const
{
    return {.liveDestination = liveDestination(),
            .sessionConnected = sessionConnected(),
            .requiresLiveConnection = requiresLiveConnection(),
            .readOnly = readOnly()};
}

bool SessionBinding::updateShown()
{
    Shown now = shown();
    if (now == m_shown)
        return false;
    const bool readOnlyMoved = now.readOnly != m_shown.readOnly;
    m_shown = std::move(now);
    if (readOnlyMoved)
        Q_EMIT readOnlyChanged();
    return true;
}

void SessionBinding::followStore()
{
    if (updateShown())
        Q_EMIT changed();
}

// ---------------------------------------------------------------------------------------------
// Checks

void SessionBinding::stopBroadcasting()
{
    if (auto destination = liveDestination()) {
        m_control.editSaved(SavedArea::setup,
                          [&](SavedState &s) { s.liveBinding = std::move(destination); });
        m_control.save();
    }
    broadcast().disconnect();
}

Result<void> SessionBinding::validateLiveDestination(const QString &key) const
{
    const auto destination = liveDestination();
    if (destination && *destination != key)
        return Failure{kOtherSession};
    return success;
}

Result<void> SessionBinding::validateConnectionKind(const ConnectedEvent &settings) const
{
    const bool groupSession = m_store.sessionKind() == SessionKind::groupWorkout;
    const bool groupEvent = eventKind(settings) == SessionKind::groupWorkout;
    if (groupSession == groupEvent)
        return success;
    if (groupSession)
        return Failure{u"This code is for a competitive event. Choose a Group Workout broadcast in Keelwise Live."_s};
    return Failure{u"This code is for a group workout. Choose a Competitive Event broadcast in Keelwise Live."_s};
}

// ---------------------------------------------------------------------------------------------
// Connecting

QCoro::Task<Result<void>> SessionBinding::connectEvent(std::optional<QString> code,
                                                       std::optional<ConnectedEvent> expectedSettings,
                                                       ConnectOptions options)
{
    const bool loadCloud = options.loadCloud;
    const bool allowSessionChange = options.allowSessionChange;
    // The store's scope: an operation resumed while the store goes finds it gone.
    const auto guard = m_control.tasks().guard();
    // Nobody hears from a store that is gone: its scope drops the result with it.
    const Failure<> gone{};

    const bool guarded = loadCloud || allowSessionChange || liveDestination().has_value();
    if (guarded && m_store.busy())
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

    auto preview = co_await broadcast().previewConnection(code);
    if (!guard)
        co_return gone;
    if (!preview)
        co_return preview.failure();
    // A piece or warm-up may have started during the wait; a guarded call must not go on.
    if (guarded && m_store.busy())
        co_return Failure{kBusyGuard};

    if (!(loadCloud && allowSessionChange)) {
        if (auto kind = validateConnectionKind(preview.value()); !kind)
            co_return kind.failure();
    }

    Result<void> connected;
    if (code)
        connected = co_await broadcast().connect(*code, std::move(expectedSettings));
    else
        connected = co_await broadcast().reconnect(std::move(expectedSettings));
    if (!guard)
        co_return gone;
    if (!connected)
        co_return connected.failure();
    if (guarded && m_store.busy()) {
        // The running piece keeps the event it is bound to; a connection to another one made
        // during the wait is dropped again so its frames do not go there.
        if (m_store.saved().liveBinding != target)
            broadcast().disconnect();
        co_return Failure{kBusyGuard};
    }

    // From here to the end nothing waits: adoption, binding, save and publication go together.
    m_store.sandbox()->noteConnectionChanged();
    if (loadCloud) {
        if (const auto settings = broadcast().eventSettings())
            m_control.adoptCloudEvent(*settings);
    }
    if (m_store.sessionKind() == SessionKind::localEvent)
        m_control.editSaved(SavedArea::setup, [](SavedState &s) { s.sessionKind = SessionKind::event; });
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) { s.liveBinding = target; });
    m_control.save();
    if (!guarded && (m_store.isActive() || m_store.phase() == Phase::paused))
        broadcast().beginRace();
    m_store.publishing().sync();
    co_return success;
}

QCoro::Task<Result<void>> SessionBinding::switchLiveEvent(SavedLiveEvent event)
{
    if (m_store.busy())
        co_return Failure{u"Finish the current race before changing events."_s};
    const auto guard = m_control.tasks().guard();
    auto code = co_await broadcast().connectionCode(std::move(event));
    if (!guard)
        co_return Failure<>{}; // nobody hears it: see connectEvent
    if (!code)
        co_return code.failure();
    co_return co_await connectEvent(code.take(), std::nullopt, {.loadCloud = true});
}

QCoro::Task<Result<void>> SessionBinding::resumeBroadcast()
{
    const auto guard = m_control.tasks().guard();
    const bool wasEnabled = broadcast().enabled();
    auto reconnected = co_await broadcast().reconnect(std::nullopt);
    if (!guard)
        co_return Failure<>{};
    if (!reconnected)
        co_return reconnected.failure();
    if (m_store.isActive() && !wasEnabled)
        broadcast().beginRace();
    m_store.publishing().sync();
    co_return success;
}

void SessionBinding::switchToSavedEvent(const QString &savedEventId)
{
    const QList<SavedLiveEvent> &saved = broadcast().savedEvents();
    const auto event = std::find_if(saved.cbegin(), saved.cend(),
                                    [&](const SavedLiveEvent &e) { return e.id() == savedEventId; });
    if (event == saved.cend()) {
        m_control.setError(u"This event is no longer saved."_s); // the broadcast's own sentence for it
        return;
    }
    m_control.tasks().start(switchLiveEvent(*event), [this](const Result<void> &switched) {
        if (!switched)
            m_control.setError(switched.error());
    });
}

void SessionBinding::resumeBroadcasting()
{
    m_control.tasks().start(resumeBroadcast(), [this](const Result<void> &resumed) {
        if (!resumed)
            m_control.setError(resumed.error());
    });
}
