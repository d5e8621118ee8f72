#pragma once

#include "model/results.h"

#include <QObject>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <QCoroTask>

#include <optional>

class SessionControl;
class SessionStore;

// The results of one session as the screens follow them: the latest result, shown in the results
// phase, beside the history the saved document keeps, and its certification. Finishing a piece
// records its result here; clearing the results phase also resets the run, the readings and the
// ready check, through the store.
class SessionResults final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A window's session store holds its results.")

    Q_PROPERTY(bool certifying READ certifying NOTIFY certifyingChanged FINAL)

public:
    // The history keeps the newest results up to this many.
    static constexpr qsizetype kHistoryLimit = 100;

    SessionResults(const SessionStore &store, SessionControl &control);

    [[nodiscard]] const std::optional<SessionResult> &latest() const { return m_latest; }
    [[nodiscard]] bool certifying() const { return m_certifying; }

    // Makes the latest result final, through the live service when it was published there.
    // Never fails to the caller: the outcome shows in `latest`, the store's `saved` and `error`.
    QCoro::Task<void> certify();
    Q_INVOKABLE void certifyLatest(); // starts certify() and returns at once
    // Leaves the results phase for a fresh setup: the latest result goes (the history keeps it),
    // with the run's figures, the programming and the ready check, through the store's reset.
    // Refused while busy or certifying, and without a latest result.
    Q_INVOKABLE void clearResults();
    // The latest result goes; the history keeps it. A new piece starts, or the session resets.
    void clearLatest();
    // The run's finished piece: its result becomes the latest and the newest of the history.
    void record(SessionResult result);

    // Leaves the results of `resultIds` out of the history: the oldest, which its state file
    // had no room for. The operator hears how many went; ids no longer in it change nothing.
    void forget(const QList<QUuid> &resultIds);

Q_SIGNALS:
    // The results changed: the latest result or the document's history. Covers latest(), the
    // store's saved().history and its eventStage() in the results phase.
    void changed();
    void certifyingChanged();

private:
    void setLatest(const std::optional<SessionResult> &result);
    void setCertifying(bool certifying);
    void stamp(const QUuid &resultId);

    const SessionStore &m_store; // read through its getters
    SessionControl &m_control;   // what the area changes of what the store keeps
    std::optional<SessionResult> m_latest; // shown in the results phase
    bool m_certifying = false;
};
