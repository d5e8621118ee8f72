#pragma once

// The display settings popover beside the settings it writes directly: the session's wording of
// its labels, "Order by performance" (which freezes the order on screen when switched off), the
// search for monitors and the switch between demo and real ergs.

#include "shell/windowmodel.h"

#include <QString>
#include <QtQml/qqml.h>

class DisplaySettingsModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString raceStatsLabel READ raceStatsLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString raceEntriesLabel READ raceEntriesLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString hideControlsLabel READ hideControlsLabel NOTIFY changed FINAL)
    Q_PROPERTY(bool autoOrder READ autoOrder NOTIFY changed FINAL)
    Q_PROPERTY(QString searchLabel READ searchLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY changed FINAL)
    Q_PROPERTY(bool modeEnabled READ modeEnabled NOTIFY changed FINAL)
    Q_PROPERTY(QString zoomCountLabel READ zoomCountLabel NOTIFY changed FINAL)

public:
    explicit DisplaySettingsModel(QObject *parent = nullptr);

    [[nodiscard]] QString raceStatsLabel() const;    // "Race stats"
    [[nodiscard]] QString raceEntriesLabel() const;  // "Race entries"
    [[nodiscard]] QString hideControlsLabel() const; // "Hide controls during a race"
    [[nodiscard]] bool autoOrder() const;
    [[nodiscard]] QString searchLabel() const;       // "Stop search" while scanning, else "Find ergs"
    [[nodiscard]] QString modeLabel() const;         // "Use real ergs" in demo mode, else "Demo"
    [[nodiscard]] bool modeEnabled() const;          // not while the session is busy
    // "Top " and the boats to track; empty while the stored count is none the picker offers.
    [[nodiscard]] QString zoomCountLabel() const;

    // Switching off first freezes the order on screen, so the lanes stay where they are; saves.
    Q_INVOKABLE void setAutoOrder(bool on);
    Q_INVOKABLE void toggleSearch();
    Q_INVOKABLE void toggleMode();

Q_SIGNALS:
    // One area signal for every property above, said only when one of them moved.
    void changed();

protected:
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    [[nodiscard]] QString worded(const QString &text) const;

    // Every value above, as the view was last told of it.
    struct Shown
    {
        QString raceStatsLabel;
        QString raceEntriesLabel;
        QString hideControlsLabel;
        bool autoOrder = false;
        QString searchLabel;
        QString modeLabel;
        bool modeEnabled = false;
        QString zoomCountLabel;

        friend bool operator==(const Shown &, const Shown &) = default;
    };
    [[nodiscard]] Shown shown() const;

    Shown m_shown;
};
