// The roster: registering, renaming and deleting ergs, putting them into crews, adopting the
// monitors a group workout discovers, following the names monitors advertise, the demo roster
// and the switch between it and the real one, and an erg leaving a running piece.

#include "session/sessionstore.h"

#include "pm5/advertisedname.h"
#include "session/uuidtext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A monitor's advertised name as the roster keeps it: it reaches the screens, the state file
// and the live service. The Bluetooth store publishes cleaned names already, so the usual
// short printable name passes this quick look untouched and only an odd one is rebuilt.
QString monitorName(const QString &name)
{
    const bool printable = std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f;
    });
    const bool trimmed = name.isEmpty() || (name.front() != u' ' && name.back() != u' ');
    if (printable && trimmed && name.size() <= kMaxAdvertisedName)
        return name;
    return cleanAdvertisedName(name).value_or(QString());
}

std::optional<QString> trimmedOrNone(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

Erg *findErg(QList<Erg> &ergs, const QUuid &id)
{
    const auto it = std::find_if(ergs.begin(), ergs.end(), [&](const Erg &erg) { return erg.id == id; });
    return it == ergs.end() ? nullptr : &*it;
}

bool hasErg(const QList<Erg> &ergs, const QUuid &id)
{
    return std::any_of(ergs.cbegin(), ergs.cend(), [&](const Erg &erg) { return erg.id == id; });
}

Erg newErg(const QUuid &id, const QString &name, bool demo, std::optional<QUuid> teamId = std::nullopt)
{
    Erg erg;
    erg.id = id;
    erg.name = name;
    erg.teamId = teamId;
    erg.isDemo = demo;
    return erg;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Discovered monitors

QList<QUuid> SessionStore::newErgIds() const
{
    const MonitorTexts &connection = m_bluetooth.connection();
    QList<std::pair<QString, QUuid>> keyed;
    for (auto it = m_bluetooth.discovered().cbegin(); it != m_bluetooth.discovered().cend(); ++it) {
        const QUuid &id = it.key();
        if (hasErg(m_saved.ergs, id))
            continue;
        if (connection.value(id) == BluetoothStore::kConnected)
            continue;
        keyed.append({uuidText(id), id});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QUuid> ids;
    ids.reserve(keyed.size());
    for (const auto &entry : std::as_const(keyed))
        ids.append(entry.second);
    return ids;
}

void SessionStore::discoverWorkoutErgs(const MonitorTexts &monitors)
{
    if (sessionKind() != SessionKind::groupWorkout || m_demoMode)
        return;
    QList<Erg> added;
    for (auto it = monitors.cbegin(); it != monitors.cend(); ++it) {
        if (hasErg(m_saved.ergs, it.key()) || hasErg(added, it.key()))
            continue;
        added.append(newErg(it.key(), monitorName(it.value()), false));
    }
    if (added.isEmpty())
        return;
    editSaved([&](SavedState &s) { s.ergs.append(added); });
    save();
}

void SessionStore::monitorsDiscovered(const MonitorTexts &discovered)
{
    discoverWorkoutErgs(discovered);

    bool renamed = false;
    for (auto it = discovered.cbegin(); it != discovered.cend(); ++it) {
        const QString advertised = monitorName(it.value());
        // Nothing usable was advertised: the erg keeps the name it has.
        if (advertised.isEmpty())
            continue;
        const auto savedErg = std::find_if(m_saved.ergs.cbegin(), m_saved.ergs.cend(), [&](const Erg &erg) {
            return erg.id == it.key() && !erg.isDemo;
        });
        if (savedErg == m_saved.ergs.cend() || savedErg->name == advertised)
            continue;
        const qsizetype index = savedErg - m_saved.ergs.cbegin();
        std::optional<QString> nickname;
        editSaved([&](SavedState &s) {
            Erg &erg = s.ergs[index];
            // The name shown stays what it was: the rower's name, or the monitor's old one.
            if (!erg.nickname)
                erg.nickname = erg.name;
            erg.name = advertised;
            nickname = erg.nickname;
        });
        if (Erg *participant = findErg(m_participants, it.key())) {
            participant->name = advertised;
            participant->nickname = nickname;
        }
        renamed = true;
    }
    if (renamed)
        save();
}

// ---------------------------------------------------------------------------------------------
// Demo roster and mode

void SessionStore::ensureDemo()
{
    if (std::any_of(m_saved.ergs.cbegin(), m_saved.ergs.cend(), [](const Erg &erg) { return erg.isDemo; }))
        return;
    Crew harbor{.id = QUuid::createUuid(), .name = u"Harbor"_s, .color = 0, .isDemo = true};
    Crew tide{.id = QUuid::createUuid(), .name = u"Tide"_s, .color = 1, .isDemo = true};
    editSaved([&](SavedState &s) {
        s.teams.append(harbor);
        s.teams.append(tide);
        s.ergs.append(newErg(QUuid::createUuid(), u"Alex"_s, true, harbor.id));
        s.ergs.append(newErg(QUuid::createUuid(), u"Sam"_s, true, tide.id));
        s.ergs.append(newErg(QUuid::createUuid(), u"Jordan"_s, true, harbor.id));
        s.ergs.append(newErg(QUuid::createUuid(), u"Casey"_s, true, tide.id));
    });
}

void SessionStore::setMode(RosterMode mode)
{
    const bool demo = mode == RosterMode::demo;
    if (busy())
        return;
    setPreparationStage(EventStage::preEvent);
    m_checkedWorkout.reset();
    setReadinessOverrides({});
    if (demo)
        ensureDemo();
    else
        m_bluetooth.scan();
    setLiveStats({});
    setDemoMode(demo);
    m_participants.clear();

    ErgIds all;
    const QList<Erg> roster = available();
    for (const Erg &erg : roster)
        all.insert(erg.id);
    setSelected(all);

    setProgramming({});
    setCurrent(demo ? ErgReadings{} : m_bluetooth.metrics());
    setPhase(Phase::ready);
    if (!demo) {
        for (const Erg &erg : roster) {
            if (!erg.isPlaceholder.value_or(false))
                m_bluetooth.connect(erg.id);
        }
    }
    save();
    syncBroadcast();
}

// ---------------------------------------------------------------------------------------------
// Ergs

void SessionStore::registerErg(const QUuid &id, const QString &name, const std::optional<QString> &nickname)
{
    if (m_phase == Phase::programming || hasErg(m_saved.ergs, id))
        return;
    Erg erg = newErg(id, monitorName(name), false);
    erg.nickname = trimmedOrNone(nickname);
    editSaved([&](SavedState &s) { s.ergs.append(erg); });
    ErgIds selected = m_selected;
    selected.insert(id);
    setSelected(selected);
    save();
    m_bluetooth.connect(id);
}

void SessionStore::removeErg(const QUuid &id)
{
    if (m_phase == Phase::programming)
        return;
    leavePiece(id);
    m_bluetooth.disconnect(id);
    editSaved([&](SavedState &s) { s.ergs.removeIf([&](const Erg &erg) { return erg.id == id; }); });
    ErgIds selected = m_selected;
    selected.remove(id);
    setSelected(selected);
    ErgTexts programming = m_programming;
    programming.remove(id);
    setProgramming(programming);
    save();
}

void SessionStore::leavePiece(const QUuid &id)
{
    captureBroadcast(FrameKind::forced);
    if (!isActive() || !hasErg(m_participants, id))
        return;
    m_finishes.insert(id, m_elapsed);
    const bool everyoneFinished = std::all_of(m_participants.cbegin(), m_participants.cend(),
                                              [this](const Erg &erg) { return m_finishes.contains(erg.id); });
    if (everyoneFinished)
        finish(AfterFinish::nextWorkout);
}

void SessionStore::assignTeam(const QUuid &ergId, const std::optional<QUuid> &teamId)
{
    if (teamId && std::none_of(m_saved.teams.cbegin(), m_saved.teams.cend(),
                               [&](const Crew &crew) { return crew.id == *teamId; }))
        return;
    if (!hasErg(m_saved.ergs, ergId))
        return;
    editSaved([&](SavedState &s) { findErg(s.ergs, ergId)->teamId = teamId; });
    if (Erg *participant = findErg(m_participants, ergId))
        participant->teamId = teamId;
    save();
}

void SessionStore::setNickname(const QUuid &ergId, const QString &name)
{
    if (!hasErg(m_saved.ergs, ergId))
        return;
    const std::optional<QString> nickname = trimmedOrNone(name);
    editSaved([&](SavedState &s) { findErg(s.ergs, ergId)->nickname = nickname; });
    if (Erg *participant = findErg(m_participants, ergId))
        participant->nickname = nickname;
    save();
}

void SessionStore::removeTeam(const QUuid &teamId)
{
    if (busy())
        return;
    editSaved([&](SavedState &s) {
        s.teams.removeIf([&](const Crew &crew) { return crew.id == teamId; });
        for (Erg &erg : s.ergs) {
            if (erg.teamId == teamId)
                erg.teamId.reset();
        }
    });
    save();
}
