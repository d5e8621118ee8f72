#pragma once

#include "model/workout.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

// The rules of the "Workouts" sheet: its list of saved and built-in workouts, the four setup
// types of a new workout, the texts its form reads, and the workout that form describes.
namespace workoutsheet {

enum class SetupType { distance, time, intervalDistance, intervalTime };

[[nodiscard]] QString title(SetupType type);       // "Single Distance", …, "Intervals: Time"
[[nodiscard]] QString chooserText(SetupType type); // the title without "Intervals: "
[[nodiscard]] bool timed(SetupType type);
[[nodiscard]] bool intervals(SetupType type);

// Choosing a type starts over from the type's own piece, with a rest of 60 s and nothing else.
[[nodiscard]] Workout startingWorkout(SetupType type);
// What choosing a type puts into the amount field: "20:00" and "2:00" for time, digits otherwise.
[[nodiscard]] QString startingAmountText(SetupType type);
inline const QString kStartingRestText = QStringLiteral("1:00");

// The presets whose name no saved workout takes (exact comparison), then every saved workout.
[[nodiscard]] QList<Workout> workoutList(const QList<Workout> &saved);

// Whole seconds of "s", "m:s" or "h:m:s"; only the first part may reach 60, none 86,401.
[[nodiscard]] std::optional<std::int64_t> parseDuration(const QString &text);
// A base-10 whole number exactly as typed: an optional sign, digits, nothing else.
[[nodiscard]] std::optional<std::int64_t> parseWholeExactly(const QString &text);

// The workout the form describes: an unreadable amount counts as 0, an unreadable interval
// rest as -1, so the model's validity refuses both and the summary shows what was understood.
[[nodiscard]] Workout preparedWorkout(const Workout &draft, std::optional<SetupType> type,
                                      const QString &amountText, const QString &restText);

// The workout "Save workout" files: a blank name becomes the summary; a typed one stays as typed.
[[nodiscard]] Workout namedForSaving(Workout prepared, const QLocale &locale);

} // namespace workoutsheet
