#pragma once

#include <QString>

// One live event this installation has connected to, listed for switching between events.
struct SavedLiveEvent
{
    QString server{};  // base address of the live service holding the event
    QString eventId{};
    QString title{};
    QString visibility{};
    QString mode{};
    bool closed = false;

    // The identity in lists, and the event's live event id: two entries for the same event are
    // the same item even when their other fields differ.
    [[nodiscard]] QString id() const { return server + u'/' + eventId; }

    friend bool operator==(const SavedLiveEvent &, const SavedLiveEvent &) = default;
};
