#pragma once

// Fixed ids and small setups shared by the tests of pace boats, setups and session documents.

#include "model/erg.h"
#include "model/paceerg.h"
#include "model/raceconfiguration.h"
#include "model/workout.h"

#include <QStringList>
#include <QUuid>

namespace samples {

// The keys of a JSON object in document order (empty when the text is no object).
inline QStringList keysOf(const QByteArray &object, const QString &member = {})
{
    auto keys = json::decodeWith(object, [&member](const json::Value &root) {
        QStringList out;
        json::Object o = root.toObject();
        if (!member.isEmpty()) {
            const auto inner = o.find(member.toStdString());
            if (!inner)
                return out;
            o = inner->toObject();
        }
        o.forEach([&out](std::string_view key, const json::Value &) {
            out.append(QString::fromUtf8(key.data(), qsizetype(key.size())));
        });
        return out;
    });
    return keys ? keys.value() : QStringList();
}

inline QUuid id(int n)
{
    // Distinct, stable ids whose text holds lower-case letters when written the Qt way.
    return QUuid(uint(0xabcdef00u + uint(n)), 0xbeef, 0x4cad, 0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, uchar(n));
}

inline Erg erg(int n, std::optional<QUuid> team = std::nullopt)
{
    return Erg{.id = id(n), .name = QStringLiteral("Erg %1").arg(n), .teamId = team};
}

inline Crew crew(int n)
{
    return Crew{.id = id(100 + n), .name = QStringLiteral("Crew %1").arg(n), .color = n};
}

inline PaceErg paceBoat(int n, bool enabled = true, std::optional<std::int64_t> strokeRate = std::nullopt)
{
    return PaceErg{.id = id(200 + n), .name = QStringLiteral("Pace %1").arg(n), .pace = 110,
                   .enabled = enabled, .strokeRate = strokeRate};
}

// A setup that passes every session-file check and sets every field.
inline RaceConfiguration fullConfiguration()
{
    RaceConfiguration c;
    c.workoutQueue = QList<Workout>{Workout{.name = QStringLiteral("Next"), .unit = WorkUnit::seconds, .amount = 600}};
    c.warmupWorkout = Workout{.workoutTitle = QStringLiteral("Warm-up"), .name = QStringLiteral("Easy"),
                              .unit = WorkUnit::seconds, .amount = 300};
    c.warmupTimeLimitSeconds = 300;
    c.sessionKind = SessionKind::localEvent;
    c.fundraising = Fundraising{.pledged = 250.5, .currency = QStringLiteral("EUR"), .goalMetres = 42195};
    c.donationUrl = QStringLiteral("example.org/give?x=1&y=\u00E9");
    c.id = id(300);
    c.name = QStringLiteral("Spring regatta");
    c.workout = Workout{.name = QStringLiteral("2,000 m race"), .specialMode = SpecialMode::teamStrokeSeat,
                        .teamStrokeSeats = std::map<QString, QUuid>{{QStringLiteral("individuals"), id(1)}}};
    c.ergs = {erg(1), erg(2, id(101)), erg(3, id(101))};
    c.ergs[0].nickname = QStringLiteral("Sam \"the oar\"");
    c.teams = {crew(1)};
    PaceErg replay = paceBoat(1, true, 28);
    replay.recording = QList<ReplayPoint>{{0, 0}, {10, 40.5}, {20, 100}};
    replay.source = QStringLiteral("Heat 1");
    c.paceErgs = {replay, paceBoat(2, false)};
    c.selected = {id(1), id(3)};
    c.demoMode = true;
    return c;
}

} // namespace samples
