#pragma once

#include "model/workout.h"
#include "shell/windowmodel.h"
#include "workouts/workoutsheet.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqml.h>

#include <optional>

#include "session/rowlistmodel.h"

// A row of the "Workouts" sheet's list, one per workout; its name identifies it.
struct WorkoutRow
{
    QString id; // the workout's name
    QString summary;
    QString symbol; // "flag.checkered" for one piece, "repeat" for intervals
    bool current = false; // equals the store's current workout
    friend bool operator==(const WorkoutRow &, const WorkoutRow &) = default;

    static QList<RowRole<WorkoutRow>> roles()
    {
        return {{"name", &WorkoutRow::id}, {"summary", &WorkoutRow::summary},
                {"symbol", &WorkoutRow::symbol}, {"current", &WorkoutRow::current}};
    }
};

class WorkoutRowsModel : public RowListModel<WorkoutRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The workouts sheet owns its rows.")

public:
    using Row = WorkoutRow;
    using RowListModel::RowListModel;
};

// The "Workouts" sheet: browse mode picks a saved or built-in workout and sets the current
// workout's game mode and team score; the editor (browse mode's second sheet, or the whole sheet
// in start-creating mode) builds a new workout from one of four setup types. The sheet owns no
// session data: every change goes through the store.
class WorkoutViewModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool startCreating READ startCreating WRITE setStartCreating NOTIFY startCreatingChanged FINAL)
    Q_PROPERTY(WorkoutRowsModel *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY sessionChanged FINAL)
    Q_PROPERTY(QStringList teamScoringTitles READ teamScoringTitles CONSTANT FINAL)
    Q_PROPERTY(int specialMode READ specialMode NOTIFY sessionChanged FINAL)       // SpecialMode of the current workout
    Q_PROPERTY(bool showsGameHint READ showsGameHint NOTIFY sessionChanged FINAL)
    Q_PROPERTY(int teamScoring READ teamScoring NOTIFY sessionChanged FINAL)       // index into teamScoringTitles

    // Browse mode's editor sheet over the list: the window's view state presenting "workoutEditor".
    Q_PROPERTY(bool editor READ editor NOTIFY editorChanged FINAL)
    Q_PROPERTY(QString editorTitle READ editorTitle NOTIFY editorChanged FINAL)
    Q_PROPERTY(bool showsBack READ showsBack NOTIFY editorChanged FINAL)
    Q_PROPERTY(bool showsForm READ showsForm NOTIFY editorChanged FINAL)
    Q_PROPERTY(QStringList chooserTexts READ chooserTexts NOTIFY editorChanged FINAL)
    Q_PROPERTY(bool timed READ timed NOTIFY editorChanged FINAL)
    Q_PROPERTY(bool showsRest READ showsRest NOTIFY editorChanged FINAL)
    Q_PROPERTY(QString amountText READ amountText NOTIFY draftChanged FINAL)
    Q_PROPERTY(QString restText READ restText NOTIFY draftChanged FINAL)
    Q_PROPERTY(int repetitions READ repetitions NOTIFY draftChanged FINAL)
    Q_PROPERTY(QString repetitionsText READ repetitionsText NOTIFY draftChanged FINAL)
    Q_PROPERTY(int draftSpecialMode READ draftSpecialMode NOTIFY draftChanged FINAL)
    Q_PROPERTY(bool draftShowsGameHint READ draftShowsGameHint NOTIFY draftChanged FINAL)
    Q_PROPERTY(int draftTeamScoring READ draftTeamScoring NOTIFY draftChanged FINAL)
    Q_PROPERTY(QString draftName READ draftName NOTIFY draftChanged FINAL)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY draftChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY draftChanged FINAL)

public:
    static constexpr int kFewestIntervals = 2;
    static constexpr int kMostIntervals = 20;

    explicit WorkoutViewModel(QObject *parent = nullptr);

    [[nodiscard]] bool startCreating() const { return m_startCreating; }
    void setStartCreating(bool startCreating); // fixed once the sheet is built
    [[nodiscard]] WorkoutRowsModel *rows() { return &m_rows; }

    [[nodiscard]] bool busy() const;
    [[nodiscard]] static QStringList teamScoringTitles();
    [[nodiscard]] int specialMode() const;
    [[nodiscard]] bool showsGameHint() const { return specialMode() != int(SpecialMode::none); }
    [[nodiscard]] int teamScoring() const;

    [[nodiscard]] bool editor() const { return m_editor; }
    [[nodiscard]] QString editorTitle() const;
    [[nodiscard]] bool showsBack() const { return m_setupType.has_value() || m_choosingIntervals; }
    [[nodiscard]] bool showsForm() const { return m_setupType.has_value(); }
    [[nodiscard]] QStringList chooserTexts() const; // empty while the form shows
    [[nodiscard]] bool timed() const { return m_setupType && workoutsheet::timed(*m_setupType); }
    [[nodiscard]] bool showsRest() const { return m_setupType && workoutsheet::intervals(*m_setupType); }
    [[nodiscard]] QString amountText() const { return m_amount; }
    [[nodiscard]] QString restText() const { return m_rest; }
    [[nodiscard]] int repetitions() const { return int(m_draft.repetitions); }
    [[nodiscard]] QString repetitionsText() const;
    [[nodiscard]] int draftSpecialMode() const { return int(m_draft.resolvedSpecialMode()); }
    [[nodiscard]] bool draftShowsGameHint() const { return m_draft.resolvedSpecialMode() != SpecialMode::none; }
    [[nodiscard]] int draftTeamScoring() const { return int(m_draft.resolvedTeamScoring()); }
    [[nodiscard]] QString draftName() const { return m_draft.name; }
    [[nodiscard]] QString summaryText() const;
    [[nodiscard]] bool canSave() const { return preparedWorkout().isValid() && !busy(); }
    [[nodiscard]] Workout preparedWorkout() const;
    [[nodiscard]] std::optional<workoutsheet::SetupType> setupType() const { return m_setupType; }

    // Browse mode; each refuses while the store is busy, as its control is disabled then.
    Q_INVOKABLE void createWorkout();
    Q_INVOKABLE void chooseRow(int row);
    Q_INVOKABLE void setSpecialMode(int mode);
    Q_INVOKABLE void setTeamScoring(int index);

    // The editor.
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void pickChooser(int index); // the index into chooserTexts
    Q_INVOKABLE void setAmountText(const QString &text);
    Q_INVOKABLE void setRestText(const QString &text);
    Q_INVOKABLE void setRepetitions(int repetitions); // clamped to 2…20
    Q_INVOKABLE void setDraftSpecialMode(int mode);
    Q_INVOKABLE void setDraftTeamScoring(int index);
    Q_INVOKABLE void setDraftName(const QString &name);
    Q_INVOKABLE void saveWorkout(); // refused while the store is busy: filing resets the piece

signals:
    void startCreatingChanged();
    void sessionChanged();
    void editorChanged();
    void draftChanged();
    void dismissed(); // the whole sheet closes

protected:
    // The sheet follows the window's setup and run.
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    void chooseType(workoutsheet::SetupType type);
    void setEditor(bool editor);
    void followEditor();

    // What sessionChanged covers, as the view was last told of it.
    struct Session
    {
        bool busy = false;
        int specialMode = 0;
        bool showsGameHint = false;
        int teamScoring = 0;
        friend bool operator==(const Session &, const Session &) = default;
    };
    [[nodiscard]] Session session() const { return {busy(), specialMode(), showsGameHint(), teamScoring()}; }

    WorkoutRowsModel m_rows;
    bool m_startCreating = false;
    bool m_editor = false; // as the view was last told, from the view state in browse mode
    std::optional<workoutsheet::SetupType> m_setupType;
    bool m_choosingIntervals = false;
    Workout m_draft;
    QString m_amount = QStringLiteral("2000");
    QString m_rest = QStringLiteral("60");
    Session m_session = session();
    // Of the draft only canSave follows the store; kept at every draftChanged, wherever said.
    bool m_canSave = canSave();
};
