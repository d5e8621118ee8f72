#pragma once

#include "web/liveportalaccount.h"
#include "web/portalbrowser.h"
#include "shell/windowmodel.h"
#include "model/workoutplan.h"
#include "platform/taskscope.h"
#include "workouts/cardframes.h"
#include "workouts/planlists.h"
#include "workouts/workoutform.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

// The session workout list builder and its plan library: drafts of the warm-up and the workouts
// that reach the session only on "Apply", plans saved on this computer and in the profile, and
// plans loaded back. Every path that adds workouts keeps a group workout within 50.
class WorkoutPlanBuilderModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString thisComputer READ thisComputer CONSTANT FINAL)
    Q_PROPERTY(bool directLibrary READ directLibrary WRITE setDirectLibrary NOTIFY stateChanged FINAL)
    Q_PROPERTY(PortalBrowser *portal READ portal WRITE setPortal NOTIFY accountChanged FINAL)
    Q_PROPERTY(LivePortalAccount *account READ account NOTIFY accountChanged FINAL)
    Q_PROPERTY(DraftListModel *drafts READ drafts CONSTANT FINAL)
    Q_PROPERTY(WorkoutFormModel *warmupForm READ warmupForm CONSTANT FINAL)
    Q_PROPERTY(WorkoutFormModel *draftForm READ draftForm CONSTANT FINAL)
    Q_PROPERTY(PlanListModel *profilePlans READ profilePlans CONSTANT FINAL)
    Q_PROPERTY(PlanListModel *localPlans READ localPlans CONSTANT FINAL)
    Q_PROPERTY(bool justRow READ justRow WRITE setJustRow NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool library READ library NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool signingIn READ signingIn NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString heading READ heading NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString planName READ planName WRITE setPlanName NOTIFY stateChanged FINAL)
    Q_PROPERTY(int planNameLimit READ planNameLimit CONSTANT FINAL) // characters a plan name keeps
    Q_PROPERTY(QString message READ message NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool valid READ valid NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canAddWorkout READ canAddWorkout NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canSaveLocal READ canSaveLocal NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canSaveProfile READ canSaveProfile NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString editingId READ editingId NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool done READ done NOTIFY stateChanged FINAL) // the sheet closes

public:
    // What the local library's texts call the machine: "This Mac" where the plans live in a Mac's
    // user defaults, "This Computer" elsewhere.
#ifdef Q_OS_MACOS
    static inline const QString kThisComputer = QStringLiteral("This Mac");
    static inline const QString kComputerNoun = QStringLiteral("Mac"); // "Saved on this Mac"
#else
    static inline const QString kThisComputer = QStringLiteral("This Computer");
    static inline const QString kComputerNoun = QStringLiteral("computer");
#endif
    [[nodiscard]] static QString thisComputer() { return kThisComputer; }

    static inline const QString kProfileUnavailable =
        QStringLiteral("Profile library unavailable. Local plans are still available.");
    static constexpr qsizetype kPlanNameCharacters = 120;

    explicit WorkoutPlanBuilderModel(QObject *parent = nullptr);
    ~WorkoutPlanBuilderModel() override;

    // Tests reach a local service through their own account services; set before open().
    void setAccountServices(LivePortalAccount::Services services);
    // The application's sign-in browser: it names the service, and its cookies reach the
    // builder's account, so the sign-in page in the sheet (or anywhere else) signs it in.
    [[nodiscard]] PortalBrowser *portal() const { return m_portal; }
    void setPortal(PortalBrowser *portal);

    [[nodiscard]] bool directLibrary() const { return m_directLibrary; }
    void setDirectLibrary(bool direct);
    [[nodiscard]] LivePortalAccount *account() const { return m_account; }
    [[nodiscard]] DraftListModel *drafts() { return &m_drafts; }
    [[nodiscard]] WorkoutFormModel *warmupForm() { return &m_warmupForm; }
    [[nodiscard]] WorkoutFormModel *draftForm() { return &m_draftForm; }
    [[nodiscard]] PlanListModel *profilePlans() { return &m_profilePlans; }
    [[nodiscard]] PlanListModel *localPlans() { return &m_localPlans; }
    [[nodiscard]] bool justRow() const { return m_justRow; }
    void setJustRow(bool justRow);
    [[nodiscard]] bool library() const { return m_library; }
    [[nodiscard]] bool signingIn() const { return m_signingIn; }
    [[nodiscard]] bool signedIn() const { return m_account->signedIn(); }
    [[nodiscard]] QString heading() const { return m_library ? u"My Workout Library"_qs : u"Session Workouts"_qs; }
    [[nodiscard]] QString planName() const { return m_planName; }
    [[nodiscard]] static int planNameLimit() { return int(kPlanNameCharacters); }
    void setPlanName(const QString &name);
    [[nodiscard]] QString message() const { return m_message.value_or(QString()); }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool valid() const;
    [[nodiscard]] bool canAddWorkout() const { return m_drafts.drafts().size() < kMost; }
    [[nodiscard]] bool canSaveLocal() const;
    [[nodiscard]] bool canSaveProfile() const;
    [[nodiscard]] QString editingId() const;
    [[nodiscard]] bool done() const { return m_done; }
    [[nodiscard]] QList<Workout> draftWorkouts() const;
    // The plan name as saved: trimmed, cut to 120 characters; absent when nothing is left.
    [[nodiscard]] static std::optional<QString> savedPlanName(const QString &typed);

    Q_INVOKABLE void open(); // the sheet is shown
    Q_INVOKABLE void apply();
    Q_INVOKABLE void addWorkout();
    Q_INVOKABLE void toggleEditing(int row);
    Q_INVOKABLE void moveUp(int row);
    Q_INVOKABLE void moveDown(int row);
    Q_INVOKABLE void duplicate(int row);
    Q_INVOKABLE void removeDraft(int row);
    Q_INVOKABLE void drop(const QString &draftId, int onto);
    // The drag of a card by its handle: each card reports its frame in the list's coordinates;
    // the drag carries the card's draft id and lands, on release, on the card under the pointer.
    Q_INVOKABLE void setCardFrame(int row, double top, double height);
    Q_INVOKABLE void dragChanged(int row, double y);
    Q_INVOKABLE void dragEnded();
    Q_INVOKABLE void openLibrary();
    Q_INVOKABLE void backToWorkouts();
    Q_INVOKABLE void beginSignIn();
    Q_INVOKABLE void endSignIn();
    Q_INVOKABLE void saveLocal();
    Q_INVOKABLE void saveProfile();
    Q_INVOKABLE void addPlan(bool profile, int row);
    Q_INVOKABLE void usePlan(bool profile, int row);
    Q_INVOKABLE void deletePlan(bool profile, int row);

signals:
    void accountChanged();
    void stateChanged();

protected:
    // The plans follow the window's setup and its live binding.
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    static constexpr qsizetype kMost = 50;
    void setAccount(LivePortalAccount *account);
    void changed();
    void renameUniquely();
    void syncDraftForm();
    [[nodiscard]] std::optional<WorkoutPlan> planAt(bool profile, int row) const;
    [[nodiscard]] WorkoutPlan newPlan() const;
    void appendDrafts(const QList<Workout> &workouts, int at);
    QCoro::Task<void> loadLibrary();
    QCoro::Task<void> saveToProfile(WorkoutPlan plan);
    QCoro::Task<void> deleteFromProfile(QUuid id);

    QPointer<PortalBrowser> m_portal;
    LivePortalAccount *m_account = nullptr;
    DraftListModel m_drafts;
    WorkoutFormModel m_warmupForm;
    WorkoutFormModel m_draftForm;
    PlanListModel m_profilePlans;
    PlanListModel m_localPlans;
    QList<WorkoutPlan> m_plans;
    QList<WorkoutPlan> m_local;
    std::optional<QUuid> m_editing;
    CardFrames m_cardFrames;
    std::optional<QUuid> m_draggedId;
    std::optional<int> m_dropRow;
    bool m_directLibrary = false;
    bool m_justRow = true;
    bool m_library = false;
    bool m_signingIn = false;
    bool m_loading = false;
    bool m_done = false;
    QString m_planName;
    std::optional<QString> m_message;
    TaskScope m_tasks;
};
