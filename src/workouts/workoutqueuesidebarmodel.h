#pragma once

#include "model/workout.h"
#include "shell/windowmodel.h"
#include "workouts/cardframes.h"
#include "workouts/queuecards.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

#include <optional>

// The workout queue sidebar of a group workout: the warm-up card, the earlier workouts, the
// current and queued cards with their titles, what each allows, and the drag that reorders them.
// Every edit passes the list the sidebar showed, so the store refuses an edit of a stale list.
class WorkoutQueueSidebarModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QueueCardListModel *cards READ cards CONSTANT FINAL)
    Q_PROPERTY(QString warmupHeader READ warmupHeader NOTIFY changed FINAL)
    Q_PROPERTY(QString warmupDescription READ warmupDescription NOTIFY changed FINAL)
    Q_PROPERTY(bool warmupSelected READ warmupSelected NOTIFY changed FINAL)
    Q_PROPERTY(bool canEditWarmup READ canEditWarmup NOTIFY changed FINAL)
    Q_PROPERTY(bool canSelect READ canSelect NOTIFY changed FINAL) // warm-up, earlier rows, card bodies
    Q_PROPERTY(QStringList earlierTitles READ earlierTitles NOTIFY changed FINAL) // "#1 Distance", …
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed FINAL) // empty while workouts are queued
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed FINAL)

public:
    explicit WorkoutQueueSidebarModel(QObject *parent = nullptr);

    [[nodiscard]] QueueCardListModel *cards() { return &m_cards; }

    [[nodiscard]] QString status() const; // the current card's status line
    [[nodiscard]] QString warmupHeader() const;
    [[nodiscard]] QString warmupDescription() const;
    [[nodiscard]] bool warmupSelected() const;
    [[nodiscard]] bool canEditWarmup() const;
    [[nodiscard]] bool canSelect() const;
    [[nodiscard]] QStringList earlierTitles() const;
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] bool canAdd() const;

    Q_INVOKABLE void selectWarmup();
    Q_INVOKABLE void selectCard(int index);
    Q_INVOKABLE void selectEarlier(int offset);
    Q_INVOKABLE void duplicate(int index);
    Q_INVOKABLE void moveUp(int index);
    Q_INVOKABLE void moveDown(int index);
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void copyWorkout(int index); // to the clipboard as plain text
    [[nodiscard]] QString copyText(int index) const;

    // The drag: each card reports its frame in the list's coordinates; a drag reports the
    // pointer's vertical position in the same coordinates.
    Q_INVOKABLE void setCardFrame(int index, double top, double height);
    Q_INVOKABLE void dragChanged(int index, double y);
    Q_INVOKABLE void dragEnded();
    [[nodiscard]] std::optional<int> draggedIndex() const { return m_draggedIndex; }
    [[nodiscard]] std::optional<int> dropIndex() const { return m_dropIndex; }

signals:
    // Every property but the cards, said only when one of them moved.
    void changed();

protected:
    // The cards follow the window's setup, run, readiness, live binding and results.
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool readOnly() const;
    [[nodiscard]] QList<Workout> ordered() const;
    [[nodiscard]] QueueCard card(int index, const QList<Workout> &ordered) const;

    // What changed covers, as the view was last told of it.
    struct Shown
    {
        QString warmupHeader, warmupDescription;
        bool warmupSelected = false, canEditWarmup = false, canSelect = false;
        QStringList earlierTitles;
        QString emptyText;
        bool canAdd = false;
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    [[nodiscard]] Shown shown() const
    {
        return {warmupHeader(), warmupDescription(), warmupSelected(), canEditWarmup(), canSelect(), earlierTitles(),
                emptyText(), canAdd()};
    }

    QueueCardListModel m_cards;
    // The drag.
    std::optional<int> m_draggedIndex;
    std::optional<int> m_dropIndex;
    CardFrames m_cardFrames;
    QList<Workout> m_dragSnapshot;
    // What a change of clears the drag.
    QList<Workout> m_lastOrdered;
    bool m_lastBusy = false;
    Shown m_shown = shown();
};
