#include "account/onlinesessionsmodel.h"

using namespace Qt::StringLiterals;

QList<RowRole<OnlineSession>> OnlineSession::roles()
{
    return {
        {"title", &OnlineSession::title},
        {"subtitle", [](const OnlineSession &s) { return OnlineSessionsModel::subtitle(s); }}, // club and kind
        {"symbol", [](const OnlineSession &s) { return s.isWorkout ? u"figure.rower"_s : u"flag.checkered"_s; }},
        {"isWorkout", &OnlineSession::isWorkout}, // teal rather than orange
        {"readOnly", &OnlineSession::readOnly},   // only its results can be viewed
        {"trailingSymbol", [](const OnlineSession &s) { return s.readOnly ? u"arrow.up.right"_s : u"chevron.right"_s; }},
    };
}

QString OnlineSessionsModel::subtitle(const PortalSession &session)
{
    QStringList parts;
    if (!session.club.isEmpty())
        parts.append(session.club);
    parts.append(session.isWorkout ? u"Group Workout"_s : u"Competition"_s);
    return parts.join(u" · "_s);
}

void OnlineSessionsModel::setSessions(const QList<PortalSession> &sessions)
{
    QList<OnlineSession> rows;
    rows.reserve(sessions.size());
    for (const PortalSession &session : sessions)
        rows.append(OnlineSession{session});
    update(std::move(rows));
}
