#pragma once

#include "shell/windowmodel.h"
#include "pm5/monitorreadings.h"

#include <QString>
#include <QtQml/qqml.h>

// What the connection status box reads.
struct ConnectionBoxInputs
{
    bool bluetoothDenied = false;
    int physicalErgCount = 0;
    bool isPublishing = false;
    bool hasLiveDestination = false;
    bool connected = false; // the broadcast's last request to the service succeeded
};

// A dot's colour: green, orange or the secondary colour.
enum class StatusTone { secondary, positive, attention };

struct ConnectionBox
{
    StatusTone bluetoothTone = StatusTone::secondary;
    QString bluetoothText{};
    StatusTone liveTone = StatusTone::secondary;
    QString liveText{};
    friend bool operator==(const ConnectionBox &, const ConnectionBox &) = default;
};

// The box at the right of the expanded header: the Bluetooth link and the live service.
class ConnectionStatusBoxModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    // "positive", "attention" or "secondary": the dot's colour from the theme.
    Q_PROPERTY(QString bluetoothTone READ bluetoothTone NOTIFY boxChanged FINAL)
    Q_PROPERTY(QString bluetoothText READ bluetoothText NOTIFY boxChanged FINAL)
    Q_PROPERTY(QString bluetoothHelp READ bluetoothHelp NOTIFY boxChanged FINAL)
    Q_PROPERTY(QString liveTone READ liveTone NOTIFY boxChanged FINAL)
    Q_PROPERTY(QString liveText READ liveText NOTIFY boxChanged FINAL)
    Q_PROPERTY(QString liveHelp READ liveHelp NOTIFY boxChanged FINAL)

public:
    explicit ConnectionStatusBoxModel(QObject *parent = nullptr);

    [[nodiscard]] const ConnectionBox &box() const { return m_box; }
    [[nodiscard]] QString bluetoothTone() const { return toneName(m_box.bluetoothTone); }
    [[nodiscard]] QString bluetoothText() const { return m_box.bluetoothText; }
    [[nodiscard]] QString bluetoothHelp() const { return m_bluetoothHelp; }
    [[nodiscard]] QString liveTone() const { return toneName(m_box.liveTone); }
    [[nodiscard]] QString liveText() const { return m_box.liveText; }
    [[nodiscard]] QString liveHelp() const { return m_liveHelp; }

    // Monitors whose link reads "Connected", registered in the session or not.
    [[nodiscard]] static int physicalErgCount(const MonitorLinks &links);
    [[nodiscard]] static ConnectionBox box(const ConnectionBoxInputs &in);
    [[nodiscard]] static QString toneName(StatusTone tone);

    // The live row: the broadcast settings sheet.
    Q_INVOKABLE void openBroadcastSettings();

Q_SIGNALS:
    void boxChanged();

private:
    void followInputs(WindowContext &context) override;
    void refresh() override;

    ConnectionBox m_box = box({});
    QString m_bluetoothHelp{};
    QString m_liveHelp{};
};
