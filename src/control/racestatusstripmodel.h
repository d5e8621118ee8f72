#pragma once

#include "shell/windowmodel.h"
#include "model/sessionkind.h"
#include "session/ergstatuscounts.h"
#include "shell/rootviewstate.h"

#include <QString>
#include <QtQml/qqml.h>

#include <optional>

// What the status strip reads of the stores and the header.
struct StatusStripInputs
{
    ErgStatusCounts counts{};
    // While the ready-check sheet is up, its own count, which the strip shows instead of the
    // store's ready and expected ergs: the operator sees one number in both places.
    std::optional<RootViewState::ReadyCheckCount> readyCheckCount{};
    EventStage preparationStage = EventStage::preEvent;
    bool busy = false;
    QStringList configurationIssues{};
    bool controlsVisible = true;
    bool bluetoothDenied = false;
    QString bluetoothLabel{};
    QString bluetoothMessage{};
    std::optional<double> pledged{}; // the fundraising's pledge, when the session has one
    QString earnedMoney{};           // formatted in the fundraising's currency
    QString pledgedMoney{};
};

struct StatusStrip
{
    bool allReady = false;
    QString readinessSymbol{};
    QString readyText{};
    QString connectedText{};
    QString readinessHelp{};
    bool readinessEnabled = true;
    QString bluetoothSymbol{};
    QString bluetoothLabel{};
    QString bluetoothHelp{};
    bool bluetoothDenied = false;
    bool showsIssue = false;
    QString issueText{};
    bool showsFundraising = false;
    QString earnedText{};
    QString pledgedText{};
    QString fundraisingAccessibleName{};
    friend bool operator==(const StatusStrip &, const StatusStrip &) = default;
};

// The one-line strip under the header: ergs ready and connected, Bluetooth, the setup's first
// problem and the fundraiser's takings.
class RaceStatusStripModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    // The header's choice between its expanded and collapsed rows; the setup issue shows only
    // with the expanded one.
    Q_PROPERTY(bool controlsVisible READ controlsVisible WRITE setControlsVisible NOTIFY stripChanged FINAL)
    Q_PROPERTY(bool allReady READ allReady NOTIFY stripChanged FINAL)
    Q_PROPERTY(QString readinessSymbol READ readinessSymbol NOTIFY stripChanged FINAL)
    Q_PROPERTY(QString readyText READ readyText NOTIFY stripChanged FINAL)
    Q_PROPERTY(QString connectedText READ connectedText NOTIFY stripChanged FINAL)
    Q_PROPERTY(QString readinessHelp READ readinessHelp NOTIFY stripChanged FINAL)
    Q_PROPERTY(bool readinessEnabled READ readinessEnabled NOTIFY stripChanged FINAL)
    Q_PROPERTY(QString bluetoothSymbol READ bluetoothSymbol NOTIFY stripChanged FINAL)
    Q_PROPERTY(QString bluetoothLabel READ bluetoothLabel NOTIFY stripChanged FINAL)
    Q_PROPERTY(QString bluetoothHelp READ bluetoothHelp NOTIFY stripChanged FINAL)
    Q_PROPERTY(bool bluetoothDenied READ bluetoothDenied NOTIFY stripChanged FINAL)
    Q_PROPERTY(QString enableBluetoothHint READ enableBluetoothHint CONSTANT FINAL)
    Q_PROPERTY(bool showsIssue READ showsIssue NOTIFY stripChanged FINAL)
    Q_PROPERTY(QString issueText READ issueText NOTIFY stripChanged FINAL)
    Q_PROPERTY(bool showsFundraising READ showsFundraising NOTIFY stripChanged FINAL)
    Q_PROPERTY(QString earnedText READ earnedText NOTIFY stripChanged FINAL)
    Q_PROPERTY(QString pledgedText READ pledgedText NOTIFY stripChanged FINAL)
    Q_PROPERTY(QString fundraisingAccessibleName READ fundraisingAccessibleName NOTIFY stripChanged FINAL)

public:
    explicit RaceStatusStripModel(QObject *parent = nullptr);

    [[nodiscard]] bool controlsVisible() const { return m_controlsVisible; }
    void setControlsVisible(bool visible);

    [[nodiscard]] const StatusStrip &strip() const { return m_strip; }
    [[nodiscard]] bool allReady() const { return m_strip.allReady; }
    [[nodiscard]] QString readinessSymbol() const { return m_strip.readinessSymbol; }
    [[nodiscard]] QString readyText() const { return m_strip.readyText; }
    [[nodiscard]] QString connectedText() const { return m_strip.connectedText; }
    [[nodiscard]] QString readinessHelp() const { return m_strip.readinessHelp; }
    [[nodiscard]] bool readinessEnabled() const { return m_strip.readinessEnabled; }
    [[nodiscard]] QString bluetoothSymbol() const { return m_strip.bluetoothSymbol; }
    [[nodiscard]] QString bluetoothLabel() const { return m_strip.bluetoothLabel; }
    [[nodiscard]] QString bluetoothHelp() const { return m_strip.bluetoothHelp; }
    [[nodiscard]] bool bluetoothDenied() const { return m_strip.bluetoothDenied; }
    // Linux has no Bluetooth privacy pane to open: the strip says what to do instead of a link.
    [[nodiscard]] static QString enableBluetoothHint();
    [[nodiscard]] bool showsIssue() const { return m_strip.showsIssue; }
    [[nodiscard]] QString issueText() const { return m_strip.issueText; }
    [[nodiscard]] bool showsFundraising() const { return m_strip.showsFundraising; }
    [[nodiscard]] QString earnedText() const { return m_strip.earnedText; }
    [[nodiscard]] QString pledgedText() const { return m_strip.pledgedText; }
    [[nodiscard]] QString fundraisingAccessibleName() const { return m_strip.fundraisingAccessibleName; }

    [[nodiscard]] static StatusStrip strip(const StatusStripInputs &in);

    // The readiness and setup-issue buttons: the setup sheet, unless the session is busy.
    Q_INVOKABLE void openSetup();

Q_SIGNALS:
    void stripChanged();

private:
    void followInputs(WindowContext &context) override;
    void refresh() override;

    bool m_controlsVisible = true;
    QStringList m_issues{}; // the store's configuration issues as of the last change of their inputs
    StatusStrip m_strip;
};
