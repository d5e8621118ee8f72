/*
 * Drives a store through a simulated room of Bluetooth devices and checks what an operator would
 * read: the message line, the status label and the list of discovered monitors. The tests share
 * one rhythm: change the room or the radio state, call the store, call settle(), then read the
 * store. Checks placed before settle() pin what a call does at once, and those after it pin what
 * follows once the radio has answered. Time moves through clock.advance(), so the 30 s search
 * limit is reached without waiting. A scan asked for too early is remembered, and several tests
 * follow what keeps or drops that request.
 */
#include "storetesting.h"

#include <QSignalSpy>

namespace {

// The leading space matters: the device count is joined directly in front of this text.
const QString kSearchingTail = u" nearby Bluetooth devices seen. On the PM5 select Connect; disconnect other rowing apps."_s;

// The number counts nearby devices of every kind, not PM5s. searching(2) gives "Searching for
// PM5s… 2 nearby Bluetooth devices seen. …".
QString searching(int seen)
{
    return u"Searching for PM5s… "_s + QString::number(seen) + kSearchingTail;
}

// Takes the four digits that vary between the PM5's identifiers, so "0031" becomes
// CE060031-43E5-11E4-916C-0800200C9A66. QUuid::fromString returns a null id for text it cannot
// parse, so digits that are not hexadecimal would give a null id without any error.
QUuid pm5Service(const char16_t *digits)
{
    return QUuid::fromString(PMProtocol::uuid(QStringView(digits)));
}

} // namespace

using BluetoothScan = StoreTest;

TEST_F(BluetoothScan, StartsWithoutACentralAndTheInitialTexts)
{
    EXPECT_EQ(room.centralCount(), 0);
    EXPECT_EQ(store->message(), u"Turn on each PM5 and select Connect."_s);
    // Nothing has asked for Bluetooth: it is not in use, and not starting either.
    EXPECT_EQ(store->statusLabel(), u"Bluetooth not in use"_s);
    EXPECT_TRUE(store->discovered().isEmpty());
    EXPECT_TRUE(store->connection().isEmpty());
    EXPECT_TRUE(store->metrics().isEmpty());
    EXPECT_TRUE(store->metreReadings().isEmpty());
    EXPECT_FALSE(store->scanning());
    EXPECT_FALSE(store->permissionDenied());
    settle();
    // Ten minutes is far past the 30 s search limit, so a timer that had been started by mere
    // construction would show up here.
    clock.advance(600);
    EXPECT_EQ(room.centralCount(), 0);
    EXPECT_EQ(store->statusLabel(), u"Bluetooth not in use"_s);
}

TEST_F(BluetoothScan, BeginCreatesTheCentralOnce)
{
    // The spy is attached before the first begin(), because that call changes the label at once,
    // before settle().
    QSignalSpy label(store.get(), &BluetoothStore::statusLabelChanged);
    store->begin();
    store->begin();
    EXPECT_EQ(room.centralCount(), 1);
    EXPECT_EQ(store->statusLabel(), u"Bluetooth initializing"_s); // state not reported yet
    EXPECT_EQ(label.count(), 1); // from "not in use", once for both calls
    settle();
    EXPECT_EQ(store->statusLabel(), u"Bluetooth enabled"_s);
    EXPECT_EQ(store->message(), u"Bluetooth ready. Select Connect on the PM5, then Find PM5s."_s);
    // The second change is the step from "initializing" to "enabled", when the radio reports its
    // state.
    EXPECT_EQ(label.count(), 2);
    EXPECT_EQ(room.centralCount(), 1);
}

TEST_F(BluetoothScan, ScanBeforeBluetoothIsReadyStartsOnceItIs)
{
    room.addOtherDevice(u"Speaker"_s);
    room.addOtherDevice(u"Phone"_s);
    // No begin() comes first: scan() brings Bluetooth up by itself and keeps the request until the
    // radio is ready.
    store->scan();
    EXPECT_EQ(store->message(), u"Starting Bluetooth… Search will begin when ready."_s);
    EXPECT_FALSE(store->scanning());
    settle();
    EXPECT_TRUE(store->scanning());
    EXPECT_EQ(store->statusLabel(), u"Bluetooth searching"_s);
    EXPECT_EQ(store->message(), searching(2));
}

TEST_F(BluetoothScan, ScanWhileBluetoothIsOffWaitsForPowerOn)
{
    // The radio is off before the store first looks, so the store never passes through a ready
    // state here.
    room.setState(BleState::PoweredOff);
    store->begin();
    settle();
    store->scan();
    EXPECT_EQ(store->message(), u"Bluetooth is off."_s);
    EXPECT_FALSE(store->scanning());
    EXPECT_EQ(store->statusLabel(), u"Bluetooth is off"_s);
    // scan() is not called again. The request made while the radio was off is what starts this
    // search.
    room.setState(BleState::PoweredOn);
    settle();
    EXPECT_TRUE(store->scanning());
    EXPECT_EQ(store->message(), searching(0));
}

TEST_F(BluetoothScan, ScanEndsAfterThirtySecondsWithTheNotFoundLine)
{
    for (int i = 0; i < 7; ++i)
        room.addOtherDevice(u"Device "_s + QString::number(i));
    store->scan();
    settle();
    EXPECT_EQ(store->message(), searching(7));
    // The two steps bracket the limit: still searching at 29.9 s, finished at 30.0 s.
    clock.advance(29.9);
    settle();
    EXPECT_TRUE(store->scanning());
    clock.advance(0.1);
    settle();
    EXPECT_FALSE(store->scanning());
    // Asks the central as well as the store, so a store that cleared its own flag but left the
    // radio searching would fail.
    EXPECT_FALSE(room.central()->isScanning());
    EXPECT_EQ(store->message(), u"No PM5 found (7 nearby Bluetooth devices seen). Select Connect on the PM5, "
                                u"disconnect other rowing apps, then search again."_s);
}

TEST_F(BluetoothScan, CountsFoundMonitorsInTheFoundLine)
{
    room.addMonitor(u"PM5 430000001"_s);
    store->scan();
    settle();
    EXPECT_EQ(store->message(), u"Found 1 PM5 monitor. Register a monitor below."_s);
    // These monitors appear while the search is running, so the list and the plural wording must
    // follow without a new scan().
    room.addMonitor(u"PM5 430000002"_s);
    room.addMonitor(u"PM5 430000003"_s);
    // The watch must neither enter the list nor disturb the found line, which counts PM5s alone.
    room.addOtherDevice(u"Watch"_s);
    settle();
    EXPECT_EQ(store->discovered().size(), 3);
    EXPECT_EQ(store->message(), u"Found 3 PM5 monitors. Register a monitor below."_s);
    // Stopping by hand after a find keeps the found line rather than switching to the "No PM5
    // found" text.
    store->stopScan();
    EXPECT_FALSE(store->scanning());
    EXPECT_EQ(store->message(), u"Found 3 PM5 monitors. Register a monitor below."_s);
}

TEST_F(BluetoothScan, ListsMonitorsByAdvertisedNameElsePeripheralNameElseConcept2PM5)
{
    // The references are used after later addMonitor() calls, so the room must keep monitors it
    // already holds at the same address.
    auto &named = room.addMonitor(u"PM5 430123456"_s);
    named.advertisedServices.clear(); // found by its name alone
    auto &unnamed = room.addMonitor(u"unnamed"_s);
    unnamed.localName.reset();
    auto &gapNamed = room.addMonitor(u"gap"_s);
    gapNamed.localName.reset();
    gapNamed.peripheralName = u"PM5 430999"_s;
    // With no advertised name and no services left, the peripheral name has to identify the
    // monitor as well as label it.
    gapNamed.advertisedServices.clear();
    store->scan();
    settle();
    EXPECT_EQ(store->discovered().value(named.id), u"PM5 430123456"_s);
    EXPECT_EQ(store->discovered().value(unnamed.id), u"Concept2 PM5"_s);
    EXPECT_EQ(store->discovered().value(gapNamed.id), u"PM5 430999"_s);
}

TEST_F(BluetoothScan, CleansAdvertisedNamesBeforeShowingThem)
{
    struct Case
    {
        const char *name;
        QString advertised;
        QString shown;
    };
    // Control and direction characters are removed, the ends are trimmed and the rest is cut to 64
    // characters: "PM5 " plus 60 nines out of 300. When nothing remains, the name falls back to
    // "Concept2 PM5". The NUL in the first case does reach the store, since the _s literal carries
    // its own length.
    const Case cases[] = {
        {"control characters and spaces", u"  PM5\u0007 430\u0000123\n"_s, u"PM5 430123"_s},
        {"direction override", u"PM5 \u202E654"_s, u"PM5 654"_s},
        {"only control characters", u"\u0001\u0002\t"_s, u"Concept2 PM5"_s},
        {"very long", u"PM5 "_s + QString(300, u'9'), u"PM5 "_s + QString(60, u'9')},
        {"non-Latin letters kept", u"PM5 Ærø 🚣"_s, u"PM5 Ærø 🚣"_s},
    };
    // The monitors share one scan, so their pointers are kept in case order to look up each shown
    // name by id afterwards.
    std::vector<SimulatedPM5 *> monitors;
    for (const auto &c : cases) {
        auto &monitor = room.addMonitor(c.advertised);
        monitors.push_back(&monitor);
    }
    store->scan();
    settle();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(store->discovered().value(monitors[i]->id), cases[i].shown);
    }
}

TEST_F(BluetoothScan, IgnoresDevicesThatAreNoPM5ButCountsThem)
{
    // Two near misses in one device: a name that begins with PM5 but runs on with a digit, and an
    // identifier from the PM5 family that is not one of its advertised services.
    auto &other = room.addOtherDevice(u"PM50 lamp"_s);
    other.advertisedServices = {pm5Service(u"0031")}; // a characteristic id, not an advertised service
    store->scan();
    settle();
    EXPECT_TRUE(store->discovered().isEmpty());
    EXPECT_EQ(store->message(), searching(1));
}

TEST_F(BluetoothScan, RepeatedAdvertisementsChangeNothing)
{
    room.addMonitor(u"PM5 1"_s);
    room.addOtherDevice(u"Phone"_s);
    store->scan();
    settle();
    // Both spies start after the first round, so they see repeats alone. A repeat that raised the
    // seen count would show as a message change.
    QSignalSpy discovered(store.get(), &BluetoothStore::discoveredChanged);
    QSignalSpy message(store.get(), &BluetoothStore::messageChanged);
    room.advertiseAll();
    room.advertiseAll();
    settle();
    EXPECT_EQ(discovered.count(), 0);
    EXPECT_EQ(message.count(), 0);
    EXPECT_EQ(store->discovered().size(), 1);
}

TEST_F(BluetoothScan, ANewScanEmptiesDiscoveredEvenForConnectedMonitors)
{
    auto &monitor = connectedMonitor();
    store->scan();
    settle();
    EXPECT_TRUE(store->discovered().contains(monitor.id));
    // A linked monitor stops advertising; the next scan no longer lists it.
    monitor.advertising = false;
    store->scan();
    settle();
    EXPECT_TRUE(store->discovered().isEmpty());
    // Emptying the list is separate from the link: the monitor stays connected although it is no
    // longer listed.
    EXPECT_EQ(state(monitor), State::connected);
}

TEST_F(BluetoothScan, StopScanWithBluetoothOffKeepsTheMessage)
{
    room.setState(BleState::PoweredOff);
    store->scan();
    settle();
    EXPECT_EQ(store->message(), u"Bluetooth is off."_s);
    // The text describes the radio, not the search, so withdrawing the request leaves it standing.
    store->stopScan();
    EXPECT_EQ(store->message(), u"Bluetooth is off."_s);
    // The request is gone: power-on does not start a scan.
    room.setState(BleState::PoweredOn);
    settle();
    EXPECT_FALSE(store->scanning());
}

TEST_F(BluetoothScan, StopScanWithoutACentralDoesNothingElse)
{
    store->stopScan();
    EXPECT_EQ(room.centralCount(), 0);
    EXPECT_EQ(store->message(), u"Turn on each PM5 and select Connect."_s);
}

// A refusal clears the pending scan, unlike a radio that is off, where the request waits for
// power-on.
TEST_F(BluetoothScan, RefusedPermissionDropsTheScanRequest)
{
    room.setState(BleState::Unauthorised);
    const QUuid saved = QUuid::createUuid();
    // The id belongs to no monitor in the room. It gives the store a link whose state must turn to
    // denied.
    store->connectMonitor(saved);
    store->scan();
    settle();
    EXPECT_TRUE(store->permissionDenied());
    EXPECT_EQ(store->statusLabel(), u"Bluetooth permissions not enabled"_s);
    EXPECT_EQ(store->message(), u"Bluetooth permission denied. On Mac, allow Keelwise Live in System Settings → "
                                u"Privacy & Security → Bluetooth, then reopen the app."_s);
    EXPECT_EQ(store->connection().value(saved).state, MonitorLink::State::bluetoothDenied);
    store->disconnectMonitor(saved); // else its request would start a search of its own
    room.setState(BleState::PoweredOn);
    settle();
    EXPECT_FALSE(store->permissionDenied());
    EXPECT_FALSE(store->scanning());
}

TEST_F(BluetoothScan, UnsupportedBluetoothSaysUnavailable)
{
    room.setState(BleState::Unsupported);
    const QUuid saved = QUuid::createUuid();
    store->connectMonitor(saved);
    store->scan();
    settle();
    EXPECT_FALSE(store->permissionDenied());
    EXPECT_EQ(store->statusLabel(), u"Bluetooth unavailable"_s);
    EXPECT_EQ(store->message(), u"Bluetooth is unavailable on this device."_s);
    // Unsupported is not treated as a refusal: the link keeps waiting and permissionDenied() stays
    // false.
    EXPECT_EQ(store->connection().value(saved).state, MonitorLink::State::waitingForBluetooth);
    // Asking again repeats the reason at once instead of promising that a search will begin.
    store->scan();
    EXPECT_EQ(store->message(), u"Bluetooth is unavailable on this device."_s);
    EXPECT_FALSE(store->scanning());
}

TEST_F(BluetoothScan, StateChangesSetMessagesAndStopTheScan)
{
    store->scan();
    settle();
    ASSERT_TRUE(store->scanning());
    struct Case
    {
        const char *name;
        BleState state;
        QString message;
        QString label;
    };
    // The cases run in this order on one store with no power-on between them. The first ends a
    // running search; the other two check that it stays ended while the texts change.
    const Case cases[] = {
        {"resetting", BleState::Resetting, u"Bluetooth is initializing."_s, u"Bluetooth initializing"_s},
        {"off", BleState::PoweredOff, u"Bluetooth is off."_s, u"Bluetooth is off"_s},
        {"unknown", BleState::Unknown, u"Bluetooth is initializing."_s, u"Bluetooth initializing"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        room.setState(c.state);
        settle();
        EXPECT_FALSE(store->scanning());
        EXPECT_EQ(store->message(), c.message);
        EXPECT_EQ(store->statusLabel(), c.label);
    }
    // The request survived off and resetting: power-on scans again.
    room.setState(BleState::PoweredOn);
    settle();
    EXPECT_TRUE(store->scanning());
    // The 30 s limit was cancelled when the radio went away and starts anew with the new scan.
    clock.advance(29);
    settle();
    EXPECT_TRUE(store->scanning());
}
