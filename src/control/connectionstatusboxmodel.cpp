/*
 * Condenses the Bluetooth link and the live service into two rows, each with a tone, a text and a
 * help text. refresh collects the inputs and box picks tones and texts from them alone, without
 * reading any object. Whichever followed signal fires, both rows are worked out again, and
 * boxChanged goes out only if something differs.
 */
#include "control/connectionstatusboxmodel.h"

#include "pm5/bluetoothstore.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "live/oarfestbroadcast.h"
#include "session/sessionbinding.h"

using namespace Qt::StringLiterals;

ConnectionStatusBoxModel::ConnectionStatusBoxModel(QObject *parent) : WindowModel(parent) {}

int ConnectionStatusBoxModel::physicalErgCount(const MonitorLinks &links)
{
    // A connected link is the one whose text reads "Connected".
    return int(std::count_if(links.cbegin(), links.cend(), [](const MonitorLink &link) { return link.isConnected(); }));
}

ConnectionBox ConnectionStatusBoxModel::box(const ConnectionBoxInputs &in)
{
    ConnectionBox box;
    // A denied permission replaces the count altogether, even if the link list still holds
    // connected entries. Zero monitors is not an alarm: it reads "0 ergs connected" in the
    // secondary tone.
    if (in.bluetoothDenied) {
        box.bluetoothTone = StatusTone::attention;
        box.bluetoothText = u"Permission needed"_s;
    } else {
        box.bluetoothTone = in.physicalErgCount > 0 ? StatusTone::positive : StatusTone::secondary;
        box.bluetoothText = QString::number(in.physicalErgCount) + u" ergs connected"_s;
    }
    // Publishing is tested first, so it reads "Synced" whatever the other inputs say. Only with a
    // destination can the row turn to attention: "Syncing" if connected, "Disconnected" if not.
    if (in.isPublishing) {
        box.liveTone = StatusTone::positive;
        box.liveText = u"Synced"_s;
    } else if (!in.hasLiveDestination) {
        box.liveTone = StatusTone::secondary;
        box.liveText = u"Local only"_s;
    } else {
        box.liveTone = StatusTone::attention;
        box.liveText = in.connected ? u"Syncing"_s : u"Disconnected"_s;
    }
    return box;
}

QString ConnectionStatusBoxModel::toneName(StatusTone tone)
{
    switch (tone) {
    case StatusTone::positive:
        return u"positive"_s;
    case StatusTone::attention:
        return u"attention"_s;
    // Secondary leaves the switch for the shared return, which also catches a value outside the
    // enumeration, so the name is never empty.
    case StatusTone::secondary:
        break;
    }
    return u"secondary"_s;
}

void ConnectionStatusBoxModel::followInputs(WindowContext &context)
{
    // The brace list needs one common type, so a signal with other parameters would need its own
    // follow call.
    for (auto signal : {&BluetoothStore::permissionDeniedChanged, &BluetoothStore::connectionChanged,
                        &BluetoothStore::messageChanged})
        follow(context.bluetooth(), signal, &ConnectionStatusBoxModel::refresh);
    follow(binding(), &SessionBinding::changed, &ConnectionStatusBoxModel::refresh);
    // Publishing lapses ten seconds after the last accepted upload without a signal of its own;
    // the window's one-second display clock looks again.
    follow(context.state(), &RootViewState::zoomClockChanged, &ConnectionStatusBoxModel::refresh);
}

void ConnectionStatusBoxModel::refresh()
{
    ConnectionBoxInputs in;
    // Without a context both help texts stay empty, which clears those of an earlier one.
    QString bluetoothHelp;
    QString liveHelp;
    if (m_context) {
        const BluetoothStore &bluetooth = *m_context->bluetooth();
        const SessionBinding &binding = *this->binding();
        const OarfestBroadcast &broadcast = binding.broadcast();
        in = ConnectionBoxInputs{
            .bluetoothDenied = bluetooth.permissionDenied(),
            .physicalErgCount = physicalErgCount(bluetooth.connection()),
            .isPublishing = broadcast.isPublishing(),
            .hasLiveDestination = binding.liveDestination().has_value(),
            .connected = broadcast.connected(),
        };
        bluetoothHelp = bluetooth.message();
        liveHelp = broadcast.status();
    }
    ConnectionBox next = box(in);
    // The help texts lie outside ConnectionBox, so its equality alone would miss a changed
    // message.
    if (next == m_box && bluetoothHelp == m_bluetoothHelp && liveHelp == m_liveHelp)
        return;
    m_box = std::move(next);
    m_bluetoothHelp = std::move(bluetoothHelp);
    m_liveHelp = std::move(liveHelp);
    Q_EMIT boxChanged();
}

void ConnectionStatusBoxModel::openBroadcastSettings()
{
    if (m_context)
        m_context->state()->setBroadcastSettings(true);
}
