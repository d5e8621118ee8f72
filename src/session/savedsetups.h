#pragma once

#include "model/raceconfiguration.h"
#include "session/sessionoptions.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

class SessionControl;
class SessionStore;

// The saved race setups of one session: the named setups, the active one and the one-slot
// previous setup, captured, saved, loaded and swapped back here. They are part of the saved state
// the store owns and saves; the store keeps the busy rules, saving and sending, and the reset of
// the run state that every change of setup performs. Fresh sessions of a kind (a group workout, a
// local event) start from a fresh setup but change the whole session, so they are the store's.
class SavedSetups final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A window's session store holds its saved setups.")

public:
    SavedSetups(const SessionStore &store, SessionControl &control);

    // --- Reads (savedsetups.cpp) --------------------------------------------------------------

    // The saved setup the current one was saved as or loaded from; absent when none is.
    [[nodiscard]] std::optional<RaceConfiguration> activeConfiguration() const;
    // The current setup under `name`, with the active setup's id, or a new one.
    [[nodiscard]] RaceConfiguration configurationSnapshot(const QString &name) const;
    // True when no saved setup is active, or the current setup differs from the active one.
    [[nodiscard]] bool configurationHasChanges() const;

    // --- Verbs (setups.cpp) ---------------------------------------------------------------------

    // Each refuses while busy and then changes nothing.
    void saveConfiguration(const QString &name, SaveTarget target);
    void newConfiguration();
    void loadConfiguration(const QUuid &id);
    void restorePreviousConfiguration();

    // --- What replaces the whole setup (setups.cpp) ----------------------------------------------

    // The verbs that replace the whole setup (opening a session file, a live event's setup, a
    // fresh session of a kind) keep the previous setup and apply a setup through these; the
    // roster's removing, combining and splitting keep the previous setup too.

    // The previous-setup slot: the current setup named after the active saved setup, or
    // "Previous setup", unless a name is given.
    void storePreviousConfiguration(const std::optional<QString> &name = std::nullopt);
    void applyConfiguration(const RaceConfiguration &configuration);
    // The fresh setup behind newConfiguration(); false when it was refused.
    [[nodiscard]] bool startFreshConfiguration();

Q_SIGNALS:
    // The saved setups changed: the list of named setups, which one is active, or whether the
    // current setup differs from it. Covers saved().configurations, activeConfiguration() and
    // configurationHasChanges().
    void changed();

private:
    // What the saved setups looked like when changed() was last said, so that a store change
    // that leaves them alone is not passed on. The list shares its data with the document until
    // an edit, so keeping and comparing it is cheap.
    struct Contents
    {
        QList<RaceConfiguration> configurations;
        std::optional<QUuid> active;
        bool hasChanges = true;

        friend bool operator==(const Contents &, const Contents &) = default;
    };
    [[nodiscard]] Contents contents() const;
    void followStore();

    const SessionStore &m_store; // read through its getters
    SessionControl &m_control;   // what the area changes of what the store keeps
    Contents m_shown;
};
