#pragma once

#include "shell/windowmodel.h"

#include <QString>
#include <QtQml/qqml.h>

#include <optional>

// The window header's frame: which row shows, the title, the setup button and whether the race
// control panel is placed. The instruments in the row draw over their own models.
class HeaderModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY headerChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY headerChanged FINAL)
    Q_PROPERTY(QString collapsedTitle READ collapsedTitle NOTIFY headerChanged FINAL)
    Q_PROPERTY(bool showsSetupButton READ showsSetupButton NOTIFY headerChanged FINAL)
    Q_PROPERTY(QString setupSymbol READ setupSymbol NOTIFY headerChanged FINAL)
    Q_PROPERTY(QString setupHelp READ setupHelp NOTIFY headerChanged FINAL)
    Q_PROPERTY(bool setupEnabled READ setupEnabled NOTIFY headerChanged FINAL)
    Q_PROPERTY(bool showsRaceControls READ showsRaceControls NOTIFY headerChanged FINAL)
    Q_PROPERTY(QString showControlsLabel READ showControlsLabel NOTIFY headerChanged FINAL)
    Q_PROPERTY(QString raceClock READ raceClock NOTIFY raceClockChanged FINAL) // the collapsed row's clock

public:
    explicit HeaderModel(QObject *parent = nullptr);

    [[nodiscard]] bool controlsVisible() const { return m_shown.controlsVisible; }
    [[nodiscard]] QString title() const { return m_shown.title; }
    [[nodiscard]] QString collapsedTitle() const { return m_shown.collapsedTitle; }
    [[nodiscard]] bool showsSetupButton() const { return m_shown.showsSetupButton; }
    [[nodiscard]] QString setupSymbol() const { return m_shown.setupSymbol; }
    [[nodiscard]] QString setupHelp() const { return m_shown.setupHelp; }
    [[nodiscard]] bool setupEnabled() const { return m_shown.setupEnabled; }
    [[nodiscard]] bool showsRaceControls() const { return m_shown.showsRaceControls; }
    [[nodiscard]] QString showControlsLabel() const { return m_shown.showControlsLabel; }
    [[nodiscard]] QString raceClock() const { return m_raceClock; }

    // The setup button: opens the race or workout setup sheet unless the session is busy.
    Q_INVOKABLE void openSetup();
    // "Show race controls": expands the header until the pointer next leaves it.
    Q_INVOKABLE void showControls();
    // The pointer entered or left the header block.
    Q_INVOKABLE void setHovered(bool hovered);

Q_SIGNALS:
    void headerChanged();
    void raceClockChanged();

private:
    struct Shown
    {
        bool controlsVisible = true;
        QString title;
        QString collapsedTitle;
        bool showsSetupButton = false;
        QString setupSymbol;
        QString setupHelp;
        bool setupEnabled = false;
        bool showsRaceControls = false;
        QString showControlsLabel;
        friend bool operator==(const Shown &, const Shown &) = default;
    };

    void followInputs(WindowContext &context) override;
    void refresh() override;
    void refreshHeader();
    void refreshClock();

    Shown m_shown;
    QString m_raceClock;
    std::optional<double> m_clockSecond; // the whole second m_raceClock was made from; absent: no context
};
