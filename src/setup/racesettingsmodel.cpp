/*
 * Turns the store's workout, saved donation details and live connection into display texts and
 * indices, and writes the view's edits back to the store. refresh() builds a complete State and
 * swaps it in only when it differs, so one changed() covers the properties that move. An edit
 * copies the stored value, changes one field and hands the copy back without touching m_state, so
 * the getters show it only after refresh() has run again. Workout edits go through writeWorkout(),
 * except team scoring, which, like the fundraising fields, takes a shorter path that leaves the
 * publishing alone.
 */
#include "setup/racesettingsmodel.h"

#include "session/sessionbinding.h"
#include "session/sessionpublishing.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"

#include <QLocale>

using namespace Qt::StringLiterals;

RaceSettingsModel::RaceSettingsModel(QObject *parent) : SetupModel(parent) {}

// raceMode and setRaceMode() carry SpecialMode as a plain number, so a view that selects by
// position depends on this order matching the enum's.
QStringList RaceSettingsModel::raceModeTitles()
{
    return {u"Standard race"_s, u"Game · follow one stroke seat"_s, u"Game · stroke seat per team"_s};
}

QStringList RaceSettingsModel::unitTitles()
{
    return {u"Distance (metres)"_s, u"Time (seconds)"_s};
}

QStringList RaceSettingsModel::teamScoringTitles()
{
    return {title(TeamScoring::best), title(TeamScoring::slowest), title(TeamScoring::average),
            title(TeamScoring::cumulative)};
}

// refresh() looks the stored code up in this list and setCurrency() picks from it by position. The
// record keeps the code itself, so reordering the list does not change a saved currency.
QStringList RaceSettingsModel::currencies()
{
    return {u"USD"_s, u"CAD"_s, u"GBP"_s, u"EUR"_s, u"AUD"_s, u"NZD"_s};
}

QString RaceSettingsModel::liveStatus() const
{
    return m_state.liveConnected ? u"Connected"_s : u"Local only"_s;
}

QString RaceSettingsModel::broadcastButtonTitle() const
{
    return m_state.liveConnected ? u"Broadcast settings…"_s : u"Set up broadcast…"_s;
}

void RaceSettingsModel::refresh()
{
    const SessionStore *s = store();
    // Without a store the state last shown stays in place and nothing is signalled.
    if (!s)
        return;
    const Workout &workout = s->workout();
    const QLocale locale;
    // A session with no fundraising record shows the values of a new one; reading them stores
    // nothing.
    const Fundraising fundraising = s->saved().fundraising.value_or(Fundraising{});

    State next;
    next.sessionName = workout.name;
    next.raceMode = int(workout.resolvedSpecialMode());
    switch (workout.resolvedSpecialMode()) {
    case SpecialMode::none:
        break;
    case SpecialMode::strokeSeat:
        next.raceModeNote = u"Everyone follows one stroke seat’s stroke rate."_s;
        break;
    case SpecialMode::teamStrokeSeat:
        next.raceModeNote = u"Each team follows its own stroke seat’s stroke rate."_s;
        break;
    }
    const bool metres = workout.unit == WorkUnit::metres;
    next.unit = int(workout.unit);
    next.amountText = locale.toString(qlonglong(workout.amount));
    next.amountPlaceholder = metres ? u"Metres"_s : u"Seconds"_s;
    next.unitNote = metres ? u"m per entry"_s : u"seconds per race"_s;
    // In a timed race the amount is itself the length in seconds, so it can be formatted as a
    // clock time; a race over metres has no length known beforehand.
    next.durationText = metres ? QString() : u"Duration: "_s + clock(double(workout.amount));
    next.showsTeamScoring = !roster()->raceTeams().isEmpty();
    next.teamScoring = int(workout.resolvedTeamScoring());
    next.rounds = int(workout.repetitions);
    next.restText = locale.toString(qlonglong(workout.rest));
    next.donationLink = s->saved().donationUrl.value_or(QString());
    next.pledgedText = locale.toString(fundraising.pledged);
    next.currencyIndex = int(currencies().indexOf(fundraising.currency));
    next.goalText = locale.toString(fundraising.goalMetres);
    next.liveConnected = binding()->sessionConnected();
    next.error = s->errorText();
    // The comparison covers the whole State, so a store change that moves nothing shown here stays
    // silent. A new property has to get its value from a field of State, or its changes would go
    // unsignalled.
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT changed();
}

// The workout goes in first, so that save() and sync() run after the new values are set. Apart
// from setRaceMode(), the callers return early on an unchanged value, so committing the same text
// twice does not save twice.
void RaceSettingsModel::writeWorkout(const Workout &workout)
{
    SessionStore *s = store();
    if (!s)
        return;
    s->updateGameSettings(workout);
    s->save();
    s->publishing().sync();
}

void RaceSettingsModel::commitSessionName(const QString &text)
{
    if (!store() || store()->workout().name == text)
        return;
    Workout workout = store()->workout();
    workout.name = text;
    writeWorkout(workout);
}

void RaceSettingsModel::setRaceMode(int mode)
{
    // The mode arrives as a bare number and is bounded before the cast, so a number outside the
    // enum never reaches the workout.
    if (!store() || mode < 0 || mode > int(SpecialMode::teamStrokeSeat))
        return;
    Workout workout = store()->workout();
    workout.specialMode = SpecialMode(mode);
    writeWorkout(workout);
}

void RaceSettingsModel::setUnit(int unit)
{
    if (!store() || (unit != int(WorkUnit::metres) && unit != int(WorkUnit::seconds)))
        return;
    Workout workout = store()->workout();
    if (workout.unit == WorkUnit(unit))
        return;
    // Only the unit changes in the copy; the amount keeps its number, so 2000 metres is handed on
    // as 2000 seconds.
    workout.unit = WorkUnit(unit);
    writeWorkout(workout);
}

void RaceSettingsModel::setAmountText(const QString &text)
{
    bool ok = false;
    // Read with the default locale, the same one refresh() formats with, so the grouped text it
    // shows can be read back: in an English locale "2,000" gives 2000. Text that is not a whole
    // number leaves ok false and the workout as it was.
    const qlonglong amount = QLocale().toLongLong(text.trimmed(), &ok);
    if (!store() || !ok || amount == store()->workout().amount)
        return;
    Workout workout = store()->workout();
    workout.amount = amount;
    writeWorkout(workout);
}

void RaceSettingsModel::setTeamScoring(int scoring)
{
    SessionStore *s = store();
    if (!s || scoring < 0 || scoring > int(TeamScoring::cumulative))
        return;
    // Written straight into the workout, with no updateGameSettings(): the ready check stays.
    Workout workout = s->workout();
    workout.teamScoring = TeamScoring(scoring);
    s->setWorkout(workout);
    s->save();
}

void RaceSettingsModel::stepRounds(int by)
{
    if (!store())
        return;
    Workout workout = store()->workout();
    // A step past either end is shortened, not refused: from 19 a step of 5 gives 20. From 1 a
    // step of -1 gives 1 again, which equals the stored count and returns below without a save.
    const auto rounds = std::clamp<std::int64_t>(workout.repetitions + by, 1, kMostRounds);
    if (rounds == workout.repetitions)
        return;
    workout.repetitions = rounds;
    writeWorkout(workout);
}

void RaceSettingsModel::setRestText(const QString &text)
{
    bool ok = false;
    const qlonglong rest = QLocale().toLongLong(text.trimmed(), &ok);
    if (!store() || !ok || rest == store()->workout().rest)
        return;
    Workout workout = store()->workout();
    workout.rest = rest;
    writeWorkout(workout);
}

void RaceSettingsModel::commitDonationLink(const QString &text)
{
    SessionStore *s = store();
    if (!s)
        return;
    const QString link = text.trimmed();
    // A link never stored differs from an empty one, so the first commit of an empty field still
    // stores an empty string. After that, only a different trimmed text is saved and synced.
    if (s->saved().donationUrl != link) {
        SavedState saved = s->saved();
        saved.donationUrl = link;
        s->setSaved(std::move(saved));
        s->save();
        s->publishing().sync();
    }
    // Runs whether or not the link was stored; changed() still goes out only if the shown state
    // differs.
    refresh();
}

namespace {

// The stored record, or a new one, with one field changed; nothing else is called.
template<class Change>
void changeFundraising(SessionStore &store, Change &&change)
{
    SavedState saved = store.saved();
    Fundraising fundraising = saved.fundraising.value_or(Fundraising{});
    change(fundraising);
    // An edit that leaves the record equal ends here. With no record stored yet the comparison is
    // always unequal, so even an edit to a default value creates one.
    if (saved.fundraising == fundraising)
        return;
    saved.fundraising = fundraising;
    store.setSaved(std::move(saved));
}

} // namespace

void RaceSettingsModel::setPledgedText(const QString &text)
{
    // Empty or unreadable text leaves ok false, so clearing the field keeps the stored pledge and
    // does not set it to zero.
    bool ok = false;
    const double pledged = QLocale().toDouble(text.trimmed(), &ok);
    if (store() && ok)
        changeFundraising(*store(), [&](Fundraising &f) { f.pledged = pledged; });
}

void RaceSettingsModel::setCurrency(int index)
{
    // The -1 that refresh() reports for a currency outside the list is ignored here, so passing it
    // back does not overwrite the stored code.
    if (store() && index >= 0 && index < currencies().size())
        changeFundraising(*store(), [&](Fundraising &f) { f.currency = currencies().at(index); });
}

void RaceSettingsModel::setGoalText(const QString &text)
{
    bool ok = false;
    const double goal = QLocale().toDouble(text.trimmed(), &ok);
    if (store() && ok)
        changeFundraising(*store(), [&](Fundraising &f) { f.goalMetres = goal; });
}
