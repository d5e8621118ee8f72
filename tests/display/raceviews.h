#pragma once

// Race views built from values: a roster of ergs, crews and pace boats in a given phase, so the
// display's rules are tested without a store.

#include "display/raceview.h"
#include "session/uuidtext.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

// Ids whose upper-case text orders as their numbers do.
[[nodiscard]] inline QUuid idOf(int n)
{
    return QUuid::fromString(u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}
[[nodiscard]] inline QString ergKey(int n) { return u"erg:"_s + uuidText(idOf(n)); }
[[nodiscard]] inline QString teamKey(int n) { return u"team:"_s + uuidText(idOf(n)); }
[[nodiscard]] inline QString paceKey(int n) { return u"pace:"_s + uuidText(idOf(n)); }

inline const QColor kRed(255, 0, 0);
inline const QColor kGreen(0, 255, 0);
inline const QColor kBlue(0, 0, 255);

// A race on a manual setup: add boats, then set the phase and figures.
struct RaceBuilder
{
    RaceView v;

    RaceBuilder()
    {
        v.sessionWorkout = Workout{.amount = 2000};
        v.totalGoal = 2000;
        v.fallbackColor = QColor(0x70, 0xe2, 0xca);
        v.zoomClock = 1000;
        v.zoomCycleStart = 1000;
    }

    // A demo erg (always connected and receiving), selected and entered.
    RaceBuilder &erg(int n, const QString &name, std::optional<int> crew = std::nullopt, QColor color = kRed)
    {
        v.available.append(Erg{.id = idOf(n), .name = name, .teamId = crew ? std::optional(idOf(*crew)) : std::nullopt,
                               .isDemo = true});
        v.selected.insert(idOf(n));
        v.entryIds.insert(idOf(n));
        v.colors.insert(idOf(n), color);
        return *this;
    }
    // A real erg with a monitor, connected unless told.
    RaceBuilder &monitor(int n, const QString &name, bool connected = true)
    {
        v.available.append(Erg{.id = idOf(n), .name = name});
        v.selected.insert(idOf(n));
        v.entryIds.insert(idOf(n));
        v.colors.insert(idOf(n), kRed);
        if (connected)
            v.connection.insert(idOf(n), MonitorLink{.state = MonitorLink::State::connected, .reason = {}});
        return *this;
    }
    RaceBuilder &crew(int n, const QString &name, QColor color = kBlue)
    {
        const Crew crew{.id = idOf(n), .name = name};
        v.teams.append(crew);
        v.raceTeams.append(crew);
        v.colors.insert(idOf(n), color);
        return *this;
    }
    RaceBuilder &pace(int n, const QString &name, double pace, bool enabled = true)
    {
        v.paceErgs.append(PaceErg{.id = idOf(n), .name = name, .pace = pace, .enabled = enabled});
        return *this;
    }
    RaceBuilder &phase(Phase phase, double elapsed = 0)
    {
        v.phase = phase;
        v.elapsed = elapsed;
        v.busy = phase == Phase::countdown || phase == Phase::rowing || phase == Phase::paused
            || phase == Phase::programming;
        return *this;
    }
    RaceBuilder &metres(int n, double metres, std::optional<double> finish = std::nullopt)
    {
        v.metres.insert(idOf(n), metres);
        v.progress.insert(idOf(n), std::clamp(metres / v.totalGoal, 0.0, 1.0));
        if (finish)
            v.finishTimes.insert(idOf(n), *finish);
        return *this;
    }
    RaceBuilder &display(TeamDisplay display)
    {
        v.teamDisplay = display;
        return *this;
    }
    RaceBuilder &timePiece(std::int64_t seconds)
    {
        v.sessionWorkout = Workout{.unit = WorkUnit::seconds, .amount = seconds};
        v.totalGoal = double(seconds);
        return *this;
    }
    operator const RaceView &() const { return v; }
};

// Tests read numbers the English way unless a row says otherwise.
class EnglishLocale : public ::testing::Environment
{
public:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

// Sets a locale for one scope.
class LocaleScope
{
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;
};
