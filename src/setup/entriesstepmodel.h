#pragma once

#include "session/raceentries.h"
#include "session/rowlistmodel.h"
#include "setup/setupmodel.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include "shell/displaysettings.h"

// One race entry of the entries step: a single erg without a crew, or a race team.
struct EntryRow
{
    QUuid id;
    bool team = false;
    QString shortName;   // Erg.displayName or Crew.displayName
    QString description; // the erg's long name, or Crew.entryDescription
    bool selected = false;

    static QList<RowRole<EntryRow>> roles()
    {
        return {{"entryId", &EntryRow::id},
                {"team", &EntryRow::team},
                {"shortName", &EntryRow::shortName},
                {"description", &EntryRow::description},
                {"selected", &EntryRow::selected},
                {"selectLabel", [](const EntryRow &r) -> QString { return QStringLiteral("Select ") + r.shortName; }}};
    }
};
class EntryListModel : public RowListModel<EntryRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    using RowListModel::RowListModel;
};

// An enabled pace boat as the entries step lists it: "name · 2:00 /500 m".
struct PaceBoatRow
{
    QUuid id;
    QString line;

    static QList<RowRole<PaceBoatRow>> roles() { return {{"boatId", &PaceBoatRow::id}, {"line", &PaceBoatRow::line}}; }
};
class PaceBoatListModel : public RowListModel<PaceBoatRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    using RowListModel::RowListModel;
};

// The "Entries & lineups" step: single entries and teams in saved order, adding by name,
// short and long names, combining into a team, separating, removing, and the enabled pace boats.
// Ids arrive from QML as upper-case UUID text.
class EntriesStepModel : public SetupModel
{
    Q_OBJECT
    QML_ELEMENT
    // Where "liveTeamDisplay" is written after a combine; none: not written.
    Q_PROPERTY(DisplaySettings *displaySettings READ displaySettings WRITE setDisplaySettings NOTIFY displaySettingsChanged FINAL)
    Q_PROPERTY(QString entryName READ entryName WRITE setEntryName NOTIFY changed FINAL)
    Q_PROPERTY(int entryNameLimit READ entryNameLimit CONSTANT FINAL) // characters an added entry keeps
    Q_PROPERTY(int descriptionLimit READ descriptionLimit CONSTANT FINAL) // characters a long name keeps
    Q_PROPERTY(bool addEnabled READ addEnabled NOTIFY changed FINAL)
    Q_PROPERTY(bool showsEmptyNotice READ showsEmptyNotice NOTIFY changed FINAL)
    Q_PROPERTY(bool showsCombineRow READ showsCombineRow NOTIFY changed FINAL)
    Q_PROPERTY(bool combineEnabled READ combineEnabled NOTIFY changed FINAL)
    Q_PROPERTY(EntryListModel *entries READ entries CONSTANT FINAL)
    Q_PROPERTY(PaceBoatListModel *paceBoats READ paceBoats CONSTANT FINAL)

public:
    explicit EntriesStepModel(QObject *parent = nullptr);

    [[nodiscard]] DisplaySettings *displaySettings() const { return m_displaySettings; }
    void setDisplaySettings(DisplaySettings *settings);
    [[nodiscard]] QString entryName() const { return m_entryName; }
    [[nodiscard]] static int entryNameLimit() { return int(RaceEntries::kMaxEntryName); }
    [[nodiscard]] static int descriptionLimit() { return int(RaceEntries::kMaxLongName); }
    void setEntryName(const QString &name);
    [[nodiscard]] bool addEnabled() const { return !m_entryName.trimmed().isEmpty(); }
    [[nodiscard]] bool showsEmptyNotice() const { return m_empty; }
    [[nodiscard]] bool showsCombineRow() const { return !m_empty; }
    [[nodiscard]] bool combineEnabled() const { return m_combining.size() >= 2; }
    [[nodiscard]] EntryListModel *entries() { return &m_entries; }
    [[nodiscard]] PaceBoatListModel *paceBoats() { return &m_paceBoats; }
    [[nodiscard]] const QSet<QUuid> &combining() const { return m_combining; }

    // "Add" and Return alike: the store trims and cuts the name; the field is emptied either way.
    Q_INVOKABLE void add();
    Q_INVOKABLE void setSelected(const QString &entryId, bool selected);
    Q_INVOKABLE void combine();
    // A committed short name: an erg's nickname, or a team's custom name (which the team then
    // shows instead of its lineup name). Text equal to what the field showed changes nothing.
    Q_INVOKABLE void setShortName(const QString &entryId, const QString &text);
    Q_INVOKABLE void setDescription(const QString &entryId, const QString &text); // cut to 8000 characters
    // Removes the entry and, with it, a team's ergs. Their monitors stay connected: "Cancel"
    // brings the entry back with them.
    Q_INVOKABLE void remove(const QString &entryId);
    Q_INVOKABLE void separate(const QString &teamId);
    Q_INVOKABLE void removePaceBoat(const QString &boatId);

Q_SIGNALS:
    // One area signal for every property above that names it, said only when one of them moved.
    void changed();
    void displaySettingsChanged();

protected:
    void refresh() override;

private:
    QPointer<DisplaySettings> m_displaySettings;
    QString m_entryName;
    QSet<QUuid> m_combining;
    bool m_empty = true;
    EntryListModel m_entries;
    PaceBoatListModel m_paceBoats;
};
