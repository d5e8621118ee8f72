#pragma once

#include "model/workout.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

// The edits of the one workout form, each on a copy of the workout. An edit changes the fields
// it names and then applies the form's two watchers: a new type name ("Distance", "Time",
// "Intervals") clears the automatic name index, and a change to a time piece drops the time limit.
namespace workoutform {

inline constexpr qsizetype kTitleCharacters = 120;
inline constexpr std::int64_t kFewestRepetitions = 1;
inline constexpr std::int64_t kMostRepetitions = 20;

enum class QuickAdd { twoThousandMetres, tenMinutes, fourByFiveHundred };

[[nodiscard]] Workout setTitle(Workout w, const QString &text);
[[nodiscard]] Workout useDefaultTitle(Workout w);
[[nodiscard]] Workout setUnit(Workout w, WorkUnit unit);
[[nodiscard]] Workout setMetres(Workout w, std::int64_t metres);
// A time piece's amount as minutes and seconds: the other part is kept; seconds clamp to 0…59.
// Minutes that would not fit leave the amount unchanged.
[[nodiscard]] Workout setAmountMinutes(Workout w, std::int64_t minutes);
[[nodiscard]] Workout setAmountSeconds(Workout w, std::int64_t seconds);
[[nodiscard]] Workout setRepetitions(Workout w, std::int64_t repetitions); // clamped to the two limits above
[[nodiscard]] Workout setRest(Workout w, std::int64_t seconds);
[[nodiscard]] Workout setTimeLimitOn(Workout w, bool on); // on: 5 minutes
// The limit's minutes clamp to 0…1440, its seconds to 0…59; both always leave a limit set.
[[nodiscard]] Workout setLimitMinutes(Workout w, std::int64_t minutes);
[[nodiscard]] Workout setLimitSeconds(Workout w, std::int64_t seconds);
[[nodiscard]] Workout quickAdd(Workout w, QuickAdd preset);

// The watchers' part of an edit from `before` to `after`.
[[nodiscard]] Workout watched(const Workout &before, Workout after);

// A whole number typed in the locale's integer format ("2,000" in English); absent otherwise.
[[nodiscard]] std::optional<std::int64_t> parseWhole(const QString &text, const QLocale &locale);

} // namespace workoutform

// The workout form over one workout held by its owner: every field as display text, every edit
// as a verb. The owner sets the workout and takes it back from `edited`.
class WorkoutFormModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A workout form belongs to the sheet that holds its workout.")

    Q_PROPERTY(QString title READ title NOTIFY workoutChanged FINAL)
    Q_PROPERTY(int titleLimit READ titleLimit CONSTANT FINAL) // characters a title keeps
    Q_PROPERTY(bool showsUseDefault READ showsUseDefault NOTIFY workoutChanged FINAL)
    Q_PROPERTY(bool timePiece READ timePiece NOTIFY workoutChanged FINAL)
    Q_PROPERTY(QString metresText READ metresText NOTIFY workoutChanged FINAL)
    Q_PROPERTY(QString minutesText READ minutesText NOTIFY workoutChanged FINAL)
    Q_PROPERTY(QString secondsText READ secondsText NOTIFY workoutChanged FINAL)
    Q_PROPERTY(int repetitions READ repetitions NOTIFY workoutChanged FINAL)
    Q_PROPERTY(QString roundsText READ roundsText NOTIFY workoutChanged FINAL)
    Q_PROPERTY(bool fewerRoundsEnabled READ fewerRoundsEnabled NOTIFY workoutChanged FINAL)
    Q_PROPERTY(bool moreRoundsEnabled READ moreRoundsEnabled NOTIFY workoutChanged FINAL)
    Q_PROPERTY(bool showsRest READ showsRest NOTIFY workoutChanged FINAL)
    Q_PROPERTY(QString restText READ restText NOTIFY workoutChanged FINAL)
    Q_PROPERTY(bool timeLimitOn READ timeLimitOn NOTIFY workoutChanged FINAL)
    Q_PROPERTY(QString limitMinutesText READ limitMinutesText NOTIFY workoutChanged FINAL)
    Q_PROPERTY(QString limitSecondsText READ limitSecondsText NOTIFY workoutChanged FINAL)

public:
    explicit WorkoutFormModel(QObject *parent = nullptr);

    [[nodiscard]] const Workout &workout() const { return m_workout; }
    void setWorkout(const Workout &workout); // from the owner; emits workoutChanged, never edited

    // The name field's text: the title as it was typed (blanks at the ends included, so that a
    // space typed between two words stays), or the default title of an untitled workout.
    [[nodiscard]] QString title() const;
    [[nodiscard]] static int titleLimit() { return int(workoutform::kTitleCharacters); }
    [[nodiscard]] bool showsUseDefault() const { return m_workout.workoutTitle.has_value(); }
    [[nodiscard]] bool timePiece() const { return m_workout.unit == WorkUnit::seconds; }
    [[nodiscard]] QString metresText() const;
    [[nodiscard]] QString minutesText() const;
    [[nodiscard]] QString secondsText() const;
    [[nodiscard]] int repetitions() const { return int(m_workout.repetitions); }
    [[nodiscard]] QString roundsText() const;
    // The stepper's two buttons: each while a step that way stays within the limits.
    [[nodiscard]] bool fewerRoundsEnabled() const { return m_workout.repetitions > workoutform::kFewestRepetitions; }
    [[nodiscard]] bool moreRoundsEnabled() const { return m_workout.repetitions < workoutform::kMostRepetitions; }
    [[nodiscard]] bool showsRest() const { return m_workout.repetitions >= 2; }
    [[nodiscard]] QString restText() const;
    [[nodiscard]] bool timeLimitOn() const { return m_workout.timeLimitSeconds.has_value(); }
    [[nodiscard]] QString limitMinutesText() const;
    [[nodiscard]] QString limitSecondsText() const;

    Q_INVOKABLE void setTitleText(const QString &text);
    Q_INVOKABLE void useDefaultTitle();
    Q_INVOKABLE void setTimePiece(bool timePiece);
    Q_INVOKABLE void setMetresText(const QString &text);
    Q_INVOKABLE void setMinutesText(const QString &text);
    Q_INVOKABLE void setSecondsText(const QString &text);
    Q_INVOKABLE void setRepetitions(int repetitions);
    Q_INVOKABLE void stepRepetitions(int step); // the stepper's −1 or +1, kept within the limits
    Q_INVOKABLE void setRestText(const QString &text);
    Q_INVOKABLE void setTimeLimitOn(bool on);
    Q_INVOKABLE void setLimitMinutesText(const QString &text);
    Q_INVOKABLE void setLimitSecondsText(const QString &text);
    Q_INVOKABLE void quickAdd(int preset); // 0 "2,000 m", 1 "10 min", 2 "4 × 500 m"

    void setLocale(const QLocale &locale) { m_locale = locale; }

signals:
    void workoutChanged();
    void edited(const Workout &workout); // an edit of the operator, already written here

private:
    void edit(const Workout &next);
    template<class F>
    void editNumber(const QString &text, F apply);
    [[nodiscard]] QString whole(std::int64_t value) const;

    Workout m_workout;
    QLocale m_locale;
};
