#pragma once

#include <QObject>
#include <QString>

// Where one monitor's link stands, as the operator follows it: waiting for Bluetooth, on the way
// to a subscribed link, connected, or ended. Only `connected` means the monitor can be read and
// programmed.
struct MonitorLink
{
    Q_GADGET

public:
    enum class State {
        waitingForBluetooth, // Bluetooth starting, resetting or missing: the request waits
        bluetoothOff,
        bluetoothDenied,
        searching,           // not known to the central yet: a scan looks for it
        connecting,
        discoveringServices, // linked; services, characteristics and subscriptions under way
        connected,
        disconnected,
        timedOut,            // not connected within the attempt's 15 s
        failed,              // the attempt went wrong; `reason` says how
    };
    Q_ENUM(State)

    State state = State::disconnected;
    QString reason; // failed only: the failure's sentence, from the platform or the store

    [[nodiscard]] bool isConnected() const { return state == State::connected; }
    // The text the operator sees for this link.
    [[nodiscard]] QString text() const;

    friend bool operator==(const MonitorLink &, const MonitorLink &) = default;
};
