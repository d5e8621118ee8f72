// A fresh session of a kind: a group workout named after the club and the moment, or a local
// event. Each starts from the saved setups' fresh setup and changes the whole session, so it is
// the store's.

#include "live/oarfestbroadcast.h"
#include "pm5/bluetoothstore.h"
#include "session/savedsetups.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"

#include "platform/clock.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

void SessionStore::newGroupWorkout(std::optional<double> now)
{
    QString club;
    if (const auto &settings = m_broadcast->eventSettings())
        club = settings->club.trimmed();

    // A refused fresh setup (a piece or warm-up under way) must not turn the running session
    // into another kind.
    if (!m_setups->startFreshConfiguration())
        return;

    editSaved(SavedArea::setup, [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });

    const double at = now.value_or(m_clock.now());
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(
        qint64(std::llround((at + Clock::kUnixOffset) * 1000.0)), Qt::LocalTime);
    QStringList parts;
    if (!club.isEmpty())
        parts.append(club);
    parts.append(u"Group Workout"_s);
    parts.append(QLocale().toString(moment, u"MMM d, yyyy · HH:mm"_s));
    Workout named = m_workout;
    named.name = parts.join(u" · "_s);
    setWorkout(named);

    setTeamView(false);

    m_roster->discoverWorkoutErgs(m_bluetooth.discovered());
    m_bluetooth.begin();
    m_bluetooth.scan();
    save();
}

void SessionStore::newLocalEvent()
{
    if (!m_setups->startFreshConfiguration())
        return;
    editSaved(SavedArea::setup, [](SavedState &s) { s.sessionKind = SessionKind::localEvent; });
    save();
}
