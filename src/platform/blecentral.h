#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

// The radio's state as a Bluetooth LE central sees it.
enum class BleState {
    Unknown,      // not reported yet
    Resetting,    // the stack restarts; a state follows
    Unsupported,  // no usable adapter on this machine
    Unauthorised, // the system refuses this application Bluetooth access
    PoweredOff,
    PoweredOn,
};

enum class BlePeripheralState { Disconnected, Connecting, Connected, Disconnecting };

// Characteristic property bits exactly as Bluetooth LE declares them (and as logs show them).
namespace BleProperty {
inline constexpr quint32 Broadcast = 0x01;
inline constexpr quint32 Read = 0x02;
inline constexpr quint32 WriteWithoutResponse = 0x04;
inline constexpr quint32 Write = 0x08; // write with response
inline constexpr quint32 Notify = 0x10;
inline constexpr quint32 Indicate = 0x20;
inline constexpr quint32 SignedWrite = 0x40;
inline constexpr quint32 ExtendedProperties = 0x80;
} // namespace BleProperty

// One advertisement report. Scans report every advertisement, repeats included.
struct BleAdvertisement
{
    QUuid peripheral;                      // stable identifier of the advertising device
    std::optional<QString> localName;      // the advertised local name, as the device sent it
    std::optional<QString> peripheralName; // the device's own name, when the platform knows one
    QList<QUuid> services;                 // advertised service identifiers, overflow ones included

    friend bool operator==(const BleAdvertisement &, const BleAdvertisement &) = default;
};

struct BleCharacteristic
{
    QUuid uuid;
    quint32 properties = 0; // BleProperty bits

    friend bool operator==(const BleCharacteristic &, const BleCharacteristic &) = default;
};

// Absent: the operation succeeded. Present: the platform's own description of the failure,
// a sentence the application may show as it is.
using BleFailure = std::optional<QString>;

// What a central reports. Every call arrives on the main thread and never from inside a call
// to the central, so a delegate may call the central again from any of these.
class BleCentralDelegate
{
public:
    virtual ~BleCentralDelegate();

    virtual void centralStateChanged(BleState state) = 0;
    virtual void peripheralDiscovered(const BleAdvertisement &advertisement) = 0;
    virtual void peripheralConnected(const QUuid &peripheral) = 0;
    virtual void peripheralConnectFailed(const QUuid &peripheral, const BleFailure &error) = 0;
    virtual void peripheralDisconnected(const QUuid &peripheral, const BleFailure &error) = 0;
    // The central's services(peripheral) holds the result.
    virtual void servicesDiscovered(const QUuid &peripheral, const BleFailure &error) = 0;
    virtual void characteristicsDiscovered(const QUuid &peripheral, const QUuid &service,
                                           const QList<BleCharacteristic> &characteristics,
                                           const BleFailure &error) = 0;
    virtual void notificationStateChanged(const QUuid &peripheral, const QUuid &characteristic,
                                          bool notifying, const BleFailure &error) = 0;
    // A notification or indication; an empty value means the report carried none.
    virtual void valueUpdated(const QUuid &peripheral, const QUuid &characteristic, const QByteArray &value,
                              const BleFailure &error) = 0;
    // Confirmation of a write with response.
    virtual void valueWritten(const QUuid &peripheral, const QUuid &characteristic, const BleFailure &error) = 0;
};

// A Bluetooth LE central that speaks in peripheral identifiers. Its state starts Unknown and
// the real state arrives through the delegate. Operations on a peripheral the central does not
// know, or in a state that cannot do them, report their failure through the delegate or do
// nothing; none throws.
class BleCentral
{
public:
    virtual ~BleCentral();

    [[nodiscard]] virtual BleState state() const = 0;

    // Reports every advertisement of every nearby device until stopScan().
    virtual void scanForPeripherals() = 0;
    virtual void stopScan() = 0;

    // Whether the central can reach this identifier without seeing it in a scan (a device it
    // met before, or one whose identifier carries its address).
    [[nodiscard]] virtual bool retrievePeripheral(const QUuid &peripheral) = 0;
    [[nodiscard]] virtual BlePeripheralState peripheralState(const QUuid &peripheral) const = 0;

    virtual void connectPeripheral(const QUuid &peripheral) = 0;
    // Ends a link or a connection attempt; a peripheral that was linked reports its disconnection.
    virtual void cancelPeripheralConnection(const QUuid &peripheral) = 0;

    virtual void discoverServices(const QUuid &peripheral, const QList<QUuid> &services) = 0;
    [[nodiscard]] virtual QList<QUuid> services(const QUuid &peripheral) const = 0;
    virtual void discoverCharacteristics(const QUuid &peripheral, const QUuid &service) = 0;

    // Turns notifications on (or indications, for a characteristic that only indicates) or off.
    virtual void setNotifyValue(const QUuid &peripheral, const QUuid &characteristic, bool enabled) = 0;
    // Writes with response; valueWritten() confirms.
    virtual void writeValue(const QUuid &peripheral, const QUuid &characteristic, const QByteArray &value) = 0;
    // Longest value one write with response can carry on this link.
    [[nodiscard]] virtual int maximumWriteLength(const QUuid &peripheral) const = 0;
};

// Builds the central for a delegate; stores call it once, on their first Bluetooth operation.
using BleCentralFactory = std::function<std::unique_ptr<BleCentral>(BleCentralDelegate &delegate)>;
