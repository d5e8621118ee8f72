/*
 * Replaces NaN and infinities with 0 in the numbers of a boat or a setup, in place, through small
 * overloads for plain, optional and range values.
 */
#include "live/broadcastnumbers.h"

#include "live/oarfestpacket.h"

namespace {

void makeFinite(double &value)
{
    value = finiteOrZero(value);
}

// An absent value stays absent; only a value that is present can become 0.
void makeFinite(std::optional<double> &value)
{
    if (value)
        *value = finiteOrZero(*value);
}

void makeFinite(BroadcastRange &range)
{
    makeFinite(range.minimum);
    makeFinite(range.maximum);
    makeFinite(range.average);
}

} // namespace

void makeFinite(BroadcastBoat &boat)
{
    makeFinite(boat.metres);
    makeFinite(boat.split);
    makeFinite(boat.spm);
    makeFinite(boat.finishSeconds);
    makeFinite(boat.rateRange);
    makeFinite(boat.splitRange);
}

// Works down through the optional parts, so a setup without a configuration is left as it is.
void makeFinite(BroadcastSetup &setup)
{
    if (!setup.configuration)
        return;
    RaceConfiguration &configuration = *setup.configuration;
    for (PaceErg &boat : configuration.paceErgs) {
        makeFinite(boat.pace);
        // A recording's points carry their own numbers, so one bad point would be enough to block
        // the packet.
        if (boat.recording) {
            for (ReplayPoint &point : *boat.recording) {
                makeFinite(point.seconds);
                makeFinite(point.metres);
            }
        }
    }
    if (configuration.fundraising) {
        makeFinite(configuration.fundraising->pledged);
        makeFinite(configuration.fundraising->goalMetres);
    }
}
