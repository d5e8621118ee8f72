#include "workouts/groupworkoutsetupmodel.h"

#include "session/sessionmonitors.h"
#include "session/sessionqueue.h"
#include "session/sessionreadiness.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"
#include "session/setupsandbox.h"

#include "model/pacetext.h"
#include "pm5/bluetoothstore.h"
#include "shell/windowcontext.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QList<RowRole<SetupErgRow>> SetupErgRow::roles()
{
    return {{"active", &SetupErgRow::active}, {"shortName", &SetupErgRow::shortName}, {"name", &SetupErgRow::name},
            {"status", &SetupErgRow::status}, {"reading", &SetupErgRow::reading},
            {"sendMarked", &SetupErgRow::sendMarked}};
}

// ---------------------------------------------------------------------------------------------

GroupWorkoutSetupModel::GroupWorkoutSetupModel(QObject *parent) : WindowModel(parent) {}

GroupWorkoutSetupModel::~GroupWorkoutSetupModel()
{
    // The sheet goes with its model: a setup put away by any means but its own buttons throws
    // its edits away.
    if (m_showing && !m_closed)
        dismissed();
}

void GroupWorkoutSetupModel::followInputs(WindowContext &context)
{
    SessionStore *store = context.store();
    for (auto signal : {&SessionStore::kindChanged, &SessionStore::workoutChanged, &SessionStore::selectionChanged,
                        &SessionStore::warmupPieceChanged, &SessionStore::phaseChanged, &SessionStore::errorChanged})
        follow(store, signal, &GroupWorkoutSetupModel::refresh);
    // The summary lists the queue; the rows the roster's ergs and their saved names.
    follow(queue(), &SessionQueue::changed, &GroupWorkoutSetupModel::refresh);
    follow(roster(), &SessionRoster::changed, &GroupWorkoutSetupModel::refresh);
    follow(monitors(), &SessionMonitors::changed, &GroupWorkoutSetupModel::refresh);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &GroupWorkoutSetupModel::refresh);
    for (auto signal : {&BluetoothStore::discoveredChanged, &BluetoothStore::metricsChanged,
                        &BluetoothStore::permissionDeniedChanged})
        follow(&store->bluetooth(), signal, &GroupWorkoutSetupModel::refresh);
}

QString GroupWorkoutSetupModel::sessionName() const { return store() ? store()->workout().name : QString(); }

QString GroupWorkoutSetupModel::warmupLine() const
{
    if (!store())
        return {};
    const auto &warmup = store()->saved().warmupWorkout;
    return u"Warm-up: "_s + (warmup ? warmup->summary(QLocale()) : u"Just Row"_s);
}

QString GroupWorkoutSetupModel::planLine() const
{
    if (!store())
        return {};
    QStringList parts{store()->workout().summary(QLocale())};
    for (const Workout &w : store()->saved().workoutQueue.value_or(QList<Workout>{}))
        parts.append(w.summary(QLocale()));
    return parts.join(u" → "_s);
}

QString GroupWorkoutSetupModel::countsText() const
{
    if (!store())
        return {};
    return QString::number(store()->selected().size()) + u" active · "_s
        + QString::number(roster()->available().size()) + u" discovered"_s;
}

bool GroupWorkoutSetupModel::permissionDenied() const { return store() && store()->bluetooth().permissionDenied(); }

bool GroupWorkoutSetupModel::enabled() const
{
    return store() && !store()->busy();
}

QString GroupWorkoutSetupModel::error() const
{
    return store() ? store()->sessionWording(store()->errorText()) : QString();
}

QString GroupWorkoutSetupModel::warmupTitle() const
{
    return store() ? store()->sessionWording(u"Warm Up"_s) : u"Warm Up"_s;
}

ErgIds GroupWorkoutSetupModel::marked() const
{
    ErgIds ids;
    if (!store())
        return ids;
    for (const QUuid &id : m_delivery) {
        if (store()->selected().contains(id))
            ids.insert(id);
    }
    return ids;
}

bool GroupWorkoutSetupModel::canWarmup() const { return enabled() && !store()->selected().isEmpty(); }
bool GroupWorkoutSetupModel::canSendSelected() const { return enabled() && !marked().isEmpty() && store()->workout().isValid(); }
bool GroupWorkoutSetupModel::canSendAll() const { return canWarmup() && store()->workout().isValid(); }

GroupWorkoutSetupModel::Shown GroupWorkoutSetupModel::shown() const
{
    return {.sessionName = sessionName(),
            .warmupLine = warmupLine(),
            .planLine = planLine(),
            .countsText = countsText(),
            .permissionDenied = permissionDenied(),
            .searching = searching(),
            .error = error(),
            .enabled = enabled(),
            .warmupTitle = warmupTitle(),
            .canWarmup = canWarmup(),
            .canSendSelected = canSendSelected(),
            .canSendAll = canSendAll(),
            .closed = closed()};
}

void GroupWorkoutSetupModel::tell()
{
    updateShown(m_shown, shown(), &GroupWorkoutSetupModel::changed);
}

void GroupWorkoutSetupModel::refresh()
{
    QList<SetupErgRow> rows;
    if (store()) {
        const auto &metrics = store()->bluetooth().metrics();
        for (const Erg &erg : roster()->available()) {
            SetupErgRow row{.id = erg.id, .active = store()->selected().contains(erg.id)};
            for (const Erg &saved : store()->saved().ergs) {
                if (saved.id == erg.id)
                    row.shortName = saved.nickname.value_or(QString());
            }
            row.name = erg.name;
            row.status = readiness()->preparationStatus(erg);
            if (const auto it = metrics.constFind(erg.id); it != metrics.cend()) {
                row.reading = QString::number(qint64(it->distance)) + u" m · "_s + QString::number(it->strokeRate)
                    + u" spm · "_s + paceText(it->pace);
            }
            row.sendMarked = m_delivery.contains(erg.id);
            rows.append(row);
        }
    }
    m_ergs.update(std::move(rows));
    tell();
}

void GroupWorkoutSetupModel::show()
{
    m_delivery.clear();
    m_closed = false;
    m_showing = true;
    if (!store())
        return;
    sandbox()->begin();
    roster()->discoverWorkoutErgs(store()->bluetooth().discovered());
    store()->bluetooth().begin();
    store()->bluetooth().scan();
    refresh();
}

void GroupWorkoutSetupModel::cancel()
{
    if (!store() || !enabled())
        return;
    sandbox()->cancel();
    m_closed = true;
    tell();
}

void GroupWorkoutSetupModel::done()
{
    if (!store() || !enabled())
        return;
    sandbox()->apply();
    m_closed = true;
    tell();
}

void GroupWorkoutSetupModel::dismissed()
{
    if (store())
        sandbox()->cancel(); // nothing after a commit or a cancel
}

void GroupWorkoutSetupModel::commitSessionName(const QString &name)
{
    if (!store() || !enabled() || store()->workout().name == name)
        return;
    Workout copy = store()->workout();
    copy.name = name;
    store()->updateGameSettings(copy);
    store()->save();
}

void GroupWorkoutSetupModel::setActive(int row, bool active)
{
    if (!store() || !enabled() || row < 0 || row >= m_ergs.rows().size())
        return;
    roster()->activateWorkoutErg(m_ergs.rows()[row].id, active ? Toggle::on : Toggle::off);
}

void GroupWorkoutSetupModel::setShortName(int row, const QString &name)
{
    if (!store() || !enabled() || row < 0 || row >= m_ergs.rows().size())
        return;
    roster()->setNickname(m_ergs.rows()[row].id, name);
}

void GroupWorkoutSetupModel::setSendMarked(int row, bool marked)
{
    if (row < 0 || row >= m_ergs.rows().size())
        return;
    const QUuid id = m_ergs.rows()[row].id;
    if (marked)
        m_delivery.insert(id);
    else
        m_delivery.remove(id);
    refresh();
}

void GroupWorkoutSetupModel::scan()
{
    if (!store() || !enabled())
        return;
    store()->bluetooth().begin();
    store()->bluetooth().scan();
}

void GroupWorkoutSetupModel::setAll(Toggle participation)
{
    if (!store() || !enabled())
        return;
    const QList<Erg> ergs = roster()->available(); // taken once, in its order
    for (const Erg &erg : ergs)
        roster()->activateWorkoutErg(erg.id, participation);
}

void GroupWorkoutSetupModel::activateAll() { setAll(Toggle::on); }
void GroupWorkoutSetupModel::deactivateAll() { setAll(Toggle::off); }

void GroupWorkoutSetupModel::warmUp()
{
    if (!canWarmup())
        return;
    sandbox()->apply();
    TaskScope::start(monitors()->sendWarmup());
    m_closed = true;
    tell();
}

void GroupWorkoutSetupModel::send(std::optional<ErgIds> to)
{
    sandbox()->apply();
    TaskScope::start(monitors()->sendWorkout(std::move(to)));
}

void GroupWorkoutSetupModel::sendSelected()
{
    if (canSendSelected())
        send(marked());
}

void GroupWorkoutSetupModel::sendAll()
{
    if (canSendAll())
        send(std::nullopt);
}
