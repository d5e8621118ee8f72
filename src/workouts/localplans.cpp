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

QByteArray encode(const QList<WorkoutPlan> &plans)
{
    auto encoded = json::encode(plans);
    return encoded ? encoded.take() : QByteArray();
}

QList<WorkoutPlan> read(const Preferences &preferences)
{
    const auto data = preferences.dataValue(QString::fromLatin1(kKey));
    return data ? decode(*data).plans : QList<WorkoutPlan>{};
}

namespace {

// Copies an unreadable stored value to the first set-aside key that is free or already holds
// the same bytes, so earlier set-aside values are never replaced.
void setAside(Preferences &preferences, const QByteArray &data)
{
    for (int n = 1;; ++n) {
        const QString key = QString::fromLatin1(kUnreadableKey) + (n == 1 ? QString() : QString::number(n));
        const auto existing = preferences.dataValue(key);
        if (existing && *existing == data)
            return;
        if (!existing) {
            preferences.setData(key, data);
            return;
        }
    }
}

template<class Edit>
QList<WorkoutPlan> change(Preferences &preferences, Edit edit)
{
    const QString key = QString::fromLatin1(kKey);
    const auto data = preferences.dataValue(key);
    Contents contents = data ? decode(*data) : Contents{};
    edit(contents.plans);
    const QByteArray encoded = encode(contents.plans);
    if (encoded.isEmpty())
        return contents.plans;
    if (contents.unreadable)
        setAside(preferences, *data);
    preferences.setData(key, encoded);
    return contents.plans;
}

} // namespace

QList<WorkoutPlan> insert(Preferences &preferences, const WorkoutPlan &plan)
{
    return change(preferences, [&](QList<WorkoutPlan> &plans) {
        plans.removeIf([&](const WorkoutPlan &p) { return p.id == plan.id; });
        plans.prepend(plan);
    });
}

QList<WorkoutPlan> remove(Preferences &preferences, const QUuid &id)
{
    return change(preferences, [&](QList<WorkoutPlan> &plans) {
        plans.removeIf([&](const WorkoutPlan &p) { return p.id == id; });
    });
}

} // namespace localplans
