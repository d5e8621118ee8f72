/*
 * Turns an erg's loading state into the sentence shown for it: fixed wording for each state except
 * `failed`, which shows the stored reason.
 */
#include "session/ergprogramming.h"

using namespace Qt::StringLiterals;

QString ErgProgramming::text() const
{
    switch (state) {
    case State::unassigned:
        return u"Erg disconnected or unassigned"_s;
    case State::sending:
        return u"Sending…"_s;
    case State::preparing:
        return u"Preparing monitor…"_s;
    case State::acknowledged:
        return u"Acknowledged"_s;
    case State::demoReady:
        return u"Demo ready"_s;
    case State::lostConnection:
        return u"Disconnected — run ready check again"_s;
    case State::failed:
        // Leaves the switch for the return below. Without a default case, a compiler can warn when
        // a new state has no text.
        break;
    case State::warmupDemoReady:
        return u"Warm-up ready"_s;
    case State::warmupDisconnected:
        return u"Disconnected"_s;
    case State::warmupLoaded:
        return u"Warm-up loaded"_s;
    case State::warmupJustRow:
        return u"Just Row"_s;
    }
    return reason;
}
