#pragma once

#include "model/workout.h"
#include "shell/windowmodel.h"
#include "workouts/workoutform.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

// The sheet that adds a workout to the queue or edits one of the ordered list, in a draft that
// reaches the store only through its button. Each request starts from the workout as it was
// when the request was made; a store that has moved on refuses, and the sheet stays open with
// the refusal.
class QueueWorkoutEditorModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(WorkoutFormModel *form READ form CONSTANT FINAL)
    Q_PROPERTY(bool adding READ adding NOTIFY requestChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY requestChanged FINAL)
    Q_PROPERTY(QString applyTitle READ applyTitle NOTIFY requestChanged FINAL)
    Q_PROPERTY(bool canApply READ canApply NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool done READ done NOTIFY stateChanged FINAL) // applied: the sheet closes

public:
    static inline const QString kChangedMessage = QStringLiteral(
        "The queue changed or this workout started. Close this editor and select the workout again.");
    static inline const QString kNotQueuedMessage = QStringLiteral(
        "The queue did not take this workout. It holds at most 50 workouts and cannot change while its event is closed.");

    explicit QueueWorkoutEditorModel(QObject *parent = nullptr);

    [[nodiscard]] WorkoutFormModel *form() { return &m_form; }

    // A new request: index 0 is the current workout, -1 a new workout.
    Q_INVOKABLE void begin(int index);
    Q_INVOKABLE void apply();

    [[nodiscard]] bool adding() const { return !m_index; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString applyTitle() const;
    [[nodiscard]] bool canApply() const;
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] bool done() const { return m_done; }
    [[nodiscard]] const Workout &draft() const { return m_form.workout(); }

signals:
    void requestChanged();
    void stateChanged();

protected:
    // Whether the request can still apply follows the setup, the phase and the live binding.
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    // What stateChanged covers, as the view was last told of it: a store change that moves none
    // of it says nothing.
    struct State
    {
        bool canApply = false;
        QString error;
        bool done = false;
        friend bool operator==(const State &, const State &) = default;
    };
    [[nodiscard]] State state() const { return {canApply(), m_error, m_done}; }

    WorkoutFormModel m_form;
    std::optional<int> m_index;
    Workout m_original;
    QString m_error;
    bool m_done = false;
    State m_state = state();
};

// The warm-up sheet: "Just Row" with a duration, or a warm-up workout; it reloads from the
// store each time it opens.
class QueueWarmupEditorModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(WorkoutFormModel *form READ form CONSTANT FINAL)
    Q_PROPERTY(bool justRow READ justRow WRITE setJustRow NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsDuration READ showsDuration NOTIFY stateChanged FINAL)
    Q_PROPERTY(int timeLimit READ timeLimit NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString minutesText READ minutesText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString secondsText READ secondsText NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canApply READ canApply NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool done READ done NOTIFY stateChanged FINAL)

public:
    explicit QueueWarmupEditorModel(QObject *parent = nullptr);

    [[nodiscard]] WorkoutFormModel *form() { return &m_form; }

    Q_INVOKABLE void load(); // from the store, each time the sheet opens
    Q_INVOKABLE void apply();
    Q_INVOKABLE void setMinutesText(const QString &text);
    Q_INVOKABLE void setSecondsText(const QString &text);

    [[nodiscard]] bool justRow() const { return m_justRow; }
    void setJustRow(bool justRow);
    [[nodiscard]] bool showsDuration() const { return m_justRow || m_form.workout().unit == WorkUnit::metres; }
    [[nodiscard]] int timeLimit() const { return int(m_timeLimit); }
    [[nodiscard]] QString minutesText() const;
    [[nodiscard]] QString secondsText() const;
    [[nodiscard]] bool canApply() const;
    [[nodiscard]] bool done() const { return m_done; }

    // The duration's minutes clamp to 0…1440 and keep the seconds; seconds clamp to 0…59 and
    // keep the minutes.
    [[nodiscard]] static std::int64_t withMinutes(std::int64_t limit, std::int64_t minutes);
    [[nodiscard]] static std::int64_t withSeconds(std::int64_t limit, std::int64_t seconds);
    [[nodiscard]] static Workout defaultDraft(); // a 300-second time piece

signals:
    void stateChanged();

protected:
    // The warm-up's state follows the phase, the warm-up and the live binding; a new
    // context loads the sheet from its store.
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    // What stateChanged covers, as the view was last told of it: a store change that moves none
    // of it says nothing.
    struct State
    {
        bool justRow = false, showsDuration = false;
        int timeLimit = 0;
        QString minutes, seconds;
        bool canApply = false, done = false;
        friend bool operator==(const State &, const State &) = default;
    };
    [[nodiscard]] State state() const
    {
        return {justRow(), showsDuration(), timeLimit(), minutesText(), secondsText(), canApply(), done()};
    }
    void storeMoved();

    WorkoutFormModel m_form;
    bool m_justRow = true;
    std::int64_t m_timeLimit = 300;
    bool m_done = false;
    State m_state = state();
};
