#pragma once

#include "model/fundraising.h"

#include <QObject>
#include <QSet>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

class SessionControl;
class SessionStore;

// The setup-editing sandbox of one session: a run of setup edits made one reversible step. While
// it is open the store's save() writes nothing and its publishing's sync() publishes nothing;
// applying keeps the edits and writes and publishes them once, cancelling puts the setup back as
// it was.
class SetupSandbox final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A window's session store holds its setup sandbox.")

    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged FINAL)

public:
    SetupSandbox(const SessionStore &store, SessionControl &control);

    [[nodiscard]] bool editing() const { return m_editing; }

    // Opening is refused while the session is busy; applying and cancelling do nothing while it
    // is closed. A cancel is refused while a piece is under way, with a sentence in `error`.
    void begin();
    void apply();
    void cancel();

    // What the rest of the session tells the sandbox; each does nothing while it is closed.
    // A result was certified: a cancel keeps the event read-only.
    void noteCertified();
    // The live connection was made or changed: it stays, and a cancel disconnects it again.
    void noteConnectionChanged();
    // The setup leaves its live event: at once while closed, on apply while open.
    void disconnectLiveEvent();
    // An applied setup will leave its live event, so the session no longer counts as on it.
    [[nodiscard]] bool disconnectsOnApply() const { return m_disconnectOnApply; }

Q_SIGNALS:
    void editingChanged();

private:
    void setEditing(bool editing);
    void close();

    const SessionStore &m_store; // read through its getters
    SessionControl &m_control;   // what the area changes of what the store keeps
    bool m_editing = false;
    // Restores the setup when editing is cancelled; true when what it kept from outside the
    // sheet must be written.
    std::function<bool()> m_rollback;
    bool m_disconnectOnApply = false;
    bool m_connectionChanged = false;

    // What others changed while the sandbox was open, kept when it is cancelled.
    std::optional<Fundraising> m_fundraising;              // totals the live service reported
    bool m_certified = false;                               // a result was certified
    QSet<QUuid> m_discoveredAtOpening;                      // monitors known at opening
    std::function<void(const Fundraising &)> m_fundraisingOutside; // the handler while closed
};
