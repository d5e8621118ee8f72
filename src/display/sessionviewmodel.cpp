#include "display/sessionviewmodel.h"

#include "platform/clock.h"
#include "shell/windowcontext.h"
#include "display/sessionscreen.h"
#include "model/pacetext.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionmonitors.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

// --- the screen ---------------------------------------------------------------------------------

namespace {

QString grouped(double metres)
{
    return QLocale().toString(static_cast<qlonglong>(std::trunc(metres)));
}

} // namespace

SessionViewModel::SessionViewModel(QObject *parent) : WindowModel(parent) {}

void SessionViewModel::followInputs(WindowContext &context)
{
    SessionStore *store = context.store();
    // The lanes read the entries and the crews (the roster and the selection), the titles the
    // workout and the session's wording.
    for (auto signal : {&SessionStore::kindChanged, &SessionStore::workoutChanged, &SessionStore::selectionChanged,
                        &SessionStore::demoModeChanged, &SessionStore::phaseChanged, &SessionStore::teamViewChanged,
                        &SessionStore::demoSpeedChanged})
        follow(store, signal, &SessionViewModel::refresh);
    follow(results(), &SessionResults::changed, &SessionViewModel::refresh);
    follow(roster(), &SessionRoster::changed, &SessionViewModel::refresh);
    follow(monitors(), &SessionMonitors::changed, &SessionViewModel::refresh);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &SessionViewModel::refresh);
    for (auto signal : {&SessionRun::ticked, &SessionRun::countdownChanged, &SessionRun::elapsedChanged})
        follow(run(), signal, &SessionViewModel::refresh);
    follow(monitors(), &SessionMonitors::reported, [this](const QUuid &) { refresh(); });
    follow(context.bluetooth(), &BluetoothStore::connectionChanged, &SessionViewModel::refresh);
}

void SessionViewModel::refresh()
{
    m_chosen.update(chosenRows());
    m_lanes.update(laneRows());
    updateShown(m_shown, shown(), &SessionViewModel::changed);
}

SessionViewModel::Shown SessionViewModel::shown() const
{
    return {.title = title(),
            .summary = summary(),
            .showsDemoSpeed = showsDemoSpeed(),
            .demoSpeedTitle = demoSpeedTitle(),
            .teamViewTitle = teamViewTitle(),
            .active = active(),
            .busy = busy(),
            .readyCheckTitle = readyCheckTitle(),
            .readyCheckEnabled = readyCheckEnabled(),
            .showsSetupCard = showsSetupCard(),
            .mainArea = mainArea(),
            .countdownText = countdownText(),
            .sessionTimeText = sessionTimeText(),
            .crewMetresText = crewMetresText(),
            .phaseValue = phaseValue(),
            .phaseLabel = phaseLabel(),
            .teamView = teamView(),
            .showsRegisterNote = showsRegisterNote(),
            .note = note(),
            .markFractions = markFractions(),
            .markFull = markFull(),
            .replaceMessage = replaceMessage()};
}

QString SessionViewModel::title() const
{
    if (!m_context)
        return {};
    const QString name = m_context->store()->sessionWorkout().name;
    return name.isEmpty() ? u"Untitled event"_s : name;
}

QString SessionViewModel::summary() const
{
    return m_context ? m_context->store()->sessionWorkout().summary(QLocale()) : QString();
}

bool SessionViewModel::showsDemoSpeed() const
{
    return m_context && m_context->store()->demoMode() && !m_context->store()->busy();
}

QString SessionViewModel::demoSpeedTitle() const
{
    const double speed = m_context ? m_context->store()->demoSpeed() : 0;
    return u"Demo speed: "_s + QString::number(static_cast<qlonglong>(std::trunc(speed))) + u"×"_s;
}

QString SessionViewModel::teamViewTitle() const { return teamView() ? u"Show individuals"_s : u"Show teams"_s; }

bool SessionViewModel::active() const { return m_context && m_context->store()->isActive(); }
bool SessionViewModel::busy() const { return m_context && m_context->store()->busy(); }
bool SessionViewModel::teamView() const { return m_context && m_context->store()->teamView(); }

QString SessionViewModel::readyCheckTitle() const
{
    if (!m_context)
        return {};
    const SessionStore &store = *m_context->store();
    return store.phase() == Phase::programming ? u"Preparing ergs…"_s : store.sessionWording(u"Race Ready Check"_s);
}

bool SessionViewModel::readyCheckEnabled() const
{
    if (!m_context)
        return false;
    const SessionStore &store = *m_context->store();
    QList<std::optional<QString>> links;
    for (const Erg &erg : store.chosenErgs())
        links.append(m_context->bluetooth()->linkText(erg.id));
    return sessionscreen::readyCheckEnabled(store.busy(), store.demoMode(), links);
}

bool SessionViewModel::showsSetupCard() const
{
    return m_context && !active() && m_context->store()->phase() != Phase::results;
}

SessionViewModel::MainArea SessionViewModel::mainArea() const
{
    if (!m_context)
        return MainArea::none;
    const SessionStore &store = *m_context->store();
    if (store.phase() == Phase::countdown)
        return MainArea::countdown;
    if (store.phase() == Phase::results && results()->latest())
        return MainArea::results;
    if (store.isActive())
        return MainArea::live;
    return MainArea::none;
}

QString SessionViewModel::countdownText() const
{
    return m_context ? QString::number(run()->countdown()) : QString();
}

QString SessionViewModel::sessionTimeText() const { return m_context ? clock(run()->elapsed()) : QString(); }

QString SessionViewModel::crewMetresText() const
{
    return m_context ? grouped(run()->totalMetres()) : QString();
}

QString SessionViewModel::phaseValue() const
{
    return m_context ? sessionscreen::phaseText(m_context->store()->phase()).toUpper() : QString();
}

QString SessionViewModel::phaseLabel() const
{
    return m_context && m_context->store()->demoMode() ? u"SIMULATED SESSION"_s : u"TV COUNTDOWN START"_s;
}

bool SessionViewModel::showsRegisterNote() const { return m_context && roster()->available().isEmpty(); }

QString SessionViewModel::note() const
{
    if (m_context && m_context->store()->demoMode()) {
        const double speed = m_context->store()->demoSpeed();
        return u"Demo runs at "_s + QString::number(static_cast<qlonglong>(std::trunc(speed)))
            + u"× speed. No real monitors are controlled."_s;
    }
    return u"Start rowing on the TV cue. PM5 clocks start with each rower’s first stroke; intervals and rests follow each monitor."_s;
}

QList<double> SessionViewModel::markFractions() const
{
    QList<double> out;
    if (!m_context)
        return out;
    const SessionStore &store = *m_context->store();
    const Workout workout = store.isActive() ? store.sessionWorkout() : store.workout();
    const double total = std::max(double(workout.amount) * double(workout.repetitions), 1.0);
    for (const auto &mark : sessionscreen::laneMarks(workout))
        out.append(mark.metres / total);
    return out;
}

QList<bool> SessionViewModel::markFull() const
{
    QList<bool> out;
    if (!m_context)
        return out;
    const SessionStore &store = *m_context->store();
    for (const auto &mark : sessionscreen::laneMarks(store.isActive() ? store.sessionWorkout() : store.workout()))
        out.append(mark.full);
    return out;
}

QString SessionViewModel::replaceMessage() const
{
    const QString name = m_context ? m_context->store()->workout().name : QString();
    return u"This ends the monitors’ current workout and loads "_s + name + u"."_s;
}

QList<SessionRowsModel::Row> SessionViewModel::chosenRows() const
{
    QList<SessionRowsModel::Row> rows;
    if (!m_context)
        return rows;
    const SessionStore &store = *m_context->store();
    for (const Erg &erg : store.chosenErgs())
        rows.append({.id = erg.id.toString(), .name = erg.displayName(), .detail = readiness()->preparationStatus(erg)});
    return rows;
}

QList<SessionRowsModel::Row> SessionViewModel::laneRows() const
{
    QList<SessionRowsModel::Row> rows = lanesWithoutLabels();
    for (SessionRowsModel::Row &row : rows)
        row.progressText = sessionscreen::progressLabel(row.progress);
    return rows;
}

QList<SessionRowsModel::Row> SessionViewModel::lanesWithoutLabels() const
{
    QList<SessionRowsModel::Row> rows;
    if (!m_context)
        return rows;
    const SessionStore &store = *m_context->store();
    const BluetoothStore &bluetooth = *m_context->bluetooth();
    const QList<Erg> entries = store.entries();

    if (store.teamView()) {
        for (const sessionscreen::TeamLane &lane : sessionscreen::teamLanes(store.saved().teams, entries)) {
            if (lane.crew) {
                double metres = 0;
                double progress = 0;
                for (const Erg &erg : lane.members) {
                    metres += run()->metres(erg.id);
                    progress += run()->progress(erg.id);
                }
                rows.append({.id = lane.crew->id.toString(),
                             .name = lane.crew->displayName(),
                             .detail = QString::number(lane.members.size()) + u" rowers · average progress"_s,
                             .metres = grouped(metres) + u" m"_s,
                             .progress = progress / double(lane.members.size()),
                             .color = roster()->color(lane.crew->id),
                             .team = true});
            } else {
                const Erg &erg = lane.members.first();
                rows.append({.id = erg.id.toString(),
                             .name = erg.displayName(),
                             .detail = u"Individual"_s,
                             .metres = grouped(run()->metres(erg.id)) + u" m"_s,
                             .progress = run()->progress(erg.id),
                             .team = true,
                             .cyan = true});
            }
        }
        return rows;
    }

    const double now = store.clock().now();
    for (const Erg &erg : entries) {
        const Metrics reading = monitors()->current().value(erg.id);
        const QString live = sessionscreen::liveLabel(erg, reading, bluetooth.linkText(erg.id), now);
        rows.append({.id = erg.id.toString(),
                     .name = erg.displayName(),
                     .detail = roster()->teamName(erg.teamId).value_or(u"Individual"_s),
                     .status = sessionscreen::statusWord(run()->finished(erg.id), reading, live),
                     .metres = grouped(run()->metres(erg.id)) + u" m"_s,
                     .pace = paceText(reading.pace, PaceUnit::closed),
                     .rate = QString::number(reading.strokeRate) + u" spm"_s,
                     .progress = run()->progress(erg.id),
                     .color = roster()->color(erg.teamId ? erg.teamId : std::optional<QUuid>(erg.id))});
    }
    return rows;
}

void SessionViewModel::setDialogs(bool end, bool replace, bool readyCheck)
{
    if (m_endConfirmation == end && m_replaceConfirmation == replace && m_readyCheck == readyCheck)
        return;
    m_endConfirmation = end;
    m_replaceConfirmation = replace;
    m_readyCheck = readyCheck;
    Q_EMIT dialogsChanged();
}

void SessionViewModel::toggleDemoSpeed()
{
    if (!showsDemoSpeed())
        return;
    SessionStore &store = *m_context->store();
    store.setDemoSpeed(sessionscreen::nextDemoSpeed(store.demoSpeed()));
}

void SessionViewModel::toggleTeamView()
{
    if (m_context)
        m_context->store()->setTeamView(!m_context->store()->teamView());
}

void SessionViewModel::pressReadyCheck()
{
    if (!readyCheckEnabled() || active())
        return;
    if (readiness()->needsReplacement() || readiness()->hasMissingStartErgs())
        setDialogs(false, true, false);
    else
        setDialogs(false, false, true);
}

void SessionViewModel::askToEnd()
{
    if (active())
        setDialogs(true, false, false);
}

void SessionViewModel::endAndSave()
{
    setDialogs(false, false, false);
    if (m_context)
        run()->finish(AfterFinish::nextWorkout);
}

void SessionViewModel::reviewErgs() { setDialogs(false, false, true); }

void SessionViewModel::closeDialogs() { setDialogs(false, false, false); }
