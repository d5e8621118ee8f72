#include "model/erg.h"

#include "platform/json.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

QString Erg::displayName() const
{
    if (nickname && !nickname->isEmpty())
        return *nickname;
    return name;
}

void Erg::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("name", name);
    w.field("nickname", nickname);
    w.field("longName", longName);
    w.field("teamID", teamId);
    w.field("isDemo", isDemo);
    w.field("club", club);
    w.field("isPlaceholder", isPlaceholder);
    w.endObject();
}

Erg Erg::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    Erg e;
    e.id = o.required<QUuid>("id");
    e.name = o.required<QString>("name");
    e.nickname = o.optional<QString>("nickname");
    e.longName = o.optional<QString>("longName");
    e.teamId = o.optional<QUuid>("teamID");
    e.isDemo = o.required<bool>("isDemo");
    e.club = o.optional<QString>("club");
    e.isPlaceholder = o.optional<bool>("isPlaceholder");
    return e;
}

QString Crew::displayName() const
{
    if (nameFromLineup.value_or(false)) {
        if (leaderName && !leaderName->isEmpty())
            return lineupDisplayName(*leaderName);
        return u"Choose bow/cox"_s;
    }
    if (!name.isEmpty())
        return name;
    return u"Unnamed team"_s;
}

QString Crew::entryDescription() const
{
    if (longName)
        return *longName;
    return lineup.value_or(QStringList{}).join(u" \u00B7 "_s);
}

void Crew::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("name", name);
    w.field("longName", longName);
    w.field("color", color);
    w.field("nameFromLineup", nameFromLineup);
    w.field("leaderName", leaderName);
    w.field("leaderRole", leaderRole);
    w.field("lineup", lineup);
    w.field("inRace", inRace);
    w.field("isDemo", isDemo);
    w.endObject();
}

Crew Crew::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    Crew c;
    c.id = o.required<QUuid>("id");
    c.name = o.required<QString>("name");
    c.longName = o.optional<QString>("longName");
    c.color = o.required<std::int64_t>("color");
    c.nameFromLineup = o.optional<bool>("nameFromLineup");
    c.leaderName = o.optional<QString>("leaderName");
    c.leaderRole = o.optional<QString>("leaderRole");
    c.lineup = o.optional<QStringList>("lineup");
    c.inRace = o.optional<bool>("inRace");
    c.isDemo = o.optional<bool>("isDemo");
    return c;
}

QString lineupDisplayName(const QString &name)
{
    // QChar::isSpace is Unicode's White_Space property, line breaks included.
    QStringList parts;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const bool space = i == name.size() || name.at(i).isSpace();
        if (space && start >= 0) {
            parts.append(name.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    if (parts.isEmpty())
        return {};
    if (parts.size() == 1)
        return parts.front();
    // One user-perceived character: "É" written as E and a combining accent stays whole.
    const QString &first = parts.front();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, first);
    const qsizetype end = graphemes.toNextBoundary();
    const QString initial = first.left(end > 0 ? end : first.size());
    parts.removeFirst();
    return initial + u". "_s + parts.join(u' ');
}
