#pragma once

#include "live/connectedevent.h"
#include "live/savedliveevent.h"
#include "model/sessionkind.h"
#include "platform/result.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <QCoroTask>

#include <optional>

class OarfestBroadcast;
class SessionControl;
class SessionStore;

// The live binding of one session: the event of the live service the session is bound to, whether
// the broadcast client is connected there, and whether that event is closed. Connecting,
// switching and resuming bind the session here. The binding is part of the saved state the store
// owns and saves; adopting an event's setup changes the whole setup, and publishing reads the run,
// so both stay verbs of the store.
class SessionBinding final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A window's session store holds its live binding.")

    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged FINAL)

public:
    SessionBinding(const SessionStore &store, SessionControl &control);

    // The store's broadcast client, whose published state changed() passes on.
    [[nodiscard]] OarfestBroadcast &broadcast() const;

    [[nodiscard]] bool readOnly() const; // the session's live event is closed or certified
    [[nodiscard]] std::optional<QString> liveDestination() const;
    [[nodiscard]] bool sessionConnected() const;
    [[nodiscard]] bool requiresLiveConnection() const;
    [[nodiscard]] bool eventSettingsMatch() const;
    // The broadcast's server + "/" + event id.
    [[nodiscard]] QString broadcastDestination() const;
    // A connected event's own kind: its setting, else its setup's, else an event.
    [[nodiscard]] static SessionKind eventKind(const ConnectedEvent &event);

    // Records the destination as the binding, then disconnects the broadcast.
    void stopBroadcasting();
    [[nodiscard]] Result<void> validateLiveDestination(const QString &key) const;
    [[nodiscard]] Result<void> validateConnectionKind(const ConnectedEvent &settings) const;
    // What a connection may do to the session beyond binding it.
    struct ConnectOptions
    {
        bool loadCloud = false;          // adopt the event's setup in place of the session's
        bool allowSessionChange = false; // the code may name an event other than the bound one
    };
    // Checks the code, connects the broadcast, adopts the event's setup when `loadCloud`, binds
    // the session and publishes. A refusal or a failure of the broadcast changes nothing here.
    [[nodiscard]] QCoro::Task<Result<void>> connectEvent(std::optional<QString> code,
                                                         std::optional<ConnectedEvent> expectedSettings,
                                                         ConnectOptions options);
    [[nodiscard]] QCoro::Task<Result<void>> switchLiveEvent(SavedLiveEvent event);
    [[nodiscard]] QCoro::Task<Result<void>> resumeBroadcast();
    // The screens' verbs for the two above: each returns at once, and a failure becomes the
    // store's `error`. The event is one of the broadcast's saved events, named by its id.
    Q_INVOKABLE void switchToSavedEvent(const QString &savedEventId);
    Q_INVOKABLE void resumeBroadcasting();

    // Stops passing the broadcast's changes on; the store's end calls it first, so that none
    // reaches a store half taken down.
    void detach();

Q_SIGNALS:
    void readOnlyChanged();
    // Any change of the broadcast client's published state (its status, queue, connection, event
    // and the event's settings), passed on, or a move of the values below with the setup or setup
    // editing. Covers broadcast()'s getters, readOnly(), liveDestination(), sessionConnected(),
    // requiresLiveConnection(), eventSettingsMatch() and broadcastDestination().
    void changed();

private:
    // The values that move with the store as well as with the broadcast, as last told, so that a
    // store change that leaves them alone is not passed on.
    struct Shown
    {
        std::optional<QString> liveDestination;
        bool sessionConnected = false;
        bool requiresLiveConnection = false;
        bool readOnly = false;

        friend bool operator==(const Shown &, const Shown &) = default;
    };
    [[nodiscard]] Shown shown() const;
    // Keeps what the values are now and says readOnlyChanged when it moved; true when any moved.
    bool updateShown();
    void followStore();

    const SessionStore &m_store; // read through its getters
    SessionControl &m_control;   // what the area changes of what the store keeps
    Shown m_shown;
};
