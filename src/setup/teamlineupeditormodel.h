#pragma once

#include "setup/setupmodel.h"

#include <QString>
#include <QStringList>
#include <QUuid>

struct Crew;

// The lineup panel of a team card: custom name or bow/cox naming, the lineup typed one full
// name per line, and the person and role that name the team. Every edit writes the team in the
// store; a team that is gone shows nothing and takes no edit.
class TeamLineupEditorModel : public SetupModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString teamId READ teamId WRITE setTeamId NOTIFY changed FINAL)
    Q_PROPERTY(bool exists READ exists NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(bool nameFromLineup READ nameFromLineup NOTIFY changed FINAL)
    Q_PROPERTY(QString customName READ customName NOTIFY changed FINAL)
    Q_PROPERTY(int nameLimit READ nameLimit CONSTANT FINAL) // characters a custom name keeps
    Q_PROPERTY(QString storedLineupText READ storedLineupText NOTIFY changed FINAL) // fills the editor
    Q_PROPERTY(QStringList roles READ roles CONSTANT FINAL)
    Q_PROPERTY(int roleIndex READ roleIndex NOTIFY changed FINAL)
    Q_PROPERTY(QStringList persons READ persons NOTIFY changed FINAL) // "Choose from lineup", then names
    Q_PROPERTY(int personIndex READ personIndex NOTIFY changed FINAL) // -1: none of them
    Q_PROPERTY(QString lineupLine READ lineupLine NOTIFY changed FINAL) // empty: not shown

public:
    static constexpr qsizetype kMostNames = 100;
    static constexpr qsizetype kMaxName = 80;

    explicit TeamLineupEditorModel(QObject *parent = nullptr);

    [[nodiscard]] QString teamId() const;
    void setTeamId(const QString &id);
    [[nodiscard]] bool exists() const { return m_state.exists; }
    [[nodiscard]] QString title() const { return m_state.title; }
    [[nodiscard]] bool nameFromLineup() const { return m_state.nameFromLineup; }
    [[nodiscard]] QString customName() const { return m_state.customName; }
    [[nodiscard]] static int nameLimit() { return int(kMaxName); }
    [[nodiscard]] QString storedLineupText() const { return m_state.storedLineupText; }
    [[nodiscard]] static QStringList roles();
    [[nodiscard]] int roleIndex() const { return m_state.roleIndex; }
    [[nodiscard]] QStringList persons() const { return m_state.persons; }
    [[nodiscard]] int personIndex() const { return m_state.personIndex; }
    [[nodiscard]] QString lineupLine() const { return m_state.lineupLine; }

    // The lineup as stored from the editor's text: lines trimmed, blank ones dropped, at most 100
    // names of at most 80 characters each. A carriage return before a line feed ends the line too.
    [[nodiscard]] static QStringList cleanedLineup(const QString &text);

    Q_INVOKABLE void setNameFromLineup(bool fromLineup);
    Q_INVOKABLE void setCustomName(const QString &text);
    Q_INVOKABLE void setLineupText(const QString &text);
    Q_INVOKABLE void setRole(int index);
    Q_INVOKABLE void setPerson(int index);

Q_SIGNALS:
    // One area signal for every property above that names it, said only when one of them moved.
    void changed();

protected:
    void refresh() override;

private:
    struct State
    {
        bool exists = false;
        QString title;
        bool nameFromLineup = false;
        QString customName;
        QString storedLineupText;
        int roleIndex = 0;
        QStringList persons;
        int personIndex = 0;
        QString lineupLine;
        friend bool operator==(const State &, const State &) = default;
    };
    // Looks the team up and hands it to `edit`; saves and publishes when it was there.
    template<class Edit>
    void editTeam(Edit &&edit);

    QUuid m_teamId;
    State m_state;
};
