// What is still missing or wrong in the setup, as sentences that tell the operator what to do.
// The race setup lists them on its review step; the shorter list, without the problems of
// assigning and connecting ergs, decides whether the setup itself is acceptable.

#include "session/sessionreadiness.h"

#include "session/sessionbinding.h"
#include "session/sessionmonitors.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool isPlaceholder(const Erg &erg)
{
    return erg.isPlaceholder.value_or(false);
}

// A donation link goes to rowers' screens: only an https address of a host, with no account
// name or password in it.
bool isAcceptableLink(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    // QUrl writes the scheme in lower case; the text must carry it so already.
    if (!text.startsWith(u"https:"_s) || url.scheme() != u"https"_s)
        return false;
    if (url.host().isEmpty())
        return false;
    return url.userInfo().isEmpty() && !url.authority().contains(u'@');
}

} // namespace

QList<SessionReadiness::SetupIssue> SessionReadiness::setupIssues() const
{
    const SavedState &saved = m_store.saved();
    const Workout &workout = m_store.workout();
    const ErgIds &selected = m_store.selected();
    QList<SetupIssue> issues;
    // The fixed part of a message is worded for the session before a name is put in, so that
    // names stay as the operator wrote them.
    const auto fixed = [&](const QString &message) { issues.append({true, m_store.sessionWording(message)}); };
    const auto named = [&](bool configuration, const QString &name, const QString &message) {
        issues.append({configuration, name + m_store.sessionWording(message)});
    };

    if (m_store.sessionKind() == SessionKind::event && !m_store.binding()->sessionConnected())
        fixed(u"Connect this event to Keelwise Live."_s);

    if (saved.fundraising) {
        const double pledged = saved.fundraising->pledged;
        if (!std::isfinite(pledged) || pledged < 0 || pledged > kMaxPledge)
            fixed(u"Enter a valid fundraising pledge amount."_s);
        if (pledged > 0 && !(m_store.fundraisingGoal() > 0))
            fixed(u"Enter an event distance goal for fundraising."_s);
    }

    if (saved.donationUrl && !saved.donationUrl->isEmpty() && !isAcceptableLink(*saved.donationUrl))
        fixed(u"Use an HTTPS donation link, or leave it blank."_s);

    if (!workout.isValid())
        fixed(u"Enter a valid race distance or duration."_s);
    if (workout.name.trimmed().isEmpty())
        fixed(u"Enter a race name."_s);

    const QList<Erg> roster = m_store.roster()->available();
    for (const Crew &crew : m_store.roster()->raceTeams()) {
        if (crew.nameFromLineup.value_or(false)) {
            if (!crew.lineup.value_or(QStringList{}).contains(crew.leaderName.value_or(QString())))
                named(true, crew.name, u": choose a bow/cox from the lineup."_s);
        } else if (crew.name.trimmed().isEmpty()) {
            fixed(u"Enter a team name or choose a bow/cox name."_s);
        }

        bool hasErgs = false;
        bool anyConnected = false;
        for (const Erg &erg : roster) {
            if (erg.teamId != crew.id || !selected.contains(erg.id) || isPlaceholder(erg))
                continue;
            hasErgs = true;
            anyConnected = anyConnected || m_store.monitors()->isConnected(erg);
        }
        if (!hasErgs)
            named(false, crew.displayName(), u": assign at least one erg."_s);
        else if (!anyConnected)
            named(false, crew.displayName(), u": connect an assigned erg."_s);
    }

    for (const Erg &erg : roster) {
        if (!selected.contains(erg.id) || erg.teamId)
            continue;
        if (isPlaceholder(erg))
            named(false, erg.displayName(), u": assign an erg."_s);
        else if (!m_store.monitors()->isConnected(erg))
            named(false, erg.displayName(), u": connect its erg."_s);
    }

    if (!hasStartableBoat())
        issues.append({false, m_store.sessionWording(u"Add a race entry and connect an erg, or enable a pace boat."_s)});
    return issues;
}

QList<QString> SessionReadiness::raceSetupIssues() const
{
    QList<QString> messages;
    for (const SetupIssue &issue : setupIssues())
        messages.append(issue.message);
    return messages;
}

QList<QString> SessionReadiness::raceConfigurationIssues() const
{
    QList<QString> messages;
    for (const SetupIssue &issue : setupIssues()) {
        if (issue.configuration)
            messages.append(issue.message);
    }
    return messages;
}

QList<QString> SessionReadiness::entryIssues() const
{
    QList<QString> messages;
    for (const SetupIssue &issue : setupIssues()) {
        if (!issue.configuration)
            messages.append(issue.message);
    }
    return messages;
}
