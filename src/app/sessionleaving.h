#pragma once

#include "shell/windowmodel.h"
#include "platform/result.h"
#include "platform/taskscope.h"

#include <QPointer>
#include <QString>
#include <QWindow>
#include <QtQml/qqml.h>

class SessionFilePanels;
Q_MOC_INCLUDE("app/sessionfilepanels.h")

// Why the session is left: both end on the session chooser; only the save question's wording
// differs.
enum class LeaveFor { newSession, closing };

// How one session window leaves its session and closes itself. A session bound to a live event
// is saved, published once more and given up to 20 s to upload, under the syncing overlay; a
// read-only one is left at once; any other asks whether to save it to a session file first.
class SessionLeaving : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SessionFilePanels *panels READ panels WRITE setPanels NOTIFY panelsChanged FINAL)
    // The session window itself, which "Close Window" closes.
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged FINAL)
    // The save question, presented as "leaveQuestion" while asked, with this title and the
    // workout's name.
    Q_PROPERTY(QString questionTitle READ questionTitle NOTIFY questionChanged FINAL)
    Q_PROPERTY(QString questionDetail READ questionDetail NOTIFY questionChanged FINAL)
    Q_PROPERTY(QString syncingText READ syncingText CONSTANT FINAL)

public:
    // The name under which the window's view state presents the save question.
    static constexpr QStringView kQuestion = u"leaveQuestion";

    explicit SessionLeaving(QObject *parent = nullptr);
    ~SessionLeaving() override;

    [[nodiscard]] SessionFilePanels *panels() const { return m_panels; }
    void setPanels(SessionFilePanels *panels);
    [[nodiscard]] QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    [[nodiscard]] bool questionOpen() const { return m_question.has_value(); }
    [[nodiscard]] QString questionTitle() const;
    [[nodiscard]] QString questionDetail() const { return m_questionDetail; }
    [[nodiscard]] static QString syncingText() { return QStringLiteral("Syncing session to Live…"); }

    // "New Session…" and "Close Session": nothing while no session is open.
    void requestLeavingSession(LeaveFor reason);
    // The save question's answers.
    Q_INVOKABLE void saveBeforeLeaving(); // "Save…"
    Q_INVOKABLE void leaveWithoutSaving(); // "Don’t Save"
    Q_INVOKABLE void cancelLeaving();      // "Cancel"

    // Leaves the session at once: saved, no longer broadcasting, the chooser on show.
    Q_INVOKABLE void closeCurrentSession();
    // "Close Window": with the chooser on show, it goes first and the window closes once it has
    // (WindowSheetsModel::chooserDismissed); otherwise the window closes, asking its close
    // question when it has one.
    Q_INVOKABLE void closeSessionWindow();

Q_SIGNALS:
    void panelsChanged();
    void windowChanged();
    void questionChanged();

private:
    void followInputs(WindowContext &context) override;
    // Leaves after a wait (the live upload, a save panel): a piece or warm-up started meanwhile
    // keeps the session open, with the sentence that says why.
    void leaveAfterWait();
    [[nodiscard]] QCoro::Task<Result<void>> syncWithLive();
    void syncEnded(const Result<void> &synced);
    void setQuestion(std::optional<LeaveFor> question);

    QPointer<SessionFilePanels> m_panels;
    QPointer<QWindow> m_window;
    std::optional<LeaveFor> m_question;
    QString m_questionDetail;
    // Last: ends first, so a sync wait that resumes after the window has gone does nothing.
    TaskScope m_tasks;
};
