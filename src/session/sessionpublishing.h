#pragma once

#include "live/oarfestpacket.h"
#include "session/sessionoptions.h"

#include <QList>

#include <optional>

class SessionControl;
class SessionStore;
struct Fundraising;
struct Workout;

// What the session shows on the live service and when: the setup packet at rest and the live
// frame of a running piece, with their boat lines. The broadcast numbers, queues, throttles and
// uploads them; this builds them from the session and hands them over, and takes the fundraising
// totals and the snapshot requests the broadcast sends back. A plain class, not a QObject: the
// screens read nothing of it, so it has no properties or signals. The store owns it, and unhooks
// it from the broadcast before anything else of the store goes.
class SessionPublishing final
{
public:
    // Hooks the broadcast's fundraising and snapshot callbacks to the session.
    SessionPublishing(const SessionStore &store, SessionControl &control);

    // Publishes the setup packet at rest, or forces a live frame while a piece runs or is paused.
    // Nothing while setup editing is open or the broadcast is off or connecting.
    void sync();
    // The live frame of the running piece; every clock tick, forced or final where asked.
    void capture(FrameKind kind);

    // --- What the store and the run tell publishing ------------------------------------------
    // The store unhooks the callbacks; the run's clock offers the tick's frames, and its start,
    // pause and resume say when a frame was last offered.

    // Unhooks what the broadcast calls back, so that nothing reaches a store half taken down.
    void detach();
    // The session clock's frame at `now`, seconds since 2001: the broadcast sends at most one
    // unforced frame a second, so a frame it would drop is not built.
    void offerFrame(double now);
    // A forced frame of a pause or a resume counts as offered; a new piece starts with none, so
    // its first tick offers one.
    void setLastFrameOffer(std::optional<double> at) { m_lastFrameOffer = at; }

private:
    void fundraisingReported(const Fundraising &fundraising);
    [[nodiscard]] BroadcastSetup broadcastSetup(const Workout &published) const;
    // A line for every racing crew that has no boat among `existing`, so the page lists it.
    [[nodiscard]] QList<BroadcastBoat> emptyTeamBoats(const QList<BroadcastBoat> &existing) const;
    // Long names, palette colours and scratched marks, the same for setup packets and frames.
    [[nodiscard]] QList<BroadcastBoat> decorateBroadcast(QList<BroadcastBoat> boats) const;

    const SessionStore &m_store; // read through its getters
    SessionControl &m_control;   // what the area changes of what the store keeps
    // When the clock last offered an unforced frame, seconds since 2001.
    std::optional<double> m_lastFrameOffer;
};
