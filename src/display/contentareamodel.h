#pragma once

// The content area's own rules beside the race display: the scratched line over the course
// board, the "Connect" rows of monitors that advertise but are not registered, "No ergs yet",
// whether the last result shows under the lanes, and a group workout's queue beside the lanes:
// the sidebar, or the button that brings it back.

#include "shell/windowmodel.h"
#include "display/contentarearules.h"
#include "session/rowlistmodel.h"

#include <QString>
#include <QtQml/qqml.h>

struct DiscoveredMonitorRow
{
    QUuid id;
    QString name;

    static QList<RowRole<DiscoveredMonitorRow>> roles()
    {
        return {{"monitorId", &DiscoveredMonitorRow::id}, {"name", &DiscoveredMonitorRow::name}};
    }
    friend bool operator==(const DiscoveredMonitorRow &, const DiscoveredMonitorRow &) = default;
};

class DiscoveredMonitorListModel : public RowListModel<DiscoveredMonitorRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The content area hands out its discovered monitors.")
public:
    using RowListModel::RowListModel;
};

class ContentAreaModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString scratchedLine READ scratchedLine NOTIFY scratchedLineChanged FINAL) // "" none
    Q_PROPERTY(DiscoveredMonitorListModel *discovered READ discovered CONSTANT FINAL)
    Q_PROPERTY(bool connectEnabled READ connectEnabled NOTIFY connectEnabledChanged FINAL)
    Q_PROPERTY(bool noErgs READ noErgs NOTIFY noErgsChanged FINAL)
    Q_PROPERTY(bool lastResultShown READ lastResultShown NOTIFY lastResultShownChanged FINAL)
    // Only in a group workout and not behind the session chooser; which of the two follows the
    // "workoutQueueVisible" setting, shared by every window and kept across launches.
    Q_PROPERTY(bool workoutQueueShown READ workoutQueueShown NOTIFY workoutQueueChanged FINAL)
    Q_PROPERTY(bool showQueueButtonShown READ showQueueButtonShown NOTIFY workoutQueueChanged FINAL)

public:
    explicit ContentAreaModel(QObject *parent = nullptr);

    [[nodiscard]] QString scratchedLine() const { return m_scratchedLine; }
    [[nodiscard]] DiscoveredMonitorListModel *discovered() { return &m_discovered; }
    [[nodiscard]] bool connectEnabled() const { return m_connectEnabled; }
    [[nodiscard]] bool noErgs() const { return m_noErgs; }
    [[nodiscard]] bool lastResultShown() const { return m_lastResultShown; }
    [[nodiscard]] bool workoutQueueShown() const { return m_queueSlot && m_queueVisible; }
    [[nodiscard]] bool showQueueButtonShown() const { return m_queueSlot && !m_queueVisible; }

    // "Connect" on a discovered monitor's row (its upper-case id text): registers the monitor
    // under its advertised name, which saves and connects it. Refused while programming.
    Q_INVOKABLE void connectMonitor(const QString &monitorId);
    // The sidebar's own hide control, and "Show workout queue".
    Q_INVOKABLE void hideWorkoutQueue();
    Q_INVOKABLE void showWorkoutQueue();

Q_SIGNALS:
    void scratchedLineChanged();
    void connectEnabledChanged();
    void noErgsChanged();
    void lastResultShownChanged();
    void workoutQueueChanged();

private:
    void followInputs(WindowContext &context) override;
    void refresh() override;
    void updateScratchedLine();
    void updateWorkoutQueue();
    void setWorkoutQueueVisible(bool visible);

    EntryKeys m_scratchedKeys;
    QString m_scratchedLine;
    DiscoveredMonitorListModel m_discovered;
    bool m_connectEnabled = true;
    bool m_noErgs = false;
    bool m_lastResultShown = false;
    bool m_queueSlot = false;
    bool m_queueVisible = true;
};
