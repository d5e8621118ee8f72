#include "app/sessionfilepanels.h"

#include "shell/replacequestion.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "model/sessionfile.h"
#include "platform/atomicfile.h"
#include "platform/panelurl.h"
#include "session/sessionfiles.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QString kCouldNotSave = u"Could not save session. "_s;
const QString kCouldNotOpen = u"Could not open session. "_s;

// A piece or warm-up under way: the store would refuse the file anyway, so no panel shows.
bool runsPieceOrWarmup(const SessionStore &store)
{
    return store.busy() || store.phase() == Phase::paused || store.warmup()->running() || store.warmup()->paused();
}

} // namespace

QString SessionFilePanelRules::suggestedFileName(const QString &workoutName)
{
    QString name;
    name.reserve(workoutName.size());
    for (const QChar ch : workoutName) {
        if (ch == u'/' || ch == u'\\')
            name += u'-';
        else if (ch.category() != QChar::Other_Control && ch.category() != QChar::Other_Format)
            name += ch;
    }
    qsizetype firstKept = 0;
    while (firstKept < name.size() && name.at(firstKept) == u'.')
        ++firstKept;
    name.remove(0, firstKept);
    if (name.size() > kMaxSuggestedNameLength) {
        qsizetype cut = kMaxSuggestedNameLength;
        if (name.at(cut - 1).isHighSurrogate()) // never half a character
            --cut;
        name.truncate(cut);
    }
    if (name.isEmpty())
        name = u"Session"_s;
    return name + u'.' + kSessionSuffix;
}

bool SessionFilePanelRules::isOpenable(const QUrl &url)
{
    const QString suffix = QFileInfo(url.path()).suffix().toLower();
    return suffix == kSessionSuffix || suffix == u"keelwise"_s || suffix == u"json"_s;
}

Result<QByteArray> SessionFilePanelRules::readChosenFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return Failure{u"Only a file on this computer can be opened."_s};
    if (!isOpenable(url))
        return Failure{u"Choose a session file ending in .row, .keelwise or .json."_s};
    auto read = AtomicFile::read(url.toLocalFile(), kMaxFileBytes);
    if (!read)
        return Failure{read.error()};
    return read.take();
}

QString SessionFilePanelRules::replaceQuestion(const QString &path)
{
    return ReplaceQuestion::title(path);
}

QString SessionFilePanelRules::replaceDetail(const QString &path)
{
    return ReplaceQuestion::detail(path);
}

SessionFilePanels::SessionFilePanels(QObject *parent) : WindowModel(parent) {}

SessionFilePanels::~SessionFilePanels()
{
    if (!m_context)
        return;
    // The question goes with the panels whose answers it waits for.
    RootViewState &state = *m_context->state();
    state.holdElsewhere(kReplaceQuestion.toString(), {}, {});
    state.dismiss(kReplaceQuestion.toString());
}

void SessionFilePanels::followInputs(WindowContext &context)
{
    // The view state presents the question exactly while it is asked; putting it away (Cancel,
    // Escape) is Cancel: nothing is written and the save panel comes back.
    context.state()->holdElsewhere(
        kReplaceQuestion.toString(), [self = QPointer(this)] { return self && self->m_replacing.has_value(); },
        [self = QPointer(this)] {
            if (self)
                self->replaceCancelled();
        });
}

void SessionFilePanels::setReplacing(std::optional<QUrl> target)
{
    if (target == m_replacing)
        return;
    m_replacing = std::move(target);
    Q_EMIT replaceQuestionChanged();
    if (!m_context)
        return;
    if (m_replacing)
        m_context->state()->present(kReplaceQuestion.toString());
    else
        m_context->state()->dismiss(kReplaceQuestion.toString());
}

QStringList SessionFilePanels::saveNameFilters()
{
    return {u"Keelwise session (*.row)"_s};
}

QStringList SessionFilePanels::openNameFilters()
{
    return {u"Session files (*.row *.keelwise *.json)"_s};
}

void SessionFilePanels::save(Completion completion)
{
    if (!m_context)
        return;
    SessionStore &store = *m_context->store();
    setReplacing(std::nullopt); // a question left unanswered goes with the panel it came from
    // A setup that cannot be written is told before the operator picks a place for it.
    const auto bytes = store.files().data();
    if (!bytes) {
        store.setError(bytes.error());
        return;
    }
    const QUrl suggested = QUrl::fromLocalFile(
        QDir(startFolder().toLocalFile()).filePath(SessionFilePanelRules::suggestedFileName(store.workout().name)));
    if (suggested != m_suggestedFile)
        m_suggestedFile = suggested;
    Q_EMIT suggestedFileChanged(); // the start folder may have gone since
    m_saveCompletion = std::move(completion);
    Q_EMIT savePanelRequested();
}

void SessionFilePanels::saveCurrent(Completion completion)
{
    if (!m_context)
        return;
    const auto remembered = m_context->store()->files().url();
    if (!remembered) {
        save(std::move(completion));
        return;
    }
    writeTo(*remembered, completion);
}

void SessionFilePanels::open(Completion completion)
{
    if (!m_context)
        return;
    SessionStore &store = *m_context->store();
    if (runsPieceOrWarmup(store)) {
        store.setError(description(SessionFileError::active));
        return;
    }
    m_openCompletion = std::move(completion);
    Q_EMIT suggestedFileChanged(); // the start folder may have gone since
    Q_EMIT openPanelRequested();
}

QUrl SessionFilePanels::startFolder() const
{
    QStringList candidates{m_lastFolder};
    if (m_context) {
        if (const auto remembered = m_context->store()->files().url(); remembered && remembered->isLocalFile())
            candidates.append(QFileInfo(remembered->toLocalFile()).absolutePath());
    }
    for (const QString &folder : std::as_const(candidates)) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QUrl::fromLocalFile(folder);
    }
    return QUrl::fromLocalFile(QDir::homePath());
}

void SessionFilePanels::saveChosen(const QUrl &chosen)
{
    if (!m_context || chosen.isEmpty()) {
        m_saveCompletion = nullptr;
        return;
    }
    const QUrl url = PanelUrl::chosenFile(chosen);
    if (url.isLocalFile())
        m_lastFolder = QFileInfo(url.toLocalFile()).absolutePath();
    QUrl target = url;
    // The panel's type asks for ".row"; a name typed without an extension gets it here, after the
    // name is whole again (the panel's own suffix would go in before a "#" in it).
    if (target.isLocalFile() && QFileInfo(target.toLocalFile()).suffix().isEmpty())
        target = QUrl::fromLocalFile(target.toLocalFile() + u'.' + SessionFilePanelRules::kSessionSuffix);
    // A file that is there already is replaced only once the operator says so. A folder of that
    // name is no file to replace: writing there fails with its own sentence.
    if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile()) {
        setReplacing(target);
        return;
    }
    writeTo(target, std::exchange(m_saveCompletion, nullptr));
}

QString SessionFilePanels::replaceQuestion() const
{
    return m_replacing ? SessionFilePanelRules::replaceQuestion(m_replacing->toLocalFile()) : QString();
}

QString SessionFilePanels::replaceDetail() const
{
    return m_replacing ? SessionFilePanelRules::replaceDetail(m_replacing->toLocalFile()) : QString();
}

void SessionFilePanels::replaceChosen()
{
    const std::optional<QUrl> target = m_replacing;
    if (!target)
        return;
    setReplacing(std::nullopt);
    if (m_context)
        writeTo(*target, std::exchange(m_saveCompletion, nullptr));
}

void SessionFilePanels::replaceCancelled()
{
    const std::optional<QUrl> target = m_replacing;
    if (!target)
        return;
    setReplacing(std::nullopt);
    if (!m_context) {
        m_saveCompletion = nullptr;
        return;
    }
    // The panel comes back on the same folder and name; its completion still waits.
    m_suggestedFile = *target;
    Q_EMIT suggestedFileChanged();
    Q_EMIT savePanelRequested();
}

void SessionFilePanels::openChosen(const QUrl &chosen)
{
    Completion completion = std::exchange(m_openCompletion, nullptr);
    if (!m_context || chosen.isEmpty())
        return;
    const QUrl url = PanelUrl::chosenFile(chosen);
    if (url.isLocalFile())
        m_lastFolder = QFileInfo(url.toLocalFile()).absolutePath();
    SessionStore &store = *m_context->store();
    auto bytes = SessionFilePanelRules::readChosenFile(url);
    if (!bytes) {
        store.setError(kCouldNotOpen + bytes.error());
        return;
    }
    const auto opened = store.files().open(bytes.value(), url);
    if (!opened) {
        store.setError(kCouldNotOpen + opened.error());
        return;
    }
    if (completion)
        completion();
}

void SessionFilePanels::savePanelCancelled()
{
    m_saveCompletion = nullptr;
}

void SessionFilePanels::openPanelCancelled()
{
    m_openCompletion = nullptr;
}

void SessionFilePanels::writeTo(const QUrl &url, const Completion &completion)
{
    SessionStore &store = *m_context->store();
    const auto written = store.files().save(url);
    if (!written) {
        store.setError(kCouldNotSave + written.error());
        return;
    }
    if (completion)
        completion();
}
