#include "workouts/localplans.h"

#include "platform/json.h"
#include "platform/preferences.h"

using namespace Qt::StringLiterals;

namespace localplans {

Contents decode(const QByteArray &data)
{
    Contents contents;
    auto decoded = json::decodeWith(data, [&](const json::Value &root) {
        if (!root.isArray()) {
            contents.unreadable = true;
            return 0;
        }
        root.toArray().forEach([&](const json::Value &item) {
            try {
                contents.plans.append(WorkoutPlan::fromJson(item));
            } catch (const json::Error &) {
                contents.unreadable = true;
            }
        });
        return 0;
    });
    if (!decoded)
        contents.unreadable = true;
    return contents;
}

Result<QByteArray> encode(const QList<WorkoutPlan> &plans)
{
    auto encoded = json::encode(plans);
    if (!encoded)
        return Failure{u"The plans hold a number that cannot be written."_s};
    return encoded.take();
}

QList<WorkoutPlan> read(const Preferences &preferences)
{
    const auto data = preferences.dataValue(QString::fromLatin1(kKey));
    return data ? decode(*data).plans : QList<WorkoutPlan>{};
}

namespace {

// Copies an unreadable stored value to the first set-aside key that is free or already holds
// the same bytes, so earlier set-aside values are never replaced.
Result<void> setAside(Preferences &preferences, const QByteArray &data)
{
    for (int n = 1;; ++n) {
        const QString key = QString::fromLatin1(kUnreadableKey) + (n == 1 ? QString() : QString::number(n));
        const auto existing = preferences.dataValue(key);
        if (existing && *existing == data)
            return success;
        if (!existing)
            return preferences.setData(key, data);
    }
}

template<class Edit>
Result<QList<WorkoutPlan>> change(Preferences &preferences, Edit edit)
{
    const QString key = QString::fromLatin1(kKey);
    const auto data = preferences.dataValue(key);
    Contents contents = data ? decode(*data) : Contents{};
    edit(contents.plans);
    const auto encoded = encode(contents.plans);
    if (!encoded)
        return encoded.failure();
    // The unreadable value is kept aside first: when that fails, it is not replaced either.
    if (contents.unreadable) {
        if (auto kept = setAside(preferences, *data); !kept)
            return kept.failure();
    }
    if (auto written = preferences.setData(key, encoded.value()); !written)
        return written.failure();
    return contents.plans;
}

} // namespace

Result<QList<WorkoutPlan>> insert(Preferences &preferences, const WorkoutPlan &plan)
{
    return change(preferences, [&](QList<WorkoutPlan> &plans) {
        plans.removeIf([&](const WorkoutPlan &p) { return p.id == plan.id; });
        plans.prepend(plan);
    });
}

Result<QList<WorkoutPlan>> remove(Preferences &preferences, const QUuid &id)
{
    return change(preferences, [&](QList<WorkoutPlan> &plans) {
        plans.removeIf([&](const WorkoutPlan &p) { return p.id == id; });
    });
}

} // namespace localplans
