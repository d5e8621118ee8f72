/*
 * Edits the roster and the stored workouts inside a SavedState handed in by the caller, without
 * saving, connecting or telling anyone. Edits that can be refused return a Result and make their
 * checks before the first write, so a Failure leaves the document unchanged and the caller can
 * skip its save. Monitor names pass through usableMonitorName() when ergs are discovered,
 * registered or renamed, while typed nicknames are trimmed and a blank one becomes no nickname.
 */
#include "session/rosteredits.h"

#include "pm5/advertisedname.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// "  Anna " becomes "Anna"; text of spaces alone becomes none, so a stored nickname is never
// blank.
std::optional<QString> trimmedOrNone(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The pointer leads into the list itself, so writing through it edits the document. It holds only
// until the list gains or loses an erg. Null when the id is unknown.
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

namespace RosterEdits {

// The name reaches the screens, the state file and the live service. The Bluetooth store
// publishes cleaned names already, so the usual short printable name passes this quick look
// untouched and only an odd one is rebuilt.
std::optional<QString> usableMonitorName(const QString &advertised)
{
    // Printable here means ASCII from space to tilde; an accented letter already sends the name to
    // the full cleaning.
    const bool printable = std::all_of(advertised.cbegin(), advertised.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f;
    });
    // The empty test comes first because front() and back() need at least one character. An empty
    // name therefore never takes the quick way.
    const bool trimmed = !advertised.isEmpty() && advertised.front() != u' ' && advertised.back() != u' ';
    if (printable && trimmed && advertised.size() <= kMaxAdvertisedName)
        return advertised;
    return cleanAdvertisedName(advertised);
}

// For places that must have a name: when nothing usable is left, the erg gets the common name for
// unnamed monitors.
QString monitorName(const QString &advertised)
{
    return usableMonitorName(advertised).value_or(kUnnamedMonitor.toString());
}

// Returns just the ergs it added. Finding none is a refusal, which tells the caller that there is
// nothing to save.
Result<QList<Erg>> addDiscovered(SavedState &state, const QHash<QUuid, QString> &monitors)
{
    QList<Erg> added;
    for (auto it = monitors.cbegin(); it != monitors.cend(); ++it) {
        if (hasErg(state.ergs, it.key()) || hasErg(added, it.key()))
            continue;
        added.append(newErg(it.key(), monitorName(it.value()), false));
    }
    if (added.isEmpty())
        return Failure{u"Every discovered monitor is in the roster already."_s};
    state.ergs.append(added);
    return added;
}

Result<Erg> followAdvertisedName(SavedState &state, const QUuid &id, const QString &advertised)
{
    // Nothing usable was advertised: the erg keeps the name it has.
    const std::optional<QString> usable = usableMonitorName(advertised);
    if (!usable)
        return Failure{u"The monitor advertises no usable name."_s};
    const QString &name = *usable;
    // Demo ergs are passed over, so a monitor's name never lands on one.
    const auto erg = std::find_if(state.ergs.begin(), state.ergs.end(),
                                  [&](const Erg &e) { return e.id == id && !e.isDemo; });
    if (erg == state.ergs.end())
        return Failure{u"The monitor is not a real erg of the roster."_s};
    // Monitors are reported again and again; refusing an unchanged name spares a save each time.
    if (erg->name == name)
        return Failure{u"The erg has the advertised name already."_s};
    // The name shown stays what it was: the rower's name, or the monitor's old one.
    if (!erg->nickname)
        erg->nickname = erg->name;
    erg->name = name;
    return *erg;
}

// One demo erg of any kind is enough to refuse, so repeated calls do not pile up copies. The crews
// are made first because the ergs refer to them by id; the four ergs alternate, two to a crew.
Result<void> addDemoRoster(SavedState &state)
{
    if (std::any_of(state.ergs.cbegin(), state.ergs.cend(), [](const Erg &erg) { return erg.isDemo; }))
        return Failure{u"The demo roster is in place already."_s};
    const Crew harbor{.id = QUuid::createUuid(), .name = u"Harbor"_s, .color = 0, .isDemo = true};
    const Crew tide{.id = QUuid::createUuid(), .name = u"Tide"_s, .color = 1, .isDemo = true};
    state.teams.append(harbor);
    state.teams.append(tide);
    state.ergs.append(newErg(QUuid::createUuid(), u"Alex"_s, true, harbor.id));
    state.ergs.append(newErg(QUuid::createUuid(), u"Sam"_s, true, tide.id));
    state.ergs.append(newErg(QUuid::createUuid(), u"Jordan"_s, true, harbor.id));
    state.ergs.append(newErg(QUuid::createUuid(), u"Casey"_s, true, tide.id));
    return success;
}

// The id must be new to the whole roster, since later edits find an erg by id alone. A name with
// nothing usable in it does not fail but gets the fallback.
Result<Erg> registerErg(SavedState &state, const QUuid &id, const QString &name,
                        const std::optional<QString> &nickname)
{
    if (hasErg(state.ergs, id))
        return Failure{u"This monitor is in the roster already."_s};
    Erg erg = newErg(id, monitorName(name), false);
    erg.nickname = trimmedOrNone(nickname);
    state.ergs.append(erg);
    return erg;
}

// True when an erg was removed, false for an unknown id.
bool removeErg(SavedState &state, const QUuid &id)
{
    return state.ergs.removeIf([&](const Erg &erg) { return erg.id == id; }) > 0;
}

Result<void> assignTeam(SavedState &state, const QUuid &ergId, const std::optional<QUuid> &teamId)
{
    // The crew is checked before the erg is touched, so no erg can be left pointing at a crew that
    // does not exist. Without a teamId there is no crew to check.
    if (teamId && std::none_of(state.teams.cbegin(), state.teams.cend(),
                               [&](const Crew &crew) { return crew.id == *teamId; }))
        return Failure{u"This crew is not in the roster."_s};
    Erg *erg = findErg(state.ergs, ergId);
    if (!erg)
        return Failure{u"This erg is not in the roster."_s};
    erg->teamId = teamId;
    return success;
}

Result<std::optional<QString>> setNickname(SavedState &state, const QUuid &ergId, const QString &name)
{
    Erg *erg = findErg(state.ergs, ergId);
    if (!erg)
        return Failure{u"This erg is not in the roster."_s};
    erg->nickname = trimmedOrNone(name);
    // The value stored, not the text typed, so that the caller can copy the same nickname to a
    // running piece.
    return erg->nickname;
}

void removeTeam(SavedState &state, const QUuid &teamId)
{
    state.teams.removeIf([&](const Crew &crew) { return crew.id == teamId; });
    // Each erg of the crew must let go of the id, or it would refer to a crew that is gone. Ergs
    // without a crew never compare equal to it.
    for (Erg &erg : state.ergs) {
        if (erg.teamId == teamId)
            erg.teamId.reset();
    }
}

Result<Erg> assignDevice(SavedState &state, const QUuid &monitorId, const QUuid &seatId,
                         const std::optional<QString> &monitorName)
{
    const auto seat = std::find_if(state.ergs.cbegin(), state.ergs.cend(), [&](const Erg &e) { return e.id == seatId; });
    if (seat == state.ergs.cend())
        return Failure{u"This seat is not in the roster."_s};

    // The name passed in wins over the registered one. With neither, the monitor is unknown and
    // the seat keeps waiting.
    std::optional<QString> name = monitorName;
    if (!name) {
        const auto registered = std::find_if(state.ergs.cbegin(), state.ergs.cend(),
                                             [&](const Erg &e) { return e.id == monitorId; });
        if (registered != state.ergs.cend())
            name = registered->name;
    }
    if (!name)
        return Failure{u"This monitor is neither discovered nor registered."_s};
    if (!seat->isPlaceholder.value_or(false))
        return Failure{u"This seat has a monitor already."_s};

    // The rower keeps seat, crew and name; the monitor brings its id and device name.
    Erg erg;
    erg.id = monitorId;
    erg.name = *name;
    // The name shown for the seat becomes the nickname, so the screens go on showing the rower
    // although the erg's name is now the device's.
    erg.nickname = seat->displayName();
    erg.longName = seat->longName;
    erg.teamId = seat->teamId;
    erg.club = seat->club;
    erg.isDemo = false;

    // Both old entries go: the seat, and the monitor's own entry if it was registered, which would
    // otherwise leave two ergs with one id. The seat's fields have to be copied before this, as
    // removing ends the iterator. The new erg goes to the end of the list.
    state.ergs.removeIf([&](const Erg &e) { return e.id == seatId || e.id == monitorId; });
    state.ergs.append(erg);
    return erg;
}

// The name is the key: a workout of the same name is replaced where it stands and keeps its place
// in the list, another name is appended. Names must match exactly, including case.
void storeWorkout(SavedState &state, const Workout &workout)
{
    const auto named = std::find_if(state.workouts.begin(), state.workouts.end(),
                                    [&](const Workout &w) { return w.name == workout.name; });
    if (named != state.workouts.end())
        *named = workout;
    else
        state.workouts.append(workout);
}

// Works on its own copy and returns it, so the caller's workout stays as it was. In the crew game
// the erg becomes stroke of its own crew only and the other crews keep theirs; otherwise it
// becomes the one stroke seat for all.
Workout withStrokeSeat(Workout workout, const Erg &erg)
{
    if (workout.resolvedSpecialMode() == SpecialMode::teamStrokeSeat) {
        // Without a table of crew seats the workout comes back unchanged.
        if (workout.teamStrokeSeats)
            (*workout.teamStrokeSeats)[teamStrokeSeatKey(erg.teamId)] = erg.id;
    } else {
        workout.strokeSeatId = erg.id;
    }
    return workout;
}

} // namespace RosterEdits
