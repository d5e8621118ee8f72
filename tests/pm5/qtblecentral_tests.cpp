/*
 * Checks the Bluetooth central on its own and then underneath a BluetoothStore, on a machine with
 * no adapter. The first test covers the mapping between addresses and identifiers and needs no
 * hardware, while the other two skip themselves when an adapter is present. State reports arrive
 * as posted events, so these tests call sendPostedEvents before they read what the delegate or the
 * store has learned.
 */
#include "platform/qtblecentral.h"
#include "storetesting.h"

#include <QBluetoothLocalDevice>
#include <QCoreApplication>

namespace {

// Records what the central reports.
class RecordingDelegate final : public BleCentralDelegate
{
public:
    std::vector<BleState> states;
    // One counter for every callback other than a state change, so a single comparison with 0
    // shows that none of them fired.
    int others = 0;

    void centralStateChanged(BleState state) override { states.push_back(state); }
    void peripheralDiscovered(const BleAdvertisement &) override { ++others; }
    void peripheralConnected(const QUuid &) override { ++others; }
    void peripheralConnectFailed(const QUuid &, const BleFailure &) override { ++others; }
    void peripheralDisconnected(const QUuid &, const BleFailure &) override { ++others; }
    void servicesDiscovered(const QUuid &, const BleFailure &) override { ++others; }
    void characteristicsDiscovered(const QUuid &, const QUuid &, const QList<BleCharacteristic> &,
                                   const BleFailure &) override
    {
        ++others;
    }
    void notificationStateChanged(const QUuid &, const QUuid &, bool, const BleFailure &) override { ++others; }
    void valueUpdated(const QUuid &, const QUuid &, const QByteArray &, const BleFailure &) override { ++others; }
    void valueWritten(const QUuid &, const QUuid &, const BleFailure &) override { ++others; }
};

bool machineHasAdapter()
{
    // Asks Qt for the local adapters, so the answer depends on the machine that runs the tests.
    return !QBluetoothLocalDevice::allDevices().isEmpty();
}

} // namespace

TEST(QtBleCentral, DerivesAStableReversibleIdentifierFromAnAddress)
{
    const QBluetoothAddress address(u"E4:A1:0C:12:34:F0"_s);
    const QUuid id = QtBleCentral::identifierForAddress(address);
    // The last twelve hex digits are the six address bytes in written order: E4:A1:0C:12:34:F0
    // becomes E4A10C1234F0.
    EXPECT_EQ(id, QUuid::fromString(u"4B454C57-4953-8000-8000-E4A10C1234F0"_s));
    EXPECT_EQ(QtBleCentral::identifierForAddress(QBluetoothAddress(u"E4:A1:0C:12:34:F0"_s)), id);
    EXPECT_EQ(QtBleCentral::addressForIdentifier(id), address);
    // 36 characters are 32 hex digits and four hyphens.
    EXPECT_EQ(id.toString(QUuid::WithoutBraces).size(), 36);
    // Identifiers of other origins carry no address.
    EXPECT_FALSE(QtBleCentral::addressForIdentifier(QUuid::createUuid()).has_value());
    // The null identifier must give an empty optional, not an all-zero address.
    EXPECT_FALSE(QtBleCentral::addressForIdentifier(QUuid()).has_value());
}

TEST(QtBleCentral, ReportsUnsupportedWithoutAnAdapterAndDoesNothingElse)
{
    if (machineHasAdapter())
        GTEST_SKIP() << "this machine has a Bluetooth adapter";
    // Declared before the central, so it is destroyed after the object that reports to it.
    RecordingDelegate delegate;
    QtBleCentral central(delegate);
    EXPECT_EQ(central.state(), BleState::Unknown); // reported through the event loop, not from inside
    EXPECT_TRUE(delegate.states.empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(delegate.states, std::vector<BleState>{BleState::Unsupported});
    EXPECT_EQ(central.state(), BleState::Unsupported);

    const QUuid saved = QtBleCentral::identifierForAddress(QBluetoothAddress(u"E4:A1:0C:12:34:F0"_s));
    central.scanForPeripherals();
    central.stopScan();
    // A saved identifier counts as retrievable with no adapter to look for the device.
    EXPECT_TRUE(central.retrievePeripheral(saved));
    EXPECT_EQ(central.peripheralState(saved), BlePeripheralState::Disconnected);
    EXPECT_TRUE(central.services(saved).isEmpty());
    // 20 bytes is what Bluetooth LE's default 23-byte ATT MTU leaves after the 3-byte write
    // header.
    EXPECT_EQ(central.maximumWriteLength(saved), 20);
    central.cancelPeripheralConnection(saved);
    QCoreApplication::sendPostedEvents();
    // Still the one report from start-up: scanning, stopping and cancelling an unconnected
    // peripheral repeat no state and raise no other callback.
    EXPECT_EQ(delegate.states.size(), 1u);
    EXPECT_EQ(delegate.others, 0);

    // Even asked to connect, a central without an adapter fails cleanly.
    central.connectPeripheral(saved);
    // processEvents does not wait for new events, so several rounds let work that posts further
    // work run through.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    central.cancelPeripheralConnection(saved);
    QCoreApplication::processEvents();
    EXPECT_EQ(central.peripheralState(saved), BlePeripheralState::Disconnected);
}

TEST(QtBleCentral, StoreOnAMachineWithoutAdapterSaysUnavailable)
{
    if (machineHasAdapter())
        GTEST_SKIP() << "this machine has a Bluetooth adapter";
    ManualClock clock;
    BluetoothStore store(clock, QtBleCentral::factory());
    store.begin();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(store.statusLabel(), u"Bluetooth unavailable"_s);
    EXPECT_EQ(store.message(), u"Bluetooth is unavailable on this device."_s);
    store.scan();
    EXPECT_FALSE(store.scanning());
    const QUuid saved = QtBleCentral::identifierForAddress(QBluetoothAddress(u"E4:A1:0C:12:34:F0"_s));
    store.connectMonitor(saved);
    // The request is kept as waiting for Bluetooth; it is neither dropped nor reported as failed.
    EXPECT_EQ(store.connection().value(saved).state, MonitorLink::State::waitingForBluetooth);
    store.stopScan();
    store.disconnectMonitor(saved);
    QCoreApplication::sendPostedEvents();
    // A missing adapter must stay distinct from a refused permission.
    EXPECT_FALSE(store.permissionDenied());
    EXPECT_EQ(store.statusLabel(), u"Bluetooth unavailable"_s);
}
