#include "account/sessionchoosermodel.h"

#include "session/savedsetups.h"
#include "session/sessionbinding.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"
#include "session/setupsandbox.h"

#include "live/oarfestbroadcast.h"
#include "model/characters.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString kNameLength = u"Enter a session name of 1–80 characters."_s;
const QString kClosed = u"This session is closed. View its results instead."_s;
const QString kLastUnchecked = u"Could not check the last event. Load from Keelwise Live to reconnect."_s;

struct VisibilityChoice
{
    QString value;
    QString title;
};

const std::array<VisibilityChoice, 3> &visibilities()
{
    static const std::array<VisibilityChoice, 3> choices{{
        {u"unlisted"_s, u"Unlisted · anyone with the link"_s},
        {u"public"_s, u"Public · listed on Keelwise Live"_s},
        {u"private"_s, u"Private · club organizers"_s},
    }};
    return choices;
}

QStringList visibilityTitles()
{
    QStringList titles;
    for (const auto &choice : visibilities())
        titles.append(choice.title);
    return titles;
}

int visibilityIndex(const QString &visibility)
{
    const auto &choices = visibilities();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].value == visibility)
            return int(i);
    }
    return 0;
}

} // namespace

SessionChooserModel::SessionChooserModel(QObject *parent)
    : WindowModel(parent), m_start(new ChooserStartPage(this)),
      m_details(new NewSessionForm(visibilityTitles(), this)), m_existing(new ExistingSessionsPage(this)),
      m_footer(new ChooserFooter(this))
{
    connect(m_existing->sessions(), &OnlineSessionsModel::countChanged, this, &SessionChooserModel::update);
    connect(m_existing, &ExistingSessionsPage::codeChanged, this, &SessionChooserModel::update);
    makeAccount({});
    update();
}

namespace {
// The name under which the window presents the chooser's results sheet, over the chooser.
constexpr QStringView kChooserResults = u"chooserResults";
} // namespace

SessionChooserModel::~SessionChooserModel()
{
    m_tasks.close();
    // The results sheet goes with the chooser that opened it.
    if (m_context && m_resultsOpen)
        m_context->state()->dismiss(kChooserResults.toString());
}

SessionStore *SessionChooserModel::store() const
{
    return m_context ? m_context->store() : nullptr;
}

void SessionChooserModel::makeAccount(LivePortalAccount::Services services)
{
    for (const auto &c : std::as_const(m_accountConnections))
        disconnect(c);
    m_accountConnections.clear();
    delete m_account;
    m_account = new LivePortalAccount(std::move(services), this);
    m_accountConnections.append(connect(m_account, &LivePortalAccount::errorChanged, this,
                                        &SessionChooserModel::accountErrorChanged));
    m_accountConnections.append(connect(m_account, &LivePortalAccount::signedInChanged, this,
                                        &SessionChooserModel::accountSignedInChanged));
    for (auto signal : {&LivePortalAccount::signedInChanged, &LivePortalAccount::clubsChanged})
        m_accountConnections.append(connect(m_account, signal, this, &SessionChooserModel::update));
}

void SessionChooserModel::followInputs(WindowContext &context)
{
    for (auto signal : {&SessionStore::kindChanged, &SessionStore::workoutChanged,
                        &SessionStore::resumeSessionChanged, &SessionStore::phaseChanged})
        follow(context.store(), signal, &SessionChooserModel::update);
    follow(binding(), &SessionBinding::readOnlyChanged, &SessionChooserModel::update);
    follow(warmup(), &SessionWarmup::runningChanged, &SessionChooserModel::update);
    follow(sandbox(), &SetupSandbox::editingChanged, &SessionChooserModel::update);
    follow(context.state(), &RootViewState::presentedSheetsChanged, &SessionChooserModel::followResults);
}

void SessionChooserModel::refresh()
{
    followResults();
    PortalBrowser *portal = m_context ? m_context->portal() : nullptr;
    if (m_portal != portal) {
        m_portal = portal;
        // The portal names the service; the account is made for it before the chooser is shown.
        makeAccount(portal ? portal->services() : LivePortalAccount::Services{});
        if (portal)
            portal->attach(m_account);
        Q_EMIT accountChanged();
        Q_EMIT accountErrorChanged();
    }
    SessionStore *store = this->store();
    if (!m_results || m_resultsStore != store) {
        m_resultsStore = store;
        delete m_results;
        m_results = new ResultsLinksModel(store ? &store->broadcast() : nullptr, ResultsLinksModel::Owner::chooser, this);
        Q_EMIT resultsChanged();
    }
    update();
}

// ---------------------------------------------------------------------------------------------
// What is shown

SessionChooserModel::Page SessionChooserModel::page() const
{
    if (m_signIn)
        return Page::signIn;
    if (m_opening)
        return Page::details;
    if (m_choosingExisting)
        return m_loadingCloud ? Page::connectionCode : Page::existing;
    return Page::choices;
}

bool SessionChooserModel::showsContinue() const
{
    const SessionStore *store = this->store();
    return store && store->saved().resumeSession.value_or(false) && !m_checkingLast
        && !store->workout().name.isEmpty() && !m_lastClosed && !binding()->readOnly();
}

QString SessionChooserModel::backHelp() const
{
    if (page() == Page::choices)
        return {};
    if (m_signIn)
        return u"Back to session details"_s;
    if (m_loadingCloud)
        return u"Back to open options"_s;
    return u"Back to session choices"_s;
}

void SessionChooserModel::update()
{
    const SessionStore *store = this->store();
    const QString name = store ? store->workout().name : QString();
    const bool signedIn = m_account->signedIn();
    const auto &clubs = m_account->clubs();

    m_start->setShowsContinue(showsContinue());
    m_start->setContinueTitle(store ? u"Continue · "_s + name : QString());
    m_start->setCheckingLast(m_checkingLast);

    m_details->setDetailsTitle(store && store->sessionKind() == SessionKind::groupWorkout ? u"Create Group Workout"_s
                                                                                          : u"Create Competition"_s);
    m_details->setSessionName(name);
    m_details->setWantsLive(m_wantsLive);
    m_details->setSignedIn(signedIn);
    QStringList clubChoices{u"Choose club"_s};
    int clubIndex = 0;
    for (qsizetype i = 0; i < clubs.size(); ++i) {
        clubChoices.append(clubs[i].name);
        if (clubIndex == 0 && clubs[i].id == m_clubId)
            clubIndex = int(i) + 1;
    }
    m_details->setClubChoices(clubChoices);
    m_details->setShowsNoClubNotice(signedIn && clubs.isEmpty());
    m_details->setClubIndex(clubIndex);
    m_details->setVisibilityIndex(visibilityIndex(m_visibility));

    m_existing->setSignedIn(signedIn);
    m_existing->setFetchingSessions(m_fetchingSessions);
    m_existing->setShowsNoSessions(signedIn && m_existing->sessions()->rowCount() == 0 && !m_fetchingSessions
                                   && !m_error);

    m_footer->setBackHelp(backHelp());
    // The untrimmed name counts: 80 characters and a space are refused although the trimmed
    // form would pass.
    const bool nameFits = !name.trimmed().isEmpty() && characterCount(name, kMaxNameCharacters) <= kMaxNameCharacters;
    m_footer->setCanCreate(!m_busy && nameFits && !(m_wantsLive && (!signedIn || m_clubId.isEmpty())));
    m_footer->setCreateTitle(m_busy        ? u"Creating…"_s
                             : m_wantsLive ? u"Create on Keelwise Live"_s
                                           : u"Create Session"_s);
    m_footer->setCanOpenCode(!m_busy && !m_existing->code().trimmed().isEmpty());
    m_footer->setOpenTitle(m_busy ? u"Opening…"_s : u"Open Session"_s);
}

// ---------------------------------------------------------------------------------------------
// The last-session check

void SessionChooserModel::shown()
{
    if (m_shown || !store())
        return;
    m_shown = true;
    TaskScope::start(checkLastSession());
}

QCoro::Task<void> SessionChooserModel::checkLastSession()
{
    const auto guard = m_tasks.guard();
    QPointer<SessionStore> store = this->store();
    m_lastClosed = binding()->readOnly();
    OarfestBroadcast &broadcast = store->broadcast();
    const SessionKind kind = store->sessionKind();
    if (!broadcast.eventId().isEmpty() && (kind == SessionKind::event || broadcast.enabled())) {
        auto closed = co_await broadcast.refreshCurrentEventStatus();
        if (!guard || !store)
            co_return;
        if (closed && closed.value()) {
            m_lastClosed = true;
            SavedState saved = store->saved();
            saved.eventReadOnly = true;
            store->setSaved(std::move(saved));
            store->save();
        } else if (!closed && (store->sessionKind() == SessionKind::event || broadcast.hasSavedConnection())) {
            m_lastClosed = true;
            setError(kLastUnchecked);
        }
    }
    m_checkingLast = false;
    update();
}

// ---------------------------------------------------------------------------------------------
// The choices page

void SessionChooserModel::continueSession()
{
    if (!showsContinue() || m_busy)
        return;
    setBusy(true);
    setError(std::nullopt);
    TaskScope::start(continuing());
}

QCoro::Task<void> SessionChooserModel::continuing()
{
    const auto guard = m_tasks.guard();
    if (binding()->liveDestination()) {
        // Reconnects the broadcast to the session's own event; the local setup stays.
        // A named local: GCC 12 mishandles braced temporaries inside a co_await expression.
        const SessionBinding::ConnectOptions options{.loadCloud = false, .allowSessionChange = false};
        auto bound = co_await binding()->connectEvent(std::nullopt, std::nullopt, options);
        if (!guard)
            co_return;
        if (!bound) {
            setError(bound.error());
            setBusy(false);
            co_return;
        }
    }
    // Busy until the task is over: the window may take the chooser away in the meantime.
    Q_EMIT continued();
    if (guard)
        setBusy(false);
}

void SessionChooserModel::newGroupWorkout()
{
    SessionStore *store = this->store();
    if (!store)
        return;
    sandbox()->begin();
    store->newGroupWorkout();
    beginOpening();
}

void SessionChooserModel::newCompetition()
{
    SessionStore *store = this->store();
    if (!store)
        return;
    sandbox()->begin();
    setups()->newConfiguration();
    beginOpening();
}

void SessionChooserModel::beginOpening()
{
    // A new slug makes the next creation on the service a new event, not a retry of an earlier.
    m_account->setCreationSlug(LivePortalAccount::newCreationSlug());
    m_account->setCreatedCode(std::nullopt);
    setError(std::nullopt);
    m_wantsLive = true;
    setPageFlag(m_opening, true);
    update();
    TaskScope::start(refreshAccount());
}

void SessionChooserModel::openExisting()
{
    setPageFlag(m_choosingExisting, true);
    setError(std::nullopt);
    loadSessions();
}

void SessionChooserModel::closeWindow()
{
    Q_EMIT closeWindowRequested();
}

// ---------------------------------------------------------------------------------------------
// The account

QCoro::Task<void> SessionChooserModel::refreshAccount()
{
    const auto guard = m_tasks.guard();
    co_await m_account->refresh();
    if (!guard || !m_clubId.isEmpty())
        co_return;
    const auto &clubs = m_account->clubs();
    setClubId(clubs.isEmpty() ? QString() : clubs.first().id);
}

void SessionChooserModel::loadSessions()
{
    if (m_fetchingSessions)
        return;
    setFetchingSessions(true);
    TaskScope::start(fetchSessions());
}

QCoro::Task<void> SessionChooserModel::fetchSessions()
{
    const auto guard = m_tasks.guard();
    setError(std::nullopt);
    co_await m_account->refresh();
    if (!guard)
        co_return;
    if (m_account->signedIn()) {
        auto listed = co_await m_account->sessions();
        if (!guard)
            co_return;
        if (listed)
            m_existing->sessions()->setSessions(listed.value());
        else
            setError(listed.error()); // the previous list stays
    } else {
        m_existing->sessions()->setSessions({});
    }
    setFetchingSessions(false);
}

void SessionChooserModel::signIn()
{
    m_account->signIn();
    setPageFlag(m_signIn, true);
}

void SessionChooserModel::accountSignedInChanged()
{
    // Only a sign-in started here, and only its completion, changes the page.
    if (!m_account->signedIn() || !m_signIn)
        return;
    setPageFlag(m_signIn, false);
    if (m_choosingExisting) {
        loadSessions();
        return;
    }
    setPageFlag(m_opening, true);
    setWantsLive(true);
    const auto &clubs = m_account->clubs();
    setClubId(clubs.isEmpty() ? QString() : clubs.first().id);
}

// ---------------------------------------------------------------------------------------------
// The session details page

void SessionChooserModel::setSessionName(const QString &name)
{
    SessionStore *store = this->store();
    if (!store || m_busy || store->workout().name == name)
        return;
    Workout workout = store->workout();
    workout.name = name;
    store->setWorkout(workout);
}

void SessionChooserModel::chooseClub(int index)
{
    const auto &clubs = m_account->clubs();
    setClubId(index >= 1 && index <= clubs.size() ? clubs[index - 1].id : QString());
}

void SessionChooserModel::chooseVisibility(int index)
{
    const auto &choices = visibilities();
    if (index < 0 || std::size_t(index) >= choices.size() || m_visibility == choices[std::size_t(index)].value)
        return;
    m_visibility = choices[std::size_t(index)].value;
    update();
}

void SessionChooserModel::create()
{
    if (!store() || m_busy || !m_opening)
        return;
    const QString trimmed = store()->workout().name.trimmed();
    if (trimmed.isEmpty() || characterCount(trimmed, kMaxNameCharacters) > kMaxNameCharacters) {
        setError(kNameLength);
        return;
    }
    setBusy(true);
    setError(std::nullopt);
    TaskScope::start(openingPrepared());
}

QCoro::Task<void> SessionChooserModel::openingPrepared()
{
    const auto guard = m_tasks.guard();
    QPointer<SessionStore> store = this->store();
    // The window's areas as the task began: the window may hand the model another context meanwhile.
    const QPointer<SetupSandbox> sandbox = this->sandbox();
    if (m_wantsLive) {
        auto live = co_await m_account->createEventAndBind(store, m_clubId, m_visibility);
        if (!guard)
            co_return;
        if (!live) {
            // A closed window leaves nothing to show.
            setError(live.code() == CreateBroadcastFailure::abandoned ? std::nullopt
                                                                      : std::optional<QString>(live.error()));
            setBusy(false);
            co_return;
        }
    }
    sandbox->apply();
    // What the window does with a newly opened session: it can be continued from now on.
    SavedState saved = store->saved();
    saved.resumeSession = true;
    store->setSaved(std::move(saved));
    store->save();
    setPageFlag(m_opening, false);
    Q_EMIT opened();
    if (guard)
        setBusy(false);
}

void SessionChooserModel::runLocally()
{
    if (!store() || m_busy || !m_opening)
        return;
    skipLive();
    create();
}

void SessionChooserModel::skipLive()
{
    m_account->stopLoading();
    setPageFlag(m_signIn, false);
    setWantsLive(false);
    setError(std::nullopt);
    SessionStore *store = this->store();
    if (store->sessionKind() == SessionKind::event) {
        SavedState saved = store->saved();
        saved.sessionKind = SessionKind::localEvent;
        store->setSaved(std::move(saved));
    }
}

// ---------------------------------------------------------------------------------------------
// The existing-session pages

void SessionChooserModel::refreshSessions()
{
    loadSessions();
}

void SessionChooserModel::openRow(int row)
{
    if (m_busy || row < 0 || row >= m_existing->sessions()->rowCount())
        return;
    const PortalSession session = m_existing->sessions()->sessions()[row];
    if (session.readOnly) {
        if (const auto url = eventResultsUrl(m_account->site().baseText(), session.id))
            Q_EMIT openExternally(*url);
        return;
    }
    setBusy(true);
    setError(std::nullopt);
    TaskScope::start(openingRow(session));
}

QCoro::Task<void> SessionChooserModel::openingRow(PortalSession session)
{
    const auto guard = m_tasks.guard();
    auto code = co_await m_account->connectionCode(std::move(session));
    if (!guard)
        co_return;
    if (!code) {
        setError(code.error());
        setBusy(false);
        co_return;
    }
    m_existing->setCode(code.take());
    co_await openingCloud();
}

void SessionChooserModel::useConnectionCode()
{
    if (m_busy)
        return;
    setPageFlag(m_loadingCloud, true);
    setError(std::nullopt);
}

void SessionChooserModel::openSession()
{
    if (!m_footer->canOpenCode())
        return;
    setBusy(true);
    setError(std::nullopt);
    TaskScope::start(openingCloud());
}

QCoro::Task<void> SessionChooserModel::openingCloud()
{
    const auto guard = m_tasks.guard();
    QPointer<SessionStore> store = this->store();
    // The window's binding as the task began: the window may hand the model another context meanwhile.
    const QPointer<SessionBinding> binding = this->binding();
    setBusy(true);
    const QString code = m_existing->code();
    auto preview = co_await store->broadcast().previewConnection(code);
    if (!guard)
        co_return;
    if (!preview || !store) {
        setError(preview ? std::nullopt : std::optional<QString>(preview.error()));
        setBusy(false);
        co_return;
    }
    const ConnectedEvent event = preview.value();
    if (event.closed.value_or(false) || event.certifiedAt) {
        setError(kClosed);
        setResultsOpen(true);
        setBusy(false);
        co_return;
    }
    const SessionBinding::ConnectOptions options{.loadCloud = true, .allowSessionChange = true};
    auto bound = co_await binding->connectEvent(code, event, options);
    if (!guard)
        co_return;
    if (!bound || !store) {
        setError(bound ? std::nullopt : std::optional<QString>(bound.error()));
        setBusy(false);
        co_return;
    }
    SavedState saved = store->saved();
    saved.resumeSession = true;
    store->setSaved(std::move(saved));
    store->save();
    Q_EMIT continued();
    if (guard)
        setBusy(false);
}

void SessionChooserModel::openFile()
{
    if (m_busy)
        return;
    Q_EMIT openFileRequested();
}

void SessionChooserModel::back()
{
    if (m_busy)
        return;
    setError(std::nullopt);
    if (m_signIn) {
        m_account->stopLoading();
        setPageFlag(m_signIn, false);
    } else if (m_opening) {
        sandbox()->cancel();
        setPageFlag(m_opening, false);
    } else if (m_loadingCloud) {
        setPageFlag(m_loadingCloud, false);
    } else {
        setPageFlag(m_choosingExisting, false);
    }
}

void SessionChooserModel::closeResults()
{
    setResultsOpen(false);
}

// ---------------------------------------------------------------------------------------------
// Setters

void SessionChooserModel::setPageFlag(bool &flag, bool value)
{
    if (flag == value)
        return;
    const Page before = page();
    flag = value;
    if (page() != before)
        Q_EMIT pageChanged();
    update(); // the back button's help
}

void SessionChooserModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
    update();
}

void SessionChooserModel::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
    update(); // "No sessions yet." gives way to an error
}

void SessionChooserModel::setWantsLive(bool wantsLive)
{
    if (m_wantsLive == wantsLive)
        return;
    m_wantsLive = wantsLive;
    update();
    // Turning the live option on reads the account and its clubs again.
    if (wantsLive)
        TaskScope::start(refreshAccount());
}

void SessionChooserModel::setClubId(const QString &clubId)
{
    if (m_clubId == clubId)
        return;
    m_clubId = clubId;
    update();
}

void SessionChooserModel::setFetchingSessions(bool fetching)
{
    if (m_fetchingSessions == fetching)
        return;
    m_fetchingSessions = fetching;
    update();
}

void SessionChooserModel::setResultsOpen(bool open)
{
    if (!m_context)
        return;
    m_context->state()->setPresented(kChooserResults.toString(), open);
}

void SessionChooserModel::followResults()
{
    const bool open = m_context && m_context->state()->presents(kChooserResults.toString());
    if (m_resultsOpen == open)
        return;
    m_resultsOpen = open;
    Q_EMIT resultsOpenChanged();
}
