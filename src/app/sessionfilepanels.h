#pragma once

#include "shell/windowmodel.h"
#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>

// What the session file panels decide without a panel: the name a save suggests, which files
// the open panel accepts, and reading a chosen file within a size cap.
namespace SessionFilePanelRules {

// A chosen file larger than this is refused before it is read: a session file itself may hold
// at most SessionFile::kMaxBytes, so anything this large is not one.
inline constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
// Long enough for any workout name a person types; file systems allow 255 bytes a name.
inline constexpr qsizetype kMaxSuggestedNameLength = 100;

inline const QString kSessionSuffix = QStringLiteral("row");

// The workout's name made into a file name ending in ".row": "/" and "\" become "-", control
// characters go, leading dots go (a hidden file), cut to kMaxSuggestedNameLength characters;
// "Session" when nothing is left. A name of spaces stays: it is a name.
[[nodiscard]] QString suggestedFileName(const QString &workoutName);
// The open panel takes ".row", ".keelwise" and ".json" files, whatever the case.
[[nodiscard]] bool isOpenable(const QUrl &url);
// The bytes of a chosen file; refused with a sentence when it is not a local file, is missing,
// is a folder, cannot be read or is larger than kMaxFileBytes.
[[nodiscard]] Result<QByteArray> readChosenFile(const QUrl &url);
// The question before a save replaces an existing file, and its explanation.
[[nodiscard]] QString replaceQuestion(const QString &path);
[[nodiscard]] QString replaceDetail(const QString &path);

} // namespace SessionFilePanelRules

// The save and open panels of one session window. The view shows the panels when asked
// (savePanelRequested, openPanelRequested) and reports how they ended; everything else happens
// here: what is refused before a panel shows, what is written or opened, and the sentence in the
// store's error when it fails. A completion runs only after its operation succeeded.
class SessionFilePanels : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString saveTitle READ saveTitle CONSTANT FINAL)
    Q_PROPERTY(QString openTitle READ openTitle CONSTANT FINAL)
    Q_PROPERTY(QStringList saveNameFilters READ saveNameFilters CONSTANT FINAL)
    Q_PROPERTY(QStringList openNameFilters READ openNameFilters CONSTANT FINAL)
    // Where the save panel starts: the suggested name in the start folder.
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY suggestedFileChanged FINAL)
    Q_PROPERTY(QUrl suggestedFolder READ suggestedFolder NOTIFY suggestedFileChanged FINAL)
    // Where both panels start: the folder of the file last saved or opened through them, else of
    // the session's remembered file, else the home folder; a folder gone since is passed over.
    Q_PROPERTY(QUrl startFolder READ startFolder NOTIFY suggestedFileChanged FINAL)
    // The question asked before a save replaces an existing file; empty while none is asked. The
    // window presents it as "replaceFile" exactly while it is asked.
    Q_PROPERTY(QString replaceQuestion READ replaceQuestion NOTIFY replaceQuestionChanged FINAL)
    Q_PROPERTY(QString replaceDetail READ replaceDetail NOTIFY replaceQuestionChanged FINAL)

public:
    using Completion = std::function<void()>;

    // The name under which the window's view state presents the replace question.
    static constexpr QStringView kReplaceQuestion = u"replaceFile";

    explicit SessionFilePanels(QObject *parent = nullptr);
    ~SessionFilePanels() override;

    [[nodiscard]] static QString saveTitle() { return QStringLiteral("Save Session"); }
    [[nodiscard]] static QString openTitle() { return QStringLiteral("Open Session"); }
    [[nodiscard]] static QStringList saveNameFilters();
    [[nodiscard]] static QStringList openNameFilters();
    [[nodiscard]] QUrl suggestedFile() const { return m_suggestedFile; }
    [[nodiscard]] QUrl suggestedFolder() const { return m_suggestedFile.adjusted(QUrl::RemoveFilename); }
    [[nodiscard]] QUrl startFolder() const;
    [[nodiscard]] QString replaceQuestion() const;
    [[nodiscard]] QString replaceDetail() const;

    // Asks where to save, then writes the session there.
    void save(Completion completion);
    // Writes the remembered session file again, or asks where to save when there is none.
    void saveCurrent(Completion completion);
    // Asks for a session file and opens it in the session; refused while a piece or warm-up runs.
    void open(Completion completion);

    // How a panel ended: Save or Open with the chosen file, or cancelled.
    Q_INVOKABLE void saveChosen(const QUrl &url);
    Q_INVOKABLE void openChosen(const QUrl &url);
    Q_INVOKABLE void savePanelCancelled();
    Q_INVOKABLE void openPanelCancelled();
    // The answer to the replace question: Replace writes over the file; Cancel writes nothing and
    // shows the save panel again where it was, as a desktop's save panel stays up.
    Q_INVOKABLE void replaceChosen();
    Q_INVOKABLE void replaceCancelled();

Q_SIGNALS:
    void suggestedFileChanged();
    void savePanelRequested();
    void openPanelRequested();
    void replaceQuestionChanged();

private:
    void followInputs(WindowContext &context) override;
    // Asks the replace question about `target`, or puts it away when empty.
    void setReplacing(std::optional<QUrl> target);
    // Writes to `url`; the completion runs on success, the store's error says why not.
    void writeTo(const QUrl &url, const Completion &completion);

    QUrl m_suggestedFile;
    QString m_lastFolder; // of the last file chosen in a panel; empty: none yet
    Completion m_saveCompletion; // of the save panel on show
    Completion m_openCompletion; // of the open panel on show
    std::optional<QUrl> m_replacing; // the file the replace question is about
};
