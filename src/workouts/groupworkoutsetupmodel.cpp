#include "workouts/groupworkoutsetupmodel.h"

#include "model/pacetext.h"
#include "pm5/bluetoothstore.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QList<RowRole<SetupErgRow>> SetupErgRow::roles()
{
    return {{"active", &SetupErgRow::active}, {"shortName", &SetupErgRow::shortName}, {"name", &SetupErgRow::name},
            {"status", &SetupErgRow::status}, {"reading", &SetupErgRow::reading},
            {"sendMarked", &SetupErgRow::sendMarked}};
}

// ---------------------------------------------------------------------------------------------

GroupWorkoutSetupModel::GroupWorkoutSetupModel(QObject *parent) : QObject(parent) {}

GroupWorkoutSetupModel::~GroupWorkoutSetupModel() = default;

void GroupWorkoutSetupModel::setStore(SessionStore *store)
{
    if (m_store == store)
        return;
    if (m_store) {
        disconnect(m_store, nullptr, this, nullptr);
        disconnect(&m_store->bluetooth(), nullptr, this, nullptr);
    }
    m_store = store;
    if (store) {
        for (auto signal : {&SessionStore::setupChanged, &SessionStore::monitorsChanged, &SessionStore::phaseChanged,
                            &SessionStore::errorChanged, &SessionStore::warmupRunningChanged,
                            &SessionStore::warmupPausedChanged})
            connect(store, signal, this, &GroupWorkoutSetupModel::refresh);
        for (auto signal : {&BluetoothStore::discoveredChanged, &BluetoothStore::metricsChanged,
                            &BluetoothStore::permissionDeniedChanged})
            connect(&store->bluetooth(), signal, this, &GroupWorkoutSetupModel::refresh);
    }
    emit storeChanged();
    refresh();
}

QString GroupWorkoutSetupModel::sessionName() const { return m_store ? m_store->workout().name : QString(); }

QString GroupWorkoutSetupModel::warmupLine() const
{
    if (!m_store)
        return {};
    const auto &warmup = m_store->saved().warmupWorkout;
    return u"Warm-up: "_s + (warmup ? warmup->summary(QLocale()) : u"Just Row"_s);
}

QString GroupWorkoutSetupModel::planLine() const
{
    if (!m_store)
        return {};
    QStringList parts{m_store->workout().summary(QLocale())};
    for (const Workout &w : m_store->saved().workoutQueue.value_or(QList<Workout>{}))
        parts.append(w.summary(QLocale()));
    return parts.join(u" → "_s);
}

QString GroupWorkoutSetupModel::countsText() const
{
    if (!m_store)
        return {};
    return QString::number(m_store->selected().size()) + u" active · "_s
        + QString::number(m_store->available().size()) + u" discovered"_s;
}

bool GroupWorkoutSetupModel::permissionDenied() const { return m_store && m_store->bluetooth().permissionDenied(); }

QString GroupWorkoutSetupModel::error() const
{
    return m_store ? m_store->sessionWording(m_store->errorText()) : QString();
}

QString GroupWorkoutSetupModel::warmupTitle() const
{
    return m_store ? m_store->sessionWording(u"Warm Up"_s) : u"Warm Up"_s;
}

ErgIds GroupWorkoutSetupModel::marked() const
{
    ErgIds ids;
    if (!m_store)
        return ids;
    for (const QUuid &id : m_delivery) {
        if (m_store->selected().contains(id))
            ids.insert(id);
    }
    return ids;
}

bool GroupWorkoutSetupModel::canWarmup() const { return enabled() && !m_store->selected().isEmpty(); }
bool GroupWorkoutSetupModel::canSendSelected() const { return enabled() && !marked().isEmpty() && m_store->workout().isValid(); }
bool GroupWorkoutSetupModel::canSendAll() const { return canWarmup() && m_store->workout().isValid(); }

void GroupWorkoutSetupModel::refresh()
{
    QList<SetupErgRow> rows;
    if (m_store) {
        const auto &metrics = m_store->bluetooth().metrics();
        for (const Erg &erg : m_store->available()) {
            SetupErgRow row{.id = erg.id, .active = m_store->selected().contains(erg.id)};
            for (const Erg &saved : m_store->saved().ergs) {
                if (saved.id == erg.id)
                    row.shortName = saved.nickname.value_or(QString());
            }
            row.name = erg.name;
            row.status = m_store->preparationStatus(erg);
            if (const auto it = metrics.constFind(erg.id); it != metrics.cend()) {
                row.reading = QString::number(qint64(it->distance)) + u" m · "_s + QString::number(it->strokeRate)
                    + u" spm · "_s + paceText(it->pace);
            }
            row.sendMarked = m_delivery.contains(erg.id);
            rows.append(row);
        }
    }
    m_ergs.update(std::move(rows));
    emit changed();
}

void GroupWorkoutSetupModel::show()
{
    m_delivery.clear();
    m_closed = false;
    if (!m_store)
        return;
    m_store->beginSetupEditing();
    m_store->discoverWorkoutErgs(m_store->bluetooth().discovered());
    m_store->bluetooth().begin();
    m_store->bluetooth().scan();
    refresh();
}

void GroupWorkoutSetupModel::cancel()
{
    if (!m_store || !enabled())
        return;
    m_store->cancelSetupEditing();
    m_closed = true;
    emit changed();
}

void GroupWorkoutSetupModel::done()
{
    if (!m_store || !enabled())
        return;
    m_store->applySetupEditing();
    m_closed = true;
    emit changed();
}

void GroupWorkoutSetupModel::dismissed()
{
    if (m_store)
        m_store->cancelSetupEditing(); // nothing after a commit or a cancel
}

void GroupWorkoutSetupModel::commitSessionName(const QString &name)
{
    if (!m_store || !enabled() || m_store->workout().name == name)
        return;
    Workout copy = m_store->workout();
    copy.name = name;
    m_store->updateGameSettings(copy);
    m_store->save();
}

void GroupWorkoutSetupModel::setActive(int row, bool active)
{
    if (!m_store || !enabled() || row < 0 || row >= m_ergs.rows().size())
        return;
    m_store->activateWorkoutErg(m_ergs.rows()[row].id, active ? Toggle::on : Toggle::off);
}

void GroupWorkoutSetupModel::setShortName(int row, const QString &name)
{
    if (!m_store || !enabled() || row < 0 || row >= m_ergs.rows().size())
        return;
    m_store->setNickname(m_ergs.rows()[row].id, name);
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
    if (!m_store || !enabled())
        return;
    m_store->bluetooth().begin();
    m_store->bluetooth().scan();
}

void GroupWorkoutSetupModel::setAll(Toggle participation)
{
    if (!m_store || !enabled())
        return;
    const QList<Erg> ergs = m_store->available(); // taken once, in its order
    for (const Erg &erg : ergs)
        m_store->activateWorkoutErg(erg.id, participation);
}

void GroupWorkoutSetupModel::activateAll() { setAll(Toggle::on); }
void GroupWorkoutSetupModel::deactivateAll() { setAll(Toggle::off); }

void GroupWorkoutSetupModel::warmUp()
{
    if (!canWarmup())
        return;
    m_store->applySetupEditing();
    TaskScope::start(m_store->sendWarmup());
    m_closed = true;
    emit changed();
}

void GroupWorkoutSetupModel::send(std::optional<ErgIds> to)
{
    m_store->applySetupEditing();
    TaskScope::start(m_store->sendWorkout(std::move(to)));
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
