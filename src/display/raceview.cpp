/*
 * Copies what the race display needs out of the session store, the settings and the window state
 * into one plain value, then answers lookups from that copy. capture() comes first; indexMembers()
 * and indexRanks() build their tables from the captured lists and maps, so a change to those
 * afterwards calls for indexing again. The small lookups fall back to a default when an id is
 * missing. Row ids stand apart from the view and are kept in a cache for each thread.
 */
#include "display/raceview.h"

#include "pm5/bluetoothstore.h"
#include "shell/displaysettings.h"
#include "shell/rootviewstate.h"
#include "display/courseboats.h"
#include "display/laneorder.h"
#include "display/leader.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"
#include "session/sessionmonitors.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Uppercase digits in groups of 8, 4, 4, 4 and 12, following the kind's prefix.
QString writtenRowId(QStringView kind, const QUuid &id)
{
    // The same text as uuidText(), written directly.
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    // The 36 characters are 32 digits and 4 hyphens. The buffer starts uninitialized, so the
    // writes below must fill it exactly; a changed group needs a changed size.
    QString text(kind.size() + 36, Qt::Uninitialized);
    QChar *out = text.data();
    for (const QChar c : kind)
        *out++ = c;
    // Writes the highest digit first and keeps leading zeros: 0x0F in 2 digits gives 0 at shift 4,
    // then F at shift 0.
    const auto put = [&out](quint64 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            *out++ = QChar(kHex[(value >> shift) & 0xF]);
    };
    put(id.data1, 8);
    *out++ = u'-';
    put(id.data2, 4);
    *out++ = u'-';
    put(id.data3, 4);
    *out++ = u'-';
    // The first two bytes form one group, so 0x8A and 0x3C become 8A3C; the other six follow the
    // last hyphen.
    put(quint64(id.data4[0]) << 8 | id.data4[1], 4);
    *out++ = u'-';
    for (int i = 2; i < 8; ++i)
        put(id.data4[i], 2);
    return text;
}

} // namespace

QString rowId(QStringView kind, const QUuid &id)
{
    // A display update asks for hundreds of these, nearly all of ids it asked for a moment ago:
    // the three kinds' texts are kept, and handed out as shared copies.
    static constexpr std::array<QStringView, 3> kKinds{u"erg:", u"team:", u"pace:"};
    static constexpr qsizetype kKept = 4096;
    thread_local std::array<QHash<QUuid, QString>, kKinds.size()> kept;
    // The kinds differ in their first letter, which picks the candidate before one comparison.
    const auto kindAt = kind.isEmpty() ? kKinds.end() : std::ranges::find(kKinds, kind.front(), &QStringView::front);
    // A kind that merely shares a first letter with a kept one, or is empty, is written afresh and
    // not cached.
    if (kindAt == kKinds.end() || *kindAt != kind)
        return writtenRowId(kind, id);
    QHash<QUuid, QString> &texts = kept[std::size_t(kindAt - kKinds.begin())];
    if (const auto known = texts.constFind(id); known != texts.cend())
        return *known;
    // A full table is emptied as a whole and fills again on demand. Texts already handed out stay
    // valid because QString shares its data by reference count.
    if (texts.size() >= kKept)
        texts.clear();
    return *texts.insert(id, writtenRowId(kind, id));
}

QColor RaceView::color(const std::optional<QUuid> &id) const
{
    // The fallback serves both a missing id and an id without a recorded colour.
    if (!id)
        return fallbackColor;
    return colors.value(*id, fallbackColor);
}

bool RaceView::isConnected(const Erg &erg) const
{
    // Demo ergs count as connected without a look at the links; any other erg needs an entry that
    // says so.
    if (erg.isDemo)
        return true;
    const auto link = connection.constFind(erg.id);
    return link != connection.cend() && link->isConnected();
}

void RaceView::indexMembers()
{
    // Members keep the order of `available`. Ergs without a team are left out, and a crew with no
    // members gets no entry.
    membersByCrew.clear();
    for (const Erg &erg : std::as_const(available)) {
        if (erg.teamId)
            membersByCrew[*erg.teamId].append(erg);
    }
    membersIndexed = true;
}

void RaceView::indexRanks()
{
    // laneProgress() is handed this view while the tables are still being filled, so the flag
    // stays down until they are complete.
    ranksIndexed = false;
    ergStandings.clear();
    teamStandings.clear();
    ergStandings.reserve(available.size());
    teamStandings.reserve(teams.size());

    // Each crew's scored members' figures, gathered in roster order as scoredMembers() lists
    // them: while a piece runs only entered members count.
    struct Scored
    {
        QList<double> metres;
        QList<std::optional<double>> finishes;
        QList<double> progress;
    };
    QHash<QUuid, qsizetype> crewAt;
    crewAt.reserve(teams.size());
    for (qsizetype i = 0; i < teams.size(); ++i)
        crewAt.insert(teams.at(i).id, i); // a repeated crew id keeps its last place; both read it
    QList<Scored> scored(teams.size());

    const bool active = isActive();
    const bool raced = hasRaceDistance();
    for (const Erg &erg : std::as_const(available)) {
        // ergRank() and laneProgress() worked out together, each reading looked up once.
        Standing standing;
        // False for every erg while no piece is active, which sends their progress through
        // laneProgress() below.
        const bool entered = active && entryIds.contains(erg.id);
        if (raced) {
            const double share = progress.value(erg.id, 0.0);
            standing.rank.metres = metres.value(erg.id, 0.0);
            // A finish time counts only in a metres piece and at full progress: with a share of
            // 0.98 it stays unset even if a time is stored.
            if (metresPiece() && share >= 1.0) {
                if (const auto finish = finishTimes.constFind(erg.id); finish != finishTimes.cend())
                    standing.rank.finishSeconds = *finish;
            }
            standing.progress = entered ? share : laneProgress(*this, erg);
        }
        ergStandings.insert(erg.id, standing);
        // With no active piece every member counts for its crew; during one, an erg that isn't
        // entered keeps its own standing but adds nothing to the crew's.
        if (erg.teamId && (!active || entered)) {
            if (const auto at = crewAt.constFind(*erg.teamId); at != crewAt.cend()) {
                Scored &crew = scored[*at];
                if (crew.metres.isEmpty()) {
                    // Room for every erg: one allocation each instead of a few as members come.
                    crew.metres.reserve(available.size());
                    crew.finishes.reserve(available.size());
                    crew.progress.reserve(available.size());
                }
                // The three lists grow together, so one index means one member in all of them. An
                // unfinished member is added as an empty finish, which lets finishScore() see that
                // it is there.
                crew.metres.append(standing.rank.metres);
                crew.finishes.append(standing.rank.finishSeconds);
                crew.progress.append(standing.progress);
            }
        }
    }
    const TeamScoring scoring = sessionWorkout.resolvedTeamScoring();
    for (const Crew &crew : std::as_const(teams)) {
        // Looked up by id, not by position, because members were gathered under the last place of
        // a repeated crew id. A crew nobody counts for is scored from empty lists.
        const Scored &members = scored.at(crewAt.value(crew.id));
        teamStandings.insert(crew.id, {.rank = {.metres = score(scoring, members.metres),
                                                .finishSeconds = finishScore(scoring, members.finishes)},
                                       .progress = score(scoring, members.progress)});
    }
    ranksIndexed = true;
}

const Metrics &RaceView::reading(const QUuid &id) const
{
    // Static, so the returned reference outlives the call. A reference into `current` holds only
    // until that hash changes.
    static const Metrics none;
    const auto found = current.constFind(id);
    return found == current.cend() ? none : *found;
}

RaceView RaceView::capture(const SessionStore &store, const DisplaySettings &settings, const RootViewState &state)
{
    RaceView v;
    v.phase = store.phase();
    v.busy = store.busy();
    v.elapsed = store.run()->elapsed();
    v.countdown = store.run()->countdown();
    v.sessionWorkout = store.sessionWorkout();
    v.totalGoal = store.totalGoal();

    const SavedState &saved = store.saved();
    v.available = store.roster()->available();
    // Kept as a set of ids because indexRanks() tests membership for each erg.
    for (const Erg &erg : store.entries())
        v.entryIds.insert(erg.id);
    v.selected = store.selected();
    v.raceTeams = store.roster()->raceTeams();
    v.teams = saved.teams;
    v.paceErgs = saved.paceErgs;
    v.autoOrder = saved.autoOrder;
    v.roomOrder = saved.roomOrder;
    v.teamOrder = saved.teamOrder;
    v.ergOrder = saved.ergOrder;
    v.scratched = store.run()->scratchedEntries();

    v.current = store.monitors()->current();
    v.liveStats = store.run()->liveStats();
    // Consistency texts are gathered only when a special mode is on; otherwise both maps stay
    // empty.
    const bool strokeSeatGame = v.sessionWorkout.resolvedSpecialMode() != SpecialMode::none;
    for (const Erg &erg : std::as_const(v.available)) {
        // Zeros are not stored: indexRanks() reads a missing entry as 0.0, so the result is the
        // same with smaller maps.
        if (const double m = store.run()->metres(erg.id); m != 0)
            v.metres.insert(erg.id, m);
        if (const double p = store.run()->progress(erg.id); p != 0)
            v.progress.insert(erg.id, p);
        if (const auto finish = store.run()->finishTime(erg.id))
            v.finishTimes.insert(erg.id, *finish);
        if (strokeSeatGame)
            v.consistencyLabels.insert(erg.id, store.run()->consistencyLabel(erg));
        if (store.run()->consistency().contains(erg.id))
            v.hasConsistency.insert(erg.id);
        v.colors.insert(erg.id, store.roster()->color(erg.id));
    }
    for (const Crew &crew : std::as_const(v.teams)) {
        // Crews and ergs share one colour map, so color() takes either kind of id.
        v.colors.insert(crew.id, store.roster()->color(crew.id));
        if (strokeSeatGame)
            v.teamConsistency.insert(crew.id, store.run()->teamConsistency(crew.id));
    }
    v.fallbackColor = store.roster()->color(std::nullopt);

    v.connection = store.bluetooth().connection();
    v.metreReadings = store.bluetooth().metreReadings();

    // Each label is both input and result: the view's default text goes in and the session's
    // wording replaces it. This relies on `v` being freshly made.
    v.signalHelp = store.sessionWording(v.signalHelp);
    v.signalAccessibleSuffix = store.sessionWording(v.signalAccessibleSuffix);
    v.resizeStatsLabel = store.sessionWording(v.resizeStatsLabel);
    v.collapseStatsLabel = store.sessionWording(v.collapseStatsLabel);
    v.expandStatsLabel = store.sessionWording(v.expandStatsLabel);

    v.teamDisplay = settings.teamDisplay();
    v.zoomMode = settings.zoomMode();
    v.zoomCount = settings.zoomCount();
    v.rowsPerPage = settings.rowsPerPage();
    v.statBoardEnabled = settings.statBoardEnabled();
    v.statsHeight = settings.statsHeight();

    v.zoomClock = state.zoomClock();
    v.zoomCycleStart = state.zoomCycleStart();
    v.collapsedTeams = state.collapsedTeams();
    v.boardHeight = state.boardHeight();
    v.nameColumnWidth = state.nameColumnWidth();
    v.statsPage = state.statsPage();
    // Neither index has been built at this point.
    return v;
}
