/*
 * Turns the session's workout queue into the cards, labels and permissions of a sidebar, and turns
 * clicks and drags back into queue operations. Signals from the session objects lead to refresh,
 * which rebuilds the cards and compares the remaining properties with the values last shown. Index
 * 0 is the current workout, and queue()->position() + index is a card's place in the whole
 * sequence. The editing methods repeat the permission checks that the cards display. A drag spans
 * several calls to dragChanged and one to dragEnded, and is dropped when the ordered list or the
 * busy state changes in between.
 */
#include "workouts/workoutqueuesidebarmodel.h"

#include "session/sessionbinding.h"
#include "session/sessionqueue.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"
#include "shell/windowcontext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

WorkoutQueueSidebarModel::WorkoutQueueSidebarModel(QObject *parent) : WindowModel(parent) {}

void WorkoutQueueSidebarModel::followInputs(WindowContext &context)
{
    SessionStore *store = context.store();
    follow(queue(), &SessionQueue::changed, &WorkoutQueueSidebarModel::refresh);
    // The document holds the warm-up's workout and duration; the binding the read-only rule.
    for (auto signal : {&SessionStore::warmupPieceChanged, &SessionStore::phaseChanged})
        follow(store, signal, &WorkoutQueueSidebarModel::refresh);
    follow(readiness(), &SessionReadiness::raceReadyChanged, &WorkoutQueueSidebarModel::refresh);
    follow(results(), &SessionResults::changed, &WorkoutQueueSidebarModel::refresh);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &WorkoutQueueSidebarModel::refresh);
    follow(binding(), &SessionBinding::readOnlyChanged, &WorkoutQueueSidebarModel::refresh);
    // Gives refresh a baseline taken from this session, so its first comparison is not made
    // against an empty list and a false busy flag.
    m_lastOrdered = queue()->ordered();
    m_lastBusy = store->busy();
}

bool WorkoutQueueSidebarModel::busy() const { return store() && store()->busy(); }
// A missing binding counts as read-only, so edits are refused as long as there is no session to
// edit.
bool WorkoutQueueSidebarModel::readOnly() const { return !binding() || binding()->readOnly(); }
bool WorkoutQueueSidebarModel::warmupSelected() const { return store() && warmup()->selected(); }

QList<Workout> WorkoutQueueSidebarModel::ordered() const
{
    return store() ? queue()->ordered() : QList<Workout>{};
}

QString WorkoutQueueSidebarModel::status() const
{
    // The first match wins: a completed queue hides the phase, and readiness is only asked about
    // when the session is neither paused, active nor programming.
    if (!store())
        return u"Current"_s;
    if (queue()->complete())
        return u"Completed"_s;
    if (store()->phase() == Phase::paused)
        return u"Paused"_s;
    if (store()->isActive())
        return store()->phase() == Phase::countdown ? u"Starting"_s : u"In progress"_s;
    if (store()->phase() == Phase::programming)
        return u"Sending to ergs"_s;
    if (readiness()->raceReady())
        return u"Ready to start"_s;
    return u"Current"_s;
}

QString WorkoutQueueSidebarModel::warmupHeader() const
{
    return warmupSelected() ? u"CURRENT · WARM-UP"_s : u"WARM-UP"_s;
}

QString WorkoutQueueSidebarModel::warmupDescription() const
{
    if (!store())
        return {};
    // Without a warm-up workout the text falls back to "Just Row"; with a duration of 1200 it
    // reads "Just Row · 20:00".
    const auto &workout = store()->saved().warmupWorkout;
    const QString description = workout ? workout->summary(QLocale()) : u"Just Row"_s;
    return description + u" · "_s + clock(warmup()->duration());
}

bool WorkoutQueueSidebarModel::canEditWarmup() const { return store() && !busy() && !readOnly(); }

bool WorkoutQueueSidebarModel::canSelect() const
{
    // Unlike canEditWarmup this does not test busy(): of the phases, only programming blocks a
    // selection.
    return store() && !readOnly() && store()->phase() != Phase::programming;
}

QStringList WorkoutQueueSidebarModel::earlierTitles() const
{
    QStringList titles;
    if (!store())
        return titles;
    // Numbering starts at 1 and the cards carry it on: at position 2 the earlier rows are #1 and
    // #2 and the current card is #3.
    const QList<Workout> previous = queue()->previous();
    for (qsizetype p = 0; p < previous.size(); ++p)
        titles.append(u"#"_s + QString::number(p + 1) + u" "_s + previous[p].displayWorkoutTitle());
    return titles;
}

QString WorkoutQueueSidebarModel::emptyText() const
{
    if (!store())
        return {};
    // The first entry is the current workout, so only a second one means that something is queued.
    if (ordered().size() > 1)
        return {};
    return queue()->complete() ? u"Queue complete"_s : u"No workouts queued after this"_s;
}

bool WorkoutQueueSidebarModel::canAdd() const
{
    return store() && !readOnly() && ordered().size() < SessionQueue::kMostWorkouts;
}

// Needs a store and an i within the list; refresh guarantees both. The list is passed in so that
// all cards of one pass are built from the same state.
QueueCard WorkoutQueueSidebarModel::card(int i, const QList<Workout> &list) const
{
    const Workout &w = list[i];
    const int position = queue()->position();
    const bool isBusy = busy();
    const bool isReadOnly = readOnly();
    const bool full = list.size() >= SessionQueue::kMostWorkouts;
    QString title;
    // At position 2 a running session gives "IN PROGRESS · #3", "NEXT · #4" and "QUEUED · #5".
    // With the warm-up selected, card 0 is what comes next and loses its status line.
    if (i == 0)
        title = (warmupSelected() ? u"Next"_s : status()) + u" · #"_s + QString::number(position + 1);
    else
        title = (i == 1 ? u"Next"_s : u"Queued"_s) + u" · #"_s + QString::number(position + i + 1);

    QueueCard c;
    c.id = i;
    c.title = title.toUpper();
    c.workoutTitle = w.displayWorkoutTitle();
    c.summary = w.summary(QLocale());
    c.current = i == 0;
    c.highlighted = i == 0 && !warmupSelected();
    c.handleSymbol = i == 0 && isBusy ? u"lock.fill"_s : u"line.3.horizontal"_s;
    c.canEdit = !isReadOnly && !(i == 0 && isBusy);
    c.menuEnabled = !isReadOnly;
    c.canDuplicate = !full;
    // While busy, card 0 is locked in place, so card 1 may not move up into it either. moveUp and
    // moveDown apply the same rule.
    c.canMoveUp = i != 0 && !(i == 1 && isBusy);
    c.canMoveDown = i != list.size() - 1 && !(i == 0 && isBusy);
    c.removable = i >= 1;
    c.canSelect = canSelect();
    c.editLabel = u"Edit workout "_s + QString::number(position + i + 1);
    c.reorderLabel = u"Reorder workout "_s + QString::number(i + 1);
    c.dragged = m_draggedIndex == i;
    // The value depends on the direction of the drag: card 0 dragged to 2 sets 2 on card 2, card 3
    // dragged to 1 sets 1 on card 1. A card over its own place gets no edge.
    if (m_dropIndex == i && m_draggedIndex != i)
        c.dropEdge = m_draggedIndex && *m_draggedIndex < i ? 2 : 1;
    return c;
}

void WorkoutQueueSidebarModel::refresh()
{
    const QList<Workout> list = ordered();
    const bool isBusy = busy();
    // A drag computed on another list, or begun under another busy state, lands nowhere.
    if (list != m_lastOrdered || isBusy != m_lastBusy) {
        m_draggedIndex.reset();
        m_dropIndex.reset();
        m_lastOrdered = list;
        m_lastBusy = isBusy;
    }
    QList<QueueCard> cards;
    // card() reads the queue, so without a store the list of cards stays empty.
    if (store()) {
        for (int i = 0; i < list.size(); ++i)
            cards.append(card(i, list));
    }
    // Frames of cards that left the list are no drop targets.
    m_cardFrames.keepFirst(list.size());
    m_cards.update(std::move(cards));
    // Comes after the cards are updated, so a handler of changed already finds the new ones.
    updateShown(m_shown, shown(), &WorkoutQueueSidebarModel::changed);
}

void WorkoutQueueSidebarModel::selectWarmup()
{
    if (!canSelect() || warmupSelected())
        return;
    // The index -1 stands for the warm-up; workouts count from 0 over the whole sequence.
    queue()->selectSessionWorkout(-1);
}

void WorkoutQueueSidebarModel::selectCard(int index)
{
    if (!canSelect() || index < 0 || index >= ordered().size())
        return;
    // Card 0 is already selected unless the warm-up is, so only then does choosing it do anything.
    if (index == 0 && !warmupSelected())
        return;
    queue()->selectSessionWorkout(queue()->position() + index);
}

void WorkoutQueueSidebarModel::selectEarlier(int offset)
{
    // An offset counts from the start of the sequence, so those below position() are the earlier
    // workouts.
    if (!canSelect() || offset < 0 || offset >= queue()->position())
        return;
    queue()->selectSessionWorkout(offset);
}

void WorkoutQueueSidebarModel::duplicate(int index)
{
    const QList<Workout> list = ordered();
    // Without a store the list is empty and the range check returns before the queue is touched.
    if (readOnly() || index < 0 || index >= list.size() || list.size() >= SessionQueue::kMostWorkouts)
        return;
    // After a completed sequence the store makes the copy the current workout.
    queue()->append({list[index]});
}

void WorkoutQueueSidebarModel::moveUp(int index)
{
    if (readOnly() || index <= 0 || (index == 1 && busy()))
        return;
    (void)queue()->move(index, index - 1, ordered());
}

void WorkoutQueueSidebarModel::moveDown(int index)
{
    const QList<Workout> list = ordered();
    // The last card has nowhere to go. For an empty list the bound is -1, so index 0 is refused as
    // well.
    if (readOnly() || index < 0 || index >= list.size() - 1 || (index == 0 && busy()))
        return;
    (void)queue()->move(index, index + 1, list);
}

void WorkoutQueueSidebarModel::remove(int index)
{
    // The current workout cannot be removed, in line with the card's removable flag.
    if (readOnly() || index < 1)
        return;
    queue()->remove(index, ordered());
}

QString WorkoutQueueSidebarModel::copyText(int index) const
{
    const QList<Workout> list = ordered();
    if (index < 0 || index >= list.size())
        return {};
    return list[index].displayWorkoutTitle() + u" — "_s + list[index].summary(QLocale());
}

void WorkoutQueueSidebarModel::copyWorkout(int index)
{
    // An index out of range gives an empty text, and the clipboard then keeps its content.
    const QString text = copyText(index);
    if (text.isEmpty())
        return;
    if (auto *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

void WorkoutQueueSidebarModel::setCardFrame(int index, double top, double height)
{
    m_cardFrames.set(index, top, height);
}

void WorkoutQueueSidebarModel::dragChanged(int index, double y)
{
    if (!store() || readOnly() || (index == 0 && busy()))
        return;
    // Only the first report of a drag sets the card and the snapshot; later ones just move the
    // drop place. dragEnded passes this snapshot, so the move refers to the list the drag began
    // on.
    if (!m_draggedIndex) {
        m_draggedIndex = index;
        m_dragSnapshot = ordered();
    }
    const bool locked = busy(); // the running piece stays first
    m_dropIndex = m_cardFrames.nearest(y, [locked](int i) { return i == 0 && locked; });
    refresh();
}

void WorkoutQueueSidebarModel::dragEnded()
{
    // Must precede the resets, which discard both indexes. The refresh at the end takes the drag
    // marks off the cards even if nothing moved.
    if (store() && m_draggedIndex && m_dropIndex)
        (void)queue()->move(*m_draggedIndex, *m_dropIndex, m_dragSnapshot);
    m_draggedIndex.reset();
    m_dropIndex.reset();
    refresh();
}
