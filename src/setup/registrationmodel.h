#pragma once

#include "model/erg.h"
#include "session/raceentries.h"
#include "session/rowlistmodel.h"
#include "setup/setupmodel.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include "shell/displaysettings.h"

class RootViewState;

// An erg card of the names and teams sheet.
struct ErgCardRow
{
    QUuid id{};
    QString title{};        // the erg's display name
    QString deviceName{};   // shown for a real erg only
    bool isDemo = false;
    bool marked = false;
    QString teamText{};     // its crew's display name, or "Individual"
    QString status{};       // "Demo", the link's text, or "Offline"
    QString connectTitle{}; // "Disconnect" exactly while the link reads "Connected"

    static QList<RowRole<ErgCardRow>> roles()
    {
        return {{"ergId", &ErgCardRow::id},           {"title", &ErgCardRow::title},
                {"deviceName", &ErgCardRow::deviceName}, {"isDemo", &ErgCardRow::isDemo},
                {"marked", &ErgCardRow::marked},       {"teamText", &ErgCardRow::teamText},
                {"status", &ErgCardRow::status},       {"connectTitle", &ErgCardRow::connectTitle}};
    }
};
class ErgCardListModel : public RowListModel<ErgCardRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    using RowListModel::RowListModel;
};

// A monitor found nearby that no saved erg of either roster holds.
struct FoundMonitorRow
{
    QUuid id{};
    QString name{};

    static QList<RowRole<FoundMonitorRow>> roles()
    {
        return {{"monitorId", &FoundMonitorRow::id}, {"name", &FoundMonitorRow::name}};
    }
};
class FoundMonitorListModel : public RowListModel<FoundMonitorRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    using RowListModel::RowListModel;
};

// A team card, or the individuals group (id "individuals", no team).
struct TeamCardRow
{
    QString id{};
    bool isTeam = false;
    QString title{};      // "Individual", or the crew's stored name as typed
    QColor color{};
    int count = 0;
    QStringList members{}; // display names, in roster order

    static QList<RowRole<TeamCardRow>> roles()
    {
        return {{"teamId", [](const TeamCardRow &r) { return r.isTeam ? r.id : QString(); }},
                {"isTeam", &TeamCardRow::isTeam},
                {"title", &TeamCardRow::title},
                {"teamColor", &TeamCardRow::color},
                {"count", &TeamCardRow::count},
                {"members", &TeamCardRow::members}};
    }
};
class TeamCardListModel : public RowListModel<TeamCardRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    using RowListModel::RowListModel;
};

// The names and teams sheet: the roster edited in place, every change saved at once. Marks,
// the editors and their fields live as long as the sheet.
class RegistrationModel : public SetupModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DisplaySettings *displaySettings READ displaySettings WRITE setDisplaySettings NOTIFY displaySettingsChanged FINAL)
    Q_PROPERTY(ErgCardListModel *ergs READ ergs CONSTANT FINAL)
    Q_PROPERTY(FoundMonitorListModel *found READ found CONSTANT FINAL)
    Q_PROPERTY(TeamCardListModel *teams READ teams CONSTANT FINAL)
    Q_PROPERTY(int markedCount READ markedCount NOTIFY changed FINAL)
    Q_PROPERTY(bool showsSearch READ showsSearch NOTIFY changed FINAL)
    Q_PROPERTY(QString searchTitle READ searchTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)
    // The screen-name editor: open while an erg is being named, and the window's view state
    // presenting "registrationScreenName" exactly then.
    Q_PROPERTY(bool editingName READ editingName NOTIFY editorsChanged FINAL)
    Q_PROPERTY(QString editedDeviceName READ editedDeviceName NOTIFY editorsChanged FINAL)
    Q_PROPERTY(QString editedErgId READ editedErgId NOTIFY editorsChanged FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY editorsChanged FINAL)
    // The team editor: creates a team, or renames the one it was opened on; shown while the
    // window's view state presents "registrationTeam", which `showingTeam` follows.
    Q_PROPERTY(bool showingTeam READ showingTeam NOTIFY editorsChanged FINAL)
    Q_PROPERTY(QString teamEditorTitle READ teamEditorTitle NOTIFY editorsChanged FINAL)
    Q_PROPERTY(QString teamName READ teamName WRITE setTeamName NOTIFY editorsChanged FINAL)
    Q_PROPERTY(int teamNameLimit READ teamNameLimit NOTIFY editorsChanged FINAL)
    Q_PROPERTY(bool teamSaveEnabled READ teamSaveEnabled NOTIFY editorsChanged FINAL)

public:
    explicit RegistrationModel(QObject *parent = nullptr);
    ~RegistrationModel() override;

    [[nodiscard]] DisplaySettings *displaySettings() const { return m_displaySettings; }
    void setDisplaySettings(DisplaySettings *settings);
    [[nodiscard]] ErgCardListModel *ergs() { return &m_ergs; }
    [[nodiscard]] FoundMonitorListModel *found() { return &m_found; }
    [[nodiscard]] TeamCardListModel *teams() { return &m_teams; }
    [[nodiscard]] int markedCount() const { return int(m_marked.size()); }
    [[nodiscard]] bool showsSearch() const { return m_showsSearch; }
    [[nodiscard]] QString searchTitle() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool editingName() const { return m_editing.has_value(); }
    [[nodiscard]] QString editedDeviceName() const { return m_editing ? m_editing->name : QString(); }
    [[nodiscard]] QString editedErgId() const;
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] bool showingTeam() const { return m_showingTeam; }
    [[nodiscard]] QString teamEditorTitle() const;
    [[nodiscard]] QString teamName() const { return m_teamName; }
    // The characters the team name keeps: a new team's is cut like every added entry's, a
    // renamed one keeps its whole name (0: no limit).
    [[nodiscard]] int teamNameLimit() const { return m_editingTeam ? 0 : int(RaceEntries::kMaxEntryName); }
    void setTeamName(const QString &name);
    [[nodiscard]] bool teamSaveEnabled() const { return !m_teamName.trimmed().isEmpty(); }
    [[nodiscard]] const QSet<QUuid> &marked() const { return m_marked; }

    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void toggleMark(const QString &ergId);
    Q_INVOKABLE void toggleSearch();
    Q_INVOKABLE void toggleConnection(const QString &ergId);
    Q_INVOKABLE void removeErg(const QString &ergId);
    Q_INVOKABLE void registerMonitor(const QString &monitorId);
    Q_INVOKABLE void removeTeam(const QString &teamId);

    // The plain text a drag of this erg's card carries: every marked id when the erg is marked,
    // else its own id; upper-case UUIDs joined by ",".
    Q_INVOKABLE QString dragPayload(const QString &ergId) const;
    // A drop on a team card (an empty team id: the individuals group). Only pieces naming a
    // saved erg count; a text with none is refused before anything changes.
    Q_INVOKABLE bool drop(const QString &teamId, const QString &payload);

    Q_INVOKABLE void editScreenName(const QString &ergId);
    Q_INVOKABLE void saveScreenName();
    Q_INVOKABLE void cancelScreenName();
    Q_INVOKABLE void newTeam();
    Q_INVOKABLE void renameTeam(const QString &teamId);
    Q_INVOKABLE void saveTeam();
    Q_INVOKABLE void cancelTeam();

Q_SIGNALS:
    // The model's area signals, each said only when one of its properties moved.
    void changed();
    void editorsChanged();
    void displaySettingsChanged();

protected:
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    void holdEditors(RootViewState &state);
    // Tells of an editor opened or closed, and presents or dismisses its name to match.
    void editorsMoved();

    QPointer<DisplaySettings> m_displaySettings;
    ErgCardListModel m_ergs;
    FoundMonitorListModel m_found;
    TeamCardListModel m_teams;
    QSet<QUuid> m_marked;
    bool m_showsSearch = false;
    bool m_scanning = false;
    bool m_busy = false;
    std::optional<Erg> m_editing;
    QString m_name;
    std::optional<Crew> m_editingTeam;
    bool m_showingTeam = false;
    QString m_teamName;
};
