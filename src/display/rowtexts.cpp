#include "display/rowtexts.h"

#include "display/courseboats.h"
#include "model/pacetext.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString kDot = u"   ·   "_s;

QString grouped(double value)
{
    return groupedWhole(value);
}

} // namespace

namespace {

// Sixty boats' distances, gaps and metres left are written ten times a second, nearly all of them
// to the whole metres of a moment ago, and the locale's number formatting is a good part of a
// display update: recent texts are kept, each set for the locale it was written in.
class RecentTexts
{
public:
    template<class Write>
    QString text(qint64 whole, Write write)
    {
        const QLocale locale;
        if (locale != m_locale) {
            m_locale = locale;
            m_texts.clear();
        }
        if (const auto known = m_texts.constFind(whole); known != m_texts.cend())
            return *known;
        if (m_texts.size() >= kKept)
            m_texts.clear();
        return *m_texts.insert(whole, write(locale));
    }

private:
    static constexpr qsizetype kKept = 4096;
    QLocale m_locale;
    QHash<qint64, QString> m_texts;
};

qint64 wholeOf(double value)
{
    return std::isfinite(value) ? qint64(value) : qint64(0);
}

} // namespace

QString groupedWhole(double value)
{
    thread_local RecentTexts recent;
    const qint64 whole = wholeOf(value);
    return recent.text(whole, [whole](const QLocale &locale) -> QString { return locale.toString(whole); });
}

ErgSignal ergSignal(const RaceView &v, const QList<Erg> &ergs)
{
    int connected = 0;
    int receiving = 0;
    double metres = 0;
    for (const Erg &erg : ergs) {
        if (!v.isConnected(erg))
            continue;
        ++connected;
        if (erg.isDemo) {
            ++receiving;
            metres += v.reading(erg.id).distance;
            continue;
        }
        const auto reading = v.metreReadings.constFind(erg.id);
        if (reading != v.metreReadings.cend() && v.zoomClock - reading->receivedAt < kFreshSeconds) {
            ++receiving;
            metres += reading->metres;
        }
    }
    ErgSignal signal;
    if (ergs.isEmpty())
        signal.text = u"No erg assigned"_s;
    else if (connected == 0)
        signal.text = u"Erg disconnected"_s;
    else if (receiving == 0)
        signal.text = u"Waiting for metre data"_s;
    else if (ergs.size() == 1)
        signal.text = u"Erg: "_s + grouped(metres) + u" m"_s;
    else
        signal.text = QString::number(receiving) + u"/"_s + QString::number(ergs.size()) + u" ergs receiving · "_s
            + grouped(metres) + u" m"_s;
    signal.receiving = receiving > 0;
    signal.accessibleName = signal.text + v.signalAccessibleSuffix;
    return signal;
}

QString liveFigures(double pace, int strokeRate)
{
    const auto write = [pace, strokeRate]() -> QString {
        return paceText(pace) + kDot + (strokeRate >= 1 ? QString::number(strokeRate) : u"—"_s)
            + u" spm"_s;
    };
    // The split shows whole seconds, so a boat's text stays the same for many readings: recent
    // ones are kept by what they show. Paces beyond a day's seconds are rare enough to write.
    constexpr double kKeptPaces = 86'400;
    if (!(pace < kKeptPaces))
        return write();
    const qint64 shownPace = pace > 0 ? qint64(std::floor(pace)) : -1; // every pace not above 0 reads "—"
    const qint64 shownRate = strokeRate >= 1 ? strokeRate : 0;
    thread_local RecentTexts recent;
    const qint64 key = shownPace * (qint64(std::numeric_limits<int>::max()) + 1) + shownRate;
    return recent.text(key, [&write](const QLocale &) { return write(); });
}

QString paceBoatFigures(const PaceErg &boat)
{
    return paceText(boat.pace) + kDot + (boat.isReplay() ? u"Replay"_s : u"Target"_s) + kDot
        + (boat.strokeRate ? QString::number(*boat.strokeRate) + u" spm"_s : u"Rate not set"_s);
}

QString teamState(const RaceView &v, const QList<Erg> &scored)
{
    if (scored.isEmpty())
        return u"Assign erg"_s;
    if (v.phase == Phase::countdown)
        return u"Starting in "_s + QString::number(v.countdown);
    // A crew that has finished stays finished once the piece is paused or over: its monitors'
    // last readings (a demo erg's stop as it crosses the line) no longer say what it does.
    if (v.hasRaceDistance() && std::all_of(scored.cbegin(), scored.cend(), [&v](const Erg &erg) {
            return v.finishTimes.contains(erg.id);
        }))
        return u"Finished"_s;
    bool anyConnected = false;
    bool rowing = false;
    bool resting = false;
    for (const Erg &erg : scored) {
        if (!v.isConnected(erg))
            continue;
        anyConnected = true;
        const auto reading = v.current.constFind(erg.id);
        if (reading == v.current.cend())
            continue;
        const int state = reading->workoutState;
        rowing = rowing || state == 1 || state == 4 || state == 5;
        resting = resting || state == 3;
    }
    if (!anyConnected)
        return u"Offline"_s;
    if (rowing)
        return u"Rowing"_s;
    if (resting)
        return u"Resting"_s;
    return u"Ready"_s;
}

QString teamScoreLabel(const std::optional<double> &finishSeconds, TeamScoring scoring)
{
    if (finishSeconds)
        return clock(*finishSeconds) + u" finish"_s;
    return title(scoring);
}

QString distanceText(double metres)
{
    thread_local RecentTexts recent;
    const qint64 whole = wholeOf(metres);
    // The number itself from groupedWhole(), whose texts the boards read for the same boats: a
    // new whole metre is written by the locale once, not once for each.
    return recent.text(whole, [whole](const QLocale &) -> QString { return groupedWhole(double(whole)) + u" m"_s; });
}

QString distanceLeftText(const RaceView &v, double metres)
{
    if (!v.metresPiece())
        return {};
    thread_local RecentTexts recent;
    const qint64 whole = wholeOf(std::max(v.totalGoal - metres, 0.0));
    return recent.text(whole, [whole](const QLocale &) -> QString { return groupedWhole(double(whole)) + u" m left"_s; });
}
