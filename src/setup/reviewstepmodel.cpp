#include "setup/reviewstepmodel.h"

#include "live/oarfestbroadcast.h"
#include "session/sessionreadiness.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"

#include <QLocale>

using namespace Qt::StringLiterals;

ReviewStepModel::ReviewStepModel(QObject *parent) : SetupModel(parent) {}

void ReviewStepModel::refresh()
{
    const SessionStore *s = store();
    if (!s)
        return;
    const QList<Erg> available = roster()->available();
    const ErgIds &selected = s->selected();

    QList<ReviewLine> lines;
    for (const Crew &crew : roster()->raceTeams()) {
        const auto ergs = std::count_if(available.cbegin(), available.cend(), [&](const Erg &erg) {
            return erg.teamId == crew.id && selected.contains(erg.id);
        });
        const qsizetype people = crew.lineup ? crew.lineup->size() : 0;
        lines.append({u"team:"_s + uuidText(crew.id), ReviewLine::Kind::team, crew.displayName(),
                      QString::number(people) + u" people · "_s + QString::number(ergs) + u" ergs"_s});
    }
    for (const Erg &erg : available) {
        if (!erg.teamId && selected.contains(erg.id))
            lines.append({u"erg:"_s + uuidText(erg.id), ReviewLine::Kind::single, erg.displayName() + u" · Individual"_s, {}});
    }
    for (const PaceErg &boat : s->saved().paceErgs) {
        if (boat.enabled)
            lines.append({u"pace:"_s + uuidText(boat.id), ReviewLine::Kind::pace, boat.name + u" · Pace boat"_s, {}});
    }
    m_lines.update(std::move(lines));

    State next;
    next.workoutName = s->workout().name;
    next.summary = s->workout().summary(QLocale());
    next.broadcastText = s->broadcast().connected() ? u"Connected: "_s + s->broadcast().eventName() : u"Local session"_s;
    next.issues = readiness()->raceSetupIssues();
    next.error = s->errorText();
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT changed();
}
