#pragma once

#include "session/rowlistmodel.h"
#include "setup/setupmodel.h"

#include <QString>
#include <QStringList>

// One line of the erg assignments step. The step is one list: each team's header followed by a
// row per monitor, then the single entries; `kind` says which a row is.
struct AssignmentRow
{
    enum class Kind { team, monitor, single };

    QString id{};               // "team:<team>", "monitor:<team>:<monitor>" or "single:<erg>"
    Kind kind = Kind::team;
    QString title{};            // team name, monitor name, or the single entry's short name
    QString teamId{};
    QString monitorId{};        // the monitor, or the single entry's erg
    bool assigned = false;    // a monitor row's switch
    QString assignedTo{};       // "Assigned to …"; empty: none
    QString status{};           // a monitor row's status, a single entry's preparation status
    bool showsConnect = false;
    bool placeholder = false; // a single entry without a monitor: it offers "Assign erg"
    QString detail{};           // a single entry's "Demo erg" or monitor name

    static QList<RowRole<AssignmentRow>> roles()
    {
        return {{"kind", &AssignmentRow::kind},
                {"title", &AssignmentRow::title},
                {"teamId", &AssignmentRow::teamId},
                {"monitorId", &AssignmentRow::monitorId},
                {"assigned", &AssignmentRow::assigned},
                {"assignedTo", &AssignmentRow::assignedTo},
                {"status", &AssignmentRow::status},
                {"showsConnect", &AssignmentRow::showsConnect},
                {"placeholder", &AssignmentRow::placeholder},
                {"detail", &AssignmentRow::detail}};
    }
};
class AssignmentListModel : public RowListModel<AssignmentRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    using RowListModel::RowListModel;
};

// The "Erg assignments" step: monitors switched onto team entries, placeholder entries bound to
// a monitor, the search for monitors and connecting an assigned one.
class ErgAssignmentsModel : public SetupModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsSearch READ showsSearch NOTIFY changed FINAL)
    Q_PROPERTY(QString searchTitle READ searchTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool showsEmptyNotice READ showsEmptyNotice NOTIFY changed FINAL)
    Q_PROPERTY(QStringList deviceIds READ deviceIds NOTIFY changed FINAL)   // the "Assign erg" menu
    Q_PROPERTY(QStringList deviceNames READ deviceNames NOTIFY changed FINAL)
    Q_PROPERTY(AssignmentListModel *rows READ rows CONSTANT FINAL)

public:
    explicit ErgAssignmentsModel(QObject *parent = nullptr);

    [[nodiscard]] bool showsSearch() const { return m_showsSearch; }
    [[nodiscard]] QString searchTitle() const { return m_searching ? QStringLiteral("Searching…") : QStringLiteral("Find ergs"); }
    [[nodiscard]] bool showsEmptyNotice() const { return m_deviceIds.isEmpty(); }
    [[nodiscard]] QStringList deviceIds() const { return m_deviceIds; }
    [[nodiscard]] QStringList deviceNames() const { return m_deviceNames; }
    [[nodiscard]] AssignmentListModel *rows() { return &m_rows; }

    Q_INVOKABLE void findErgs();
    // A monitor switch of a team card turned on or off.
    Q_INVOKABLE void setAssigned(const QString &teamId, const QString &monitorId, bool assigned);
    Q_INVOKABLE void connectMonitor(const QString &monitorId);
    // The "Assign erg" menu of a placeholder entry.
    Q_INVOKABLE void assignDevice(const QString &monitorId, const QString &placeholderId);

Q_SIGNALS:
    // One area signal for every property above that names it, said only when one of them moved.
    void changed();

protected:
    void refresh() override;

private:
    bool m_showsSearch = false;
    bool m_searching = false;
    QStringList m_deviceIds;
    QStringList m_deviceNames;
    AssignmentListModel m_rows;
};
