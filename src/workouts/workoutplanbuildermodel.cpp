#include "workouts/workoutplanbuildermodel.h"

#include "model/characters.h"
#include "session/sessionbinding.h"
#include "session/sessionqueue.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"
#include "shell/windowcontext.h"
#include "workouts/localplans.h"

using namespace Qt::StringLiterals;

namespace {

Workout defaultWarmup()
{
    Workout w;
    w.name = u"Warm-up"_s;
    w.unit = WorkUnit::seconds;
    w.amount = 300;
    return w;
}

// A character other than spaces and tabs.
bool hasText(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c != u' ' && c != u'\t'; });
}

} // namespace

WorkoutPlanBuilderModel::WorkoutPlanBuilderModel(QObject *parent) : WindowModel(parent)
{
    m_warmupForm.setWorkout(defaultWarmup());
    setAccount(new LivePortalAccount({}, this));
    connect(&m_warmupForm, &WorkoutFormModel::edited, this, &WorkoutPlanBuilderModel::changed);
    connect(&m_draftForm, &WorkoutFormModel::edited, this, [this](const Workout &w) {
        const auto &drafts = m_drafts.drafts();
        for (int row = 0; row < drafts.size(); ++row) {
            if (drafts[row].id == m_editing)
                m_drafts.setWorkout(row, w);
        }
        renameUniquely();
        changed();
    });
}

WorkoutPlanBuilderModel::~WorkoutPlanBuilderModel() = default;

void WorkoutPlanBuilderModel::setAccount(LivePortalAccount *account)
{
    if (m_account) {
        // A task of the old account may still resume; it must not reach the builder.
        disconnect(m_account, nullptr, this, nullptr);
        m_account->deleteLater();
    }
    m_account = account;
    emit accountChanged();
    connect(m_account, &LivePortalAccount::signedInChanged, this, [this] {
        if (m_account->signedIn()) {
            m_signingIn = false;
            TaskScope::start(loadLibrary());
        }
        changed();
    });
}

void WorkoutPlanBuilderModel::setAccountServices(LivePortalAccount::Services services)
{
    setAccount(new LivePortalAccount(std::move(services), this));
}

void WorkoutPlanBuilderModel::setPortal(PortalBrowser *portal)
{
    if (m_portal == portal)
        return;
    m_portal = portal;
    setAccount(new LivePortalAccount(portal ? portal->services() : LivePortalAccount::Services{}, this));
    if (portal)
        portal->attach(m_account);
    changed();
}

void WorkoutPlanBuilderModel::followInputs(WindowContext &)
{
    follow(queue(), &SessionQueue::changed, &WorkoutPlanBuilderModel::refresh);
    follow(binding(), &SessionBinding::readOnlyChanged, &WorkoutPlanBuilderModel::refresh);
}

void WorkoutPlanBuilderModel::setDirectLibrary(bool direct)
{
    if (m_directLibrary == direct)
        return;
    m_directLibrary = direct;
    refresh();
    emit stateChanged();
}

void WorkoutPlanBuilderModel::changed()
{
    refresh();
    emit stateChanged();
}

void WorkoutPlanBuilderModel::refresh()
{
    const bool writable = store() && !binding()->readOnly();
    const qsizetype used =
        m_directLibrary ? (store() ? queue()->ordered().size() : 0) : m_drafts.drafts().size();
    const qsizetype room = std::max<qsizetype>(0, kMost - used);
    m_profilePlans.setPlans(m_plans, room, writable);
    m_localPlans.setPlans(m_local, room, writable);
}

QList<Workout> WorkoutPlanBuilderModel::draftWorkouts() const
{
    QList<Workout> workouts;
    for (const auto &d : m_drafts.drafts())
        workouts.append(d.workout);
    return workouts;
}

bool WorkoutPlanBuilderModel::valid() const
{
    const auto workouts = draftWorkouts();
    // More than 50 would reach the session past the queue's limit through "Apply".
    if (workouts.isEmpty() || workouts.size() > kMost)
        return false;
    if (!std::all_of(workouts.cbegin(), workouts.cend(), [](const Workout &w) { return w.isValid(); }))
        return false;
    return m_justRow || m_warmupForm.workout().isValid();
}

std::optional<QString> WorkoutPlanBuilderModel::savedPlanName(const QString &typed)
{
    const QString name = prefixCharacters(typed.trimmed(), kPlanNameCharacters);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

bool WorkoutPlanBuilderModel::canSaveLocal() const
{
    // A name of line breaks alone is no name, though it holds no space or tab.
    return valid() && hasText(m_planName) && savedPlanName(m_planName);
}

bool WorkoutPlanBuilderModel::canSaveProfile() const
{
    return canSaveLocal() && m_account->signedIn() && !m_loading;
}

QString WorkoutPlanBuilderModel::editingId() const
{
    return m_editing ? m_editing->toString(QUuid::WithoutBraces) : QString();
}

void WorkoutPlanBuilderModel::setJustRow(bool justRow)
{
    if (m_justRow == justRow)
        return;
    m_justRow = justRow;
    changed();
}

void WorkoutPlanBuilderModel::setPlanName(const QString &name)
{
    if (m_planName == name)
        return;
    m_planName = name;
    emit stateChanged();
}

void WorkoutPlanBuilderModel::open()
{
    m_done = false;
    if (store()) {
        QList<WorkoutDraft> drafts{{QUuid::createUuid(), store()->workout()}};
        for (const Workout &w : store()->saved().workoutQueue.value_or(QList<Workout>{}))
            drafts.append({QUuid::createUuid(), w});
        m_drafts.setDrafts(drafts);
        m_justRow = !store()->saved().warmupWorkout.has_value();
        if (store()->saved().warmupWorkout)
            m_warmupForm.setWorkout(*store()->saved().warmupWorkout);
        m_local = localplans::read(store()->preferences());
    }
    syncDraftForm();
    changed();
    if (m_directLibrary)
        openLibrary();
}

void WorkoutPlanBuilderModel::apply()
{
    if (!valid() || !store())
        return;
    const QList<Workout> workouts = draftWorkouts();
    Workout first = workouts.first();
    first.name = store()->workout().name; // the session keeps its name
    SavedState saved = store()->saved();
    saved.completedWorkoutCount = 0;
    saved.workoutSequenceComplete = false;
    saved.previousWorkouts.reset();
    saved.workoutQueue = workouts.mid(1);
    saved.warmupWorkout = m_justRow ? std::nullopt : std::optional<Workout>(m_warmupForm.workout());
    store()->setSaved(std::move(saved));
    store()->setWorkout(first);
    store()->normalizeWorkoutNames();
    run()->invalidateWorkout();
    m_done = true;
    emit stateChanged();
}

void WorkoutPlanBuilderModel::renameUniquely()
{
    const QList<Workout> workouts = draftWorkouts();
    const QList<Workout> named = Workout::uniquelyNamed(workouts);
    for (int row = 0; row < named.size(); ++row)
        m_drafts.setWorkout(row, named[row]);
    syncDraftForm();
}

void WorkoutPlanBuilderModel::syncDraftForm()
{
    for (const auto &d : m_drafts.drafts()) {
        if (d.id == m_editing) {
            m_draftForm.setWorkout(d.workout);
            return;
        }
    }
}

void WorkoutPlanBuilderModel::appendDrafts(const QList<Workout> &workouts, int at)
{
    for (const Workout &w : workouts)
        m_drafts.insert(at++, {QUuid::createUuid(), w});
    renameUniquely();
}

void WorkoutPlanBuilderModel::addWorkout()
{
    if (!canAddWorkout())
        return;
    const QUuid id = QUuid::createUuid();
    m_drafts.insert(int(m_drafts.drafts().size()), {id, Workout{}});
    m_editing = id;
    m_drafts.setEditing(m_editing);
    renameUniquely();
    changed();
}

void WorkoutPlanBuilderModel::toggleEditing(int row)
{
    if (row < 0 || row >= m_drafts.drafts().size())
        return;
    const QUuid id = m_drafts.drafts()[row].id;
    m_editing = m_editing == id ? std::nullopt : std::optional<QUuid>(id);
    m_drafts.setEditing(m_editing);
    syncDraftForm();
    emit stateChanged();
}

void WorkoutPlanBuilderModel::moveUp(int row)
{
    if (row <= 0 || row >= m_drafts.drafts().size())
        return;
    m_drafts.move(row, row - 1);
    renameUniquely();
    changed();
}

void WorkoutPlanBuilderModel::moveDown(int row)
{
    if (row < 0 || row + 1 >= m_drafts.drafts().size())
        return;
    m_drafts.move(row, row + 1);
    renameUniquely();
    changed();
}

void WorkoutPlanBuilderModel::duplicate(int row)
{
    // The 50 of a group workout hold here too: a 51st draft could never be applied.
    if (row < 0 || row >= m_drafts.drafts().size() || !canAddWorkout())
        return;
    appendDrafts({m_drafts.drafts()[row].workout}, row + 1);
    changed();
}

void WorkoutPlanBuilderModel::removeDraft(int row)
{
    if (row < 0 || row >= m_drafts.drafts().size())
        return;
    m_drafts.removeAt(row);
    renameUniquely();
    changed();
}

void WorkoutPlanBuilderModel::drop(const QString &draftId, int onto)
{
    const auto &drafts = m_drafts.drafts();
    if (draftId.isEmpty() || onto < 0 || onto >= drafts.size())
        return;
    const QUuid id(draftId);
    const auto found = std::find_if(drafts.cbegin(), drafts.cend(), [&](const WorkoutDraft &d) { return d.id == id; });
    if (id.isNull() || found == drafts.cend())
        return;
    const int from = int(found - drafts.cbegin());
    if (from == onto)
        return;
    m_drafts.move(from, onto);
    renameUniquely();
    changed();
}

void WorkoutPlanBuilderModel::setCardFrame(int row, double top, double height)
{
    m_cardFrames.set(row, top, height);
}

void WorkoutPlanBuilderModel::dragChanged(int row, double y)
{
    const auto &drafts = m_drafts.drafts();
    m_cardFrames.keepFirst(drafts.size());
    if (!m_draggedId) {
        if (row < 0 || row >= drafts.size())
            return;
        m_draggedId = drafts[row].id;
    }
    m_dropRow = m_cardFrames.nearest(y);
    const bool target = m_dropRow && *m_dropRow < drafts.size();
    m_drafts.setDrag(m_draggedId, target ? std::optional<QUuid>(drafts[*m_dropRow].id) : std::nullopt);
}

void WorkoutPlanBuilderModel::dragEnded()
{
    const auto dragged = std::exchange(m_draggedId, std::nullopt);
    const auto onto = std::exchange(m_dropRow, std::nullopt);
    m_drafts.setDrag(std::nullopt, std::nullopt);
    // The payload is the draft's id: a draft removed meanwhile is refused, one moved is found.
    if (dragged && onto)
        drop(dragged->toString(QUuid::WithoutBraces), *onto);
}

void WorkoutPlanBuilderModel::openLibrary()
{
    m_library = true;
    emit stateChanged();
    TaskScope::start(loadLibrary());
}

void WorkoutPlanBuilderModel::backToWorkouts()
{
    if (m_directLibrary)
        return;
    m_library = false;
    emit stateChanged();
}

void WorkoutPlanBuilderModel::beginSignIn()
{
    m_signingIn = true;
    emit stateChanged();
    m_account->signIn();
}

void WorkoutPlanBuilderModel::endSignIn()
{
    m_signingIn = false;
    emit stateChanged();
}

QCoro::Task<void> WorkoutPlanBuilderModel::loadLibrary()
{
    const auto guard = m_tasks.guard();
    m_loading = true;
    emit stateChanged();
    auto plans = co_await m_account->workoutPlans();
    if (!guard)
        co_return;
    if (plans) {
        m_plans = plans.take();
        m_message.reset();
    } else {
        m_message = kProfileUnavailable;
    }
    m_loading = false;
    changed();
}

WorkoutPlan WorkoutPlanBuilderModel::newPlan() const
{
    return {
        .id = QUuid::createUuid(),
        .name = savedPlanName(m_planName).value_or(QString()),
        .warmup = m_justRow ? std::nullopt : std::optional<Workout>(m_warmupForm.workout()),
        .workouts = draftWorkouts(),
    };
}

void WorkoutPlanBuilderModel::saveLocal()
{
    if (!canSaveLocal() || !store())
        return;
    // Re-read and merge by id: a plan another window saved meanwhile stays.
    auto saved = localplans::insert(store()->preferences(), newPlan());
    if (saved) {
        m_local = saved.take();
        m_message = u"Saved on this "_s + kComputerNoun;
        m_planName.clear();
    } else {
        // As after a failed profile save: the name stays for another try, and the list shows
        // what is stored.
        m_local = localplans::read(store()->preferences());
        m_message = u"Not saved on this "_s + kComputerNoun + u". "_s + saved.error();
    }
    changed();
}

void WorkoutPlanBuilderModel::saveProfile()
{
    if (!canSaveProfile())
        return;
    TaskScope::start(saveToProfile(newPlan()));
}

QCoro::Task<void> WorkoutPlanBuilderModel::saveToProfile(WorkoutPlan plan)
{
    const auto guard = m_tasks.guard();
    m_loading = true;
    emit stateChanged();
    auto saved = co_await m_account->savePlan(plan);
    if (!guard)
        co_return;
    if (saved) {
        m_plans.prepend(plan);
        m_message = u"Saved to your profile"_s;
        m_planName.clear();
    } else {
        m_message = saved.error();
    }
    m_loading = false;
    changed();
}

std::optional<WorkoutPlan> WorkoutPlanBuilderModel::planAt(bool profile, int row) const
{
    const auto &plans = profile ? m_plans : m_local;
    if (row < 0 || row >= plans.size())
        return std::nullopt;
    return plans[row];
}

void WorkoutPlanBuilderModel::addPlan(bool profile, int row)
{
    const auto plan = planAt(profile, row);
    const auto &list = profile ? m_profilePlans : m_localPlans;
    if (!plan || !list.rowAt(row).canAdd)
        return;
    if (m_directLibrary) {
        queue()->append(plan->workouts);
        m_done = true;
        emit stateChanged();
        return;
    }
    appendDrafts(plan->workouts, int(m_drafts.drafts().size()));
    m_library = false;
    changed();
}

void WorkoutPlanBuilderModel::usePlan(bool profile, int row)
{
    const auto plan = planAt(profile, row);
    if (m_directLibrary || !plan || !planUsable(*plan))
        return;
    QList<WorkoutDraft> drafts;
    for (const Workout &w : plan->workouts)
        drafts.append({QUuid::createUuid(), w});
    m_drafts.setDrafts(drafts);
    m_drafts.setEditing(m_editing);
    m_justRow = !plan->warmup.has_value();
    if (plan->warmup)
        m_warmupForm.setWorkout(*plan->warmup);
    m_library = false;
    renameUniquely();
    changed();
}

void WorkoutPlanBuilderModel::deletePlan(bool profile, int row)
{
    const auto plan = planAt(profile, row);
    if (!plan)
        return;
    if (profile) {
        if (!m_loading)
            TaskScope::start(deleteFromProfile(plan->id));
        return;
    }
    if (store()) {
        auto removed = localplans::remove(store()->preferences(), plan->id);
        if (removed) {
            m_local = removed.take();
        } else {
            m_local = localplans::read(store()->preferences());
            m_message = u"Not deleted from this "_s + kComputerNoun + u". "_s + removed.error();
        }
    }
    changed();
}

QCoro::Task<void> WorkoutPlanBuilderModel::deleteFromProfile(QUuid id)
{
    const auto guard = m_tasks.guard();
    auto deleted = co_await m_account->deletePlan(id);
    if (!guard)
        co_return;
    if (deleted)
        m_plans.removeIf([&](const WorkoutPlan &p) { return p.id == id; });
    else
        m_message = deleted.error();
    changed();
}
