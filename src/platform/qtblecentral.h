#pragma once

#include "platform/blecentral.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;
class QLowEnergyController;
class QLowEnergyService;

// The Bluetooth LE central on QtBluetooth: a discovery agent for scans, one low-energy
// controller per peripheral, one service object per discovered service. Subscribing writes the
// client characteristic configuration descriptor. Every report reaches the delegate through
// the event loop, never from inside a call.
//
// Peripherals are named by UUID. Where the platform gives a device address instead (BlueZ), the
// UUID is derived from the address and back again, so an erg keeps its id across runs and a
// saved erg can be reconnected without a scan.
class QtBleCentral final : public QObject, public BleCentral
{
    Q_OBJECT
public:
    explicit QtBleCentral(BleCentralDelegate &delegate);
    ~QtBleCentral() override;

    [[nodiscard]] static BleCentralFactory factory();

    // 4B454C57-4953-8000-8000-<the 48-bit address>; reversible.
    [[nodiscard]] static QUuid identifierForAddress(const QBluetoothAddress &address);
    [[nodiscard]] static std::optional<QBluetoothAddress> addressForIdentifier(const QUuid &identifier);

    [[nodiscard]] BleState state() const override { return m_state; }
    void scanForPeripherals() override;
    void stopScan() override;
    [[nodiscard]] bool retrievePeripheral(const QUuid &peripheral) override;
    [[nodiscard]] BlePeripheralState peripheralState(const QUuid &peripheral) const override;
    void connectPeripheral(const QUuid &peripheral) override;
    void cancelPeripheralConnection(const QUuid &peripheral) override;
    void discoverServices(const QUuid &peripheral, const QList<QUuid> &services) override;
    [[nodiscard]] QList<QUuid> services(const QUuid &peripheral) const override;
    void discoverCharacteristics(const QUuid &peripheral, const QUuid &service) override;
    void setNotifyValue(const QUuid &peripheral, const QUuid &characteristic, bool enabled) override;
    void writeValue(const QUuid &peripheral, const QUuid &characteristic, const QByteArray &value) override;
    [[nodiscard]] int maximumWriteLength(const QUuid &peripheral) const override;

private:
    struct Peripheral
    {
        QBluetoothDeviceInfo info;
        BlePeripheralState state = BlePeripheralState::Disconnected;
        QPointer<QLowEnergyController> controller;
        std::map<QUuid, QPointer<QLowEnergyService>> services;
        BleFailure linkError; // the controller's last error, told with the disconnection
    };

    void post(std::function<void(BleCentralDelegate &)> report);
    void setState(BleState state);
    void readAdapterState();
    void advertisementSeen(const QBluetoothDeviceInfo &info);
    void dropController(Peripheral &peripheral);
    [[nodiscard]] Peripheral *find(const QUuid &id);
    [[nodiscard]] const Peripheral *find(const QUuid &id) const;
    // The service object holding a characteristic, and the characteristic.
    [[nodiscard]] QLowEnergyService *serviceFor(const QUuid &id, const QUuid &characteristic);

    BleCentralDelegate &m_delegate;
    BleState m_state = BleState::Unknown;
    std::unique_ptr<QBluetoothLocalDevice> m_adapter;
    QPointer<QBluetoothDeviceDiscoveryAgent> m_agent;
    bool m_scanning = false;
    std::map<QUuid, Peripheral> m_peripherals;
};
