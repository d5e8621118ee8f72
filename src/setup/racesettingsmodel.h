#pragma once

#include "setup/setupmodel.h"

#include <QString>
#include <QStringList>

#include <optional>

struct Workout;

// The "Race" step: the session name, race mode, finish by distance or time, team scoring, rounds
// and rest, the donation link and the fundraising pledge, and the live broadcast's status. Every
// value is read from the store on each change; edits go straight into the store.
class RaceSettingsModel : public SetupModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sessionName READ sessionName NOTIFY changed FINAL)
    Q_PROPERTY(QStringList raceModeTitles READ raceModeTitles CONSTANT FINAL)
    Q_PROPERTY(int raceMode READ raceMode NOTIFY changed FINAL)                 // SpecialMode
    Q_PROPERTY(QString raceModeNote READ raceModeNote NOTIFY changed FINAL)     // empty: none shown
    Q_PROPERTY(QStringList unitTitles READ unitTitles CONSTANT FINAL)
    Q_PROPERTY(int unit READ unit NOTIFY changed FINAL)                         // WorkUnit
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed FINAL)
    Q_PROPERTY(QString amountPlaceholder READ amountPlaceholder NOTIFY changed FINAL)
    Q_PROPERTY(QString unitNote READ unitNote NOTIFY changed FINAL)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed FINAL)     // empty: none shown
    Q_PROPERTY(bool showsTeamScoring READ showsTeamScoring NOTIFY changed FINAL)
    Q_PROPERTY(QStringList teamScoringTitles READ teamScoringTitles CONSTANT FINAL)
    Q_PROPERTY(int teamScoring READ teamScoring NOTIFY changed FINAL)           // TeamScoring
    Q_PROPERTY(int rounds READ rounds NOTIFY changed FINAL)
    Q_PROPERTY(QString roundsLabel READ roundsLabel NOTIFY changed FINAL)
    Q_PROPERTY(bool showsRest READ showsRest NOTIFY changed FINAL)
    Q_PROPERTY(QString restText READ restText NOTIFY changed FINAL)
    Q_PROPERTY(QString donationLink READ donationLink NOTIFY changed FINAL)
    Q_PROPERTY(QString pledgedText READ pledgedText NOTIFY changed FINAL)
    Q_PROPERTY(QStringList currencies READ currencies CONSTANT FINAL)
    Q_PROPERTY(int currencyIndex READ currencyIndex NOTIFY changed FINAL)       // -1: not one of them
    Q_PROPERTY(QString goalText READ goalText NOTIFY changed FINAL)
    Q_PROPERTY(bool liveConnected READ liveConnected NOTIFY changed FINAL)
    Q_PROPERTY(QString liveStatus READ liveStatus NOTIFY changed FINAL)
    Q_PROPERTY(QString broadcastButtonTitle READ broadcastButtonTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString error READ error NOTIFY changed FINAL)

public:
    static constexpr int kMostRounds = 20;

    explicit RaceSettingsModel(QObject *parent = nullptr);

    [[nodiscard]] QString sessionName() const { return m_state.sessionName; }
    [[nodiscard]] static QStringList raceModeTitles();
    [[nodiscard]] int raceMode() const { return m_state.raceMode; }
    [[nodiscard]] QString raceModeNote() const { return m_state.raceModeNote; }
    [[nodiscard]] static QStringList unitTitles();
    [[nodiscard]] int unit() const { return m_state.unit; }
    [[nodiscard]] QString amountText() const { return m_state.amountText; }
    [[nodiscard]] QString amountPlaceholder() const { return m_state.amountPlaceholder; }
    [[nodiscard]] QString unitNote() const { return m_state.unitNote; }
    [[nodiscard]] QString durationText() const { return m_state.durationText; }
    [[nodiscard]] bool showsTeamScoring() const { return m_state.showsTeamScoring; }
    [[nodiscard]] static QStringList teamScoringTitles();
    [[nodiscard]] int teamScoring() const { return m_state.teamScoring; }
    [[nodiscard]] int rounds() const { return m_state.rounds; }
    [[nodiscard]] QString roundsLabel() const { return QStringLiteral("Rounds: ") + QString::number(m_state.rounds); }
    [[nodiscard]] bool showsRest() const { return m_state.rounds >= 2; }
    [[nodiscard]] QString restText() const { return m_state.restText; }
    [[nodiscard]] QString donationLink() const { return m_state.donationLink; }
    [[nodiscard]] QString pledgedText() const { return m_state.pledgedText; }
    [[nodiscard]] static QStringList currencies();
    [[nodiscard]] int currencyIndex() const { return m_state.currencyIndex; }
    [[nodiscard]] QString goalText() const { return m_state.goalText; }
    [[nodiscard]] bool liveConnected() const { return m_state.liveConnected; }
    [[nodiscard]] QString liveStatus() const;
    [[nodiscard]] QString broadcastButtonTitle() const;
    [[nodiscard]] QString error() const { return m_state.error; }

    // The name is committed once, when its edit ends: each name the text passed through would
    // otherwise be filed as a saved workout of its own.
    Q_INVOKABLE void commitSessionName(const QString &text);
    Q_INVOKABLE void setRaceMode(int mode);
    Q_INVOKABLE void setUnit(int unit);
    Q_INVOKABLE void setAmountText(const QString &text); // whole numbers in the locale's format
    Q_INVOKABLE void setTeamScoring(int scoring);
    Q_INVOKABLE void stepRounds(int by);                 // kept within 1…20
    Q_INVOKABLE void setRestText(const QString &text);
    // Stored trimmed, whatever it is: the review lists a link that is not https among the
    // setup's issues, which keep the race from starting.
    Q_INVOKABLE void commitDonationLink(const QString &text);
    Q_INVOKABLE void setPledgedText(const QString &text);
    Q_INVOKABLE void setCurrency(int index);
    Q_INVOKABLE void setGoalText(const QString &text);

Q_SIGNALS:
    // One area signal for every property above that names it, said only when one of them moved.
    void changed();

protected:
    void refresh() override;

private:
    struct State
    {
        QString sessionName;
        int raceMode = 0;
        QString raceModeNote;
        int unit = 0;
        QString amountText;
        QString amountPlaceholder;
        QString unitNote;
        QString durationText;
        bool showsTeamScoring = false;
        int teamScoring = 0;
        int rounds = 1;
        QString restText;
        QString donationLink;
        QString pledgedText;
        int currencyIndex = 0;
        QString goalText;
        bool liveConnected = false;
        QString error;
        friend bool operator==(const State &, const State &) = default;
    };

    // The workout binding: a changed copy goes to updateGameSettings(), save() and the
    // publishing's sync().
    void writeWorkout(const Workout &workout);

    State m_state;
};
