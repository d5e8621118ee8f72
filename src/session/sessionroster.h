#pragma once

#include "model/erg.h"
#include "model/paceerg.h"
#include "pm5/monitorreadings.h"
#include "session/raceentries.h"
#include "session/sessionoptions.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

class SessionControl;
class SessionStore;

// The roster of one session and its race entries: the ergs, real and demo, the crews, the pace
// boats and which of the two rosters is in use, read and edited here. They are part of the saved
// state the store owns and saves; the store keeps the busy rules, the selection, saving and
// sending, and the run whose participants follow renamed and regrouped ergs.
class SessionRoster final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A window's session store holds its roster.")

public:
    // Typed names are trimmed and cut to this many characters; long names to kMaxLongName.
    static constexpr qsizetype kMaxEntryName = RaceEntries::kMaxEntryName;
    static constexpr qsizetype kMaxLongName = RaceEntries::kMaxLongName;

    SessionRoster(const SessionStore &store, SessionControl &control);

    // --- Reads (sessionroster.cpp) ------------------------------------------------------------

    [[nodiscard]] QList<Erg> available() const; // the roster of the current mode
    [[nodiscard]] std::optional<QString> teamName(const std::optional<QUuid> &teamId) const;
    [[nodiscard]] QList<Crew> raceTeams() const;
    // A demo crew: marked so, or unmarked with members who are all demo ergs.
    [[nodiscard]] bool isDemoCrew(const Crew &crew) const;
    // The palette colour the screens and the live service share: a crew's by its colour index,
    // an erg's by its place in the roster; the first colour for anything else.
    [[nodiscard]] QString colorHex(const std::optional<QUuid> &id) const;
    [[nodiscard]] QColor color(const std::optional<QUuid> &id) const;

    // A pace boat's colour, outside the palette.
    static inline const QString kPaceBoatColor = QStringLiteral("#c08afa");

    // --- Ergs, discovery and the demo roster (roster.cpp) ---------------------------------------

    // Discovered monitors that are neither registered nor connected, in ascending order of their
    // upper-case id text: what the picker of new ergs offers.
    [[nodiscard]] QList<QUuid> newErgIds() const;
    // In a group workout outside demo mode, adds every given monitor that is not yet an erg,
    // unselected; saves when one was added.
    void discoverWorkoutErgs(const MonitorTexts &monitors);
    // Creates the demo crews and ergs the first time demo mode is used; the caller saves.
    void ensureDemo();
    // Switches between the real and the demo roster, selecting the whole roster of the new mode
    // and clearing the ready check. Refused while busy.
    void setMode(RosterMode mode);
    // Adds a real erg for a monitor and selects and connects it. Refused while the ready check
    // programs the monitors, and for an id already in the roster. (`register` is a C++ keyword.)
    void registerErg(const QUuid &id, const QString &name, const std::optional<QString> &nickname = std::nullopt);
    // Deletes an erg: it leaves a running piece first and its monitor is disconnected. Refused
    // while the ready check programs the monitors.
    void removeErg(const QUuid &id);
    // Puts an erg in a crew, or in none; also while a piece runs.
    void assignTeam(const QUuid &ergId, const std::optional<QUuid> &teamId);
    // Sets an erg's nickname; blank text clears it.
    void setNickname(const QUuid &ergId, const QString &name);
    // Deletes a crew; its ergs become single ergs. Refused while busy.
    void removeTeam(const QUuid &teamId);

    // --- Race entries: crews and single ergs (entries.cpp) --------------------------------------

    // Each refuses while busy and otherwise saves and publishes the setup. Removing, combining
    // and splitting keep the setup they replace as the previous setup.
    void addRaceTeam(const QString &name);
    void addIndividual(const QString &name);
    void removeRaceEntry(const QUuid &id);
    void combineRaceEntries(const QSet<QUuid> &ids);
    void splitRaceTeam(const QUuid &id);
    // A pace boat's "Disable"/"Enable" (the first boat with this id) and "Remove" (every boat
    // with it). Each refuses while busy, so a running piece keeps the boats it started with,
    // and otherwise saves.
    void togglePaceErg(const QUuid &id);
    void removePaceErg(const QUuid &id);

    // --- The stroke seat of the stroke-seat games (rosterstrokeseat.cpp) ------------------------

    // Makes an erg of the current roster the stroke seat (of its crew, in the team game) and
    // selects it, since the stroke seat always takes part. The seat is part of the workout, so
    // it is stored through the store's updateGameSettings(). Refused while busy.
    void makeStrokeSeat(const Erg &erg);

    // --- Devices: assignment and a group workout's monitors (rosterdevices.cpp) ------------------

    // Puts a monitor in the place of a placeholder seat: the rower keeps seat, crew and name.
    void assignDevice(const QUuid &monitorId, const QUuid &seatId);
    // Switches an erg in or out of a group workout's selection; switching in connects its monitor,
    // switching out leaves it connected. Refused while busy.
    void activateWorkoutErg(const QUuid &id, Toggle participation);

    // --- Monitors in range (roster.cpp) ----------------------------------------------------------

    // The store's subscription to the Bluetooth store hands the discovered monitors over here:
    // adopts them and follows the names they advertise.
    void monitorsDiscovered(const MonitorTexts &discovered);

Q_SIGNALS:
    // The roster changed: an erg, a crew, a pace boat, or the switch between the real and the
    // demo roster. Covers available(), teamName(), raceTeams(), isDemoCrew(), colorHex() and
    // color(), and newErgIds() as far as the roster goes (the monitors it offers also follow the
    // Bluetooth store's discoveries and links).
    void changed();

private:
    // What the roster looked like when changed() was last said, so that a store change that
    // leaves it alone is not passed on. The lists share their data with the document until an
    // edit, so keeping and comparing them is cheap.
    struct Contents
    {
        QList<Erg> ergs;
        QList<Crew> teams;
        QList<PaceErg> paceErgs;
        bool demoMode = false;

        friend bool operator==(const Contents &, const Contents &) = default;
    };
    [[nodiscard]] Contents contents() const;
    void followStore();

    const SessionStore &m_store; // read through its getters
    SessionControl &m_control;   // what the area changes of what the store keeps
    Contents m_shown;
};
