#pragma once

#include "workouts/groupworkoutrules.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqml.h>

// The sequence pills of the group workout panel: the warm-up, then one per workout of the
// session. A row is its place in the sequence; a longer or shorter sequence adds or removes rows
// at the end, and a change of the current workout changes only the rows whose colour moves.
class WorkoutPillsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The group workout panel's model makes its pills.")

public:
    enum Role {
        IndexRole = Qt::UserRole + 1, // -1 for the warm-up
        ToneRole,                     // "warmupSelected", "warmup", "current" or "other"
        HelpRole,
        AccessibleNameRole,
    };

    struct Pill
    {
        int index = -1;
        PillTone tone = PillTone::warmup;
        QString help{};
        friend bool operator==(const Pill &, const Pill &) = default;
    };

    explicit WorkoutPillsModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<Pill> &pills() const { return m_pills; }
    void update(const GroupWorkoutInputs &in);

private:
    QList<Pill> m_pills;
};
