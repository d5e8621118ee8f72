/*
 * Turns a link's state into its display text, using fixed sentences except for a failure, which
 * brings its own.
 */
#include "pm5/monitorlink.h"

using namespace Qt::StringLiterals;

QString MonitorLink::text() const
{
    switch (state) {
    case State::waitingForBluetooth:
        return u"Waiting for Bluetooth…"_s;
    case State::bluetoothOff:
        return u"Bluetooth is off"_s;
    case State::bluetoothDenied:
        return u"Bluetooth permission denied"_s;
    case State::searching:
        return u"Searching…"_s;
    case State::connecting:
        return u"Connecting…"_s;
    case State::discoveringServices:
        return u"Discovering services…"_s;
    case State::connected:
        return u"Connected"_s;
    case State::disconnected:
        return u"Disconnected"_s;
    case State::timedOut:
        return u"Connection timed out · Retry"_s;
    // Falls out to the stored reason. Without a default label, compilers can warn when a new state
    // has no text.
    case State::failed:
        break;
    }
    return reason;
}
