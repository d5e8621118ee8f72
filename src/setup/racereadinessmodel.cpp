#include "setup/racereadinessmodel.h"

#include "platform/clock.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionmonitors.h"
#include "session/sessionreadiness.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"
#include "session/uuidtext.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString ReadinessRow::label(Readiness readiness)
{
    switch (readiness) {
    case Readiness::disconnected:
        return u"Not Connected"_s;
    case Readiness::waiting:
        return u"Not Ready"_s;
    case Readiness::ready:
        break;
    }
    return u"Ready"_s;
}

QString ReadinessRow::symbol(Readiness readiness)
{
    switch (readiness) {
    case Readiness::disconnected:
        return u"xmark.circle.fill"_s;
    case Readiness::waiting:
        return u"exclamationmark.circle.fill"_s;
    case Readiness::ready:
        break;
    }
    return u"checkmark.circle.fill"_s;
}

namespace {

// Names in the order a reader expects: runs of digits by their value ("Erg 2" before "Erg 10"),
// the rest without regard to case, then by case. Written out because the platform's collator
// ignores numbers in the C locale.
int compareNaturally(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            QStringView numberA = QStringView(a).sliced(i, endA - i);
            QStringView numberB = QStringView(b).sliced(j, endB - j);
            while (numberA.size() > 1 && numberA.front() == u'0')
                numberA = numberA.sliced(1);
            while (numberB.size() > 1 && numberB.front() == u'0')
                numberB = numberB.sliced(1);
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size() ? -1 : 1;
            if (const int c = numberA.compare(numberB); c != 0)
                return c;
            i = endA;
            j = endB;
            continue;
        }
        if (const int c = QStringView(a).sliced(i, 1).compare(QStringView(b).sliced(j, 1), Qt::CaseInsensitive); c != 0)
            return c;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return a.compare(b);
}

} // namespace

RaceReadinessModel::RaceReadinessModel(QObject *parent) : SetupModel(parent) {}

RaceReadinessModel::~RaceReadinessModel()
{
    if (m_sharedWith)
        m_sharedWith->setReadyCheckCount(std::nullopt);
}

QStringList RaceReadinessModel::tileLabels()
{
    return {ReadinessRow::label(Readiness::disconnected), ReadinessRow::label(Readiness::waiting),
            ReadinessRow::label(Readiness::ready)};
}

QStringList RaceReadinessModel::tileSymbols()
{
    return {ReadinessRow::symbol(Readiness::disconnected), ReadinessRow::symbol(Readiness::waiting),
            ReadinessRow::symbol(Readiness::ready)};
}

QString RaceReadinessModel::loadTitle() const
{
    return m_state.programming ? u"Loading workouts…"_s : u"Load workout / Retry check"_s;
}

QString RaceReadinessModel::countText() const
{
    const int total = m_state.counts.at(0) + m_state.counts.at(1) + m_state.counts.at(2);
    return QString::number(m_state.counts.at(2)) + u" of "_s + QString::number(total) + u" ergs ready"_s;
}

void RaceReadinessModel::followInputs(WindowContext &context)
{
    SetupModel::followInputs(context);
    m_now = context.store()->clock().now();
    m_timer = context.store()->clock().createTimer();
    connect(m_timer.get(), &Timer::fired, this, [this] {
        if (!store())
            return;
        m_now = store()->clock().now();
        refresh();
    });
    m_timer->start(kRefreshSeconds);
}

void RaceReadinessModel::refresh()
{
    const SessionStore *s = store();
    if (!s) {
        shareCount();
        return;
    }
    const bool matches = readiness()->readinessMatchesSetup();
    const bool inCheck = s->preparationStage() == EventStage::readyCheck;
    const bool programming = s->phase() == Phase::programming;
    const bool busy = s->busy();
    const SessionMonitors &monitors = *this->monitors();
    const ErgIds &overrides = monitors.readinessOverrides();
    const BluetoothStore &bluetooth = s->bluetooth();

    State next;
    QList<ReadinessRow> rows;
    for (const Erg &erg : s->readinessErgs()) {
        const bool placeholder = erg.isPlaceholder.value_or(false);
        ReadinessRow row;
        row.id = erg.id;
        row.name = erg.displayName();
        row.connected = !placeholder && (erg.isDemo || bluetooth.connection().value(erg.id).isConnected());
        row.liveMetres = monitors.receivesMetres(erg, m_now);
        if (!row.connected)
            row.readiness = Readiness::disconnected;
        else if (matches && inCheck && !programming && row.liveMetres && monitors.ergIsReady(erg))
            row.readiness = Readiness::ready;
        else
            row.readiness = Readiness::waiting;
        row.overridden = overrides.contains(erg.id);
        const auto programmed = monitors.programming().constFind(erg.id);
        const bool acknowledged = programmed != monitors.programming().cend()
            && programmed->state == ErgProgramming::State::acknowledged;
        const bool loaded = matches && (erg.isDemo || acknowledged);
        row.workoutLine = row.overridden ? u"Workout overridden"_s : u"Workout loaded"_s;
        row.workoutPassed = row.overridden || loaded;
        if (row.readiness != Readiness::ready) {
            if (placeholder)
                row.hint = u"Assign an erg in Race Setup."_s;
            else if (row.connected && matches)
                row.hint = readiness()->preparationStatus(erg);
            else if (row.connected)
                row.hint = u"Load the workout to check readiness."_s;
            else
                row.hint = u"Connect this erg to continue."_s;
        }
        const bool hidden = erg.isDemo || (loaded && !row.overridden);
        row.showsOverride = !hidden && inCheck;
        row.overrideEnabled = row.showsOverride && row.liveMetres && !busy && matches;
        ++next.counts[int(row.readiness)];
        rows.append(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ReadinessRow &a, const ReadinessRow &b) {
        if (a.readiness != b.readiness)
            return a.readiness < b.readiness;
        return compareNaturally(a.name, b.name) < 0;
    });
    m_ergs.update(std::move(rows));

    next.title = s->sessionWording(u"Race Ready Check"_s);
    next.programming = programming;
    next.busy = busy;
    next.showsSetupNotice = !matches && inCheck;
    if (!overrides.isEmpty())
        next.overrideNotice = s->sessionWording(
            u"Overridden ergs keep their current workout. Only metres after the race starts will count."_s);
    next.overrideLabel = s->sessionWording(u"Override workout — capture metres from race start"_s);
    next.error = s->error() ? s->sessionWording(*s->error()) : QString();
    next.backTitle = s->sessionWording(u"Back to Warm Up"_s);
    next.startTitle = s->sessionWording(u"Start race"_s);
    next.startEnabled = readiness()->raceReady();
    // The cards show every erg of the check; an entry with no erg to show, or a race with nothing
    // in it, is told in the setup's own words.
    if (!next.startEnabled)
        next.startBlockedReason = readiness()->entryIssues().value(0);
    const bool moved = next != m_state;
    m_state = std::move(next);
    shareCount();
    if (moved)
        Q_EMIT changed();
}

void RaceReadinessModel::shareCount()
{
    RootViewState *state = context() ? context()->state() : nullptr;
    if (m_sharedWith && m_sharedWith != state)
        m_sharedWith->setReadyCheckCount(std::nullopt);
    m_sharedWith = state;
    if (state) {
        const int total = m_state.counts.at(0) + m_state.counts.at(1) + m_state.counts.at(2);
        state->setReadyCheckCount(RootViewState::ReadyCheckCount{.ready = m_state.counts.at(2), .total = total});
    }
}

void RaceReadinessModel::load()
{
    if (SessionStore *s = store(); s && !s->busy())
        TaskScope::start(monitors()->sendWorkout());
}

void RaceReadinessModel::setOverride(const QString &ergId, bool on)
{
    SessionMonitors *monitors = this->monitors();
    if (const auto id = readUuid(ergId); monitors && id)
        monitors->overrideWorkout(*id, on ? Toggle::on : Toggle::off);
    refresh();
}

void RaceReadinessModel::backToWarmUp()
{
    if (SessionWarmup *warmup = this->warmup())
        warmup->enterWarmUp();
    Q_EMIT dismissed();
}

void RaceReadinessModel::startRace()
{
    SessionStore *s = store();
    if (!s)
        return;
    run()->startCheckedRace();
    if (s->isActive())
        Q_EMIT dismissed();
}

void RaceReadinessModel::close()
{
    Q_EMIT dismissed();
}
