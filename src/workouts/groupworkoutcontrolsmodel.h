#pragma once

#include "workouts/groupworkoutrules.h"
#include "shell/windowmodel.h"

#include <QString>
#include <QtQml/qqml.h>

class WorkoutPillsModel;
Q_MOC_INCLUDE("workouts/workoutpillsmodel.h")

// The group workout's transport panel under the workout queue: now and next, the sequence
// pills, the state heading and progress, previous, restart, play/pause, next and Finish. Every
// control calls one store operation; the store refuses what it must and says why.
//
// Its view hears of what moved, by area: linesChanged for the texts above the pills (nowLine,
// title, nextLine, heading, headingWarm, warmupSelected), controlsChanged for the transport
// buttons (panelEnabled, previousEnabled, nextEnabled, playEnabled, playTitle, playSymbol,
// finishShown, finishHelp), progressChanged for the bar; restartAsked, restartMessage and error
// each by their own signal.
class GroupWorkoutControlsModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(WorkoutPillsModel *pills READ pills CONSTANT FINAL)
    Q_PROPERTY(QString nowLine READ nowLine NOTIFY linesChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY linesChanged FINAL)
    Q_PROPERTY(QString nextLine READ nextLine NOTIFY linesChanged FINAL)
    Q_PROPERTY(QString heading READ heading NOTIFY linesChanged FINAL)
    Q_PROPERTY(bool headingWarm READ headingWarm NOTIFY linesChanged FINAL)   // orange while the warm-up runs
    Q_PROPERTY(bool warmupSelected READ warmupSelected NOTIFY linesChanged FINAL) // orange bar and play button
    Q_PROPERTY(double progressValue READ progressValue NOTIFY progressChanged FINAL)
    Q_PROPERTY(double progressTotal READ progressTotal NOTIFY progressChanged FINAL)
    Q_PROPERTY(bool progressVisible READ progressVisible NOTIFY progressChanged FINAL)
    Q_PROPERTY(bool panelEnabled READ panelEnabled NOTIFY controlsChanged FINAL)
    Q_PROPERTY(bool previousEnabled READ previousEnabled NOTIFY controlsChanged FINAL)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY controlsChanged FINAL)
    Q_PROPERTY(bool playEnabled READ playEnabled NOTIFY controlsChanged FINAL)
    Q_PROPERTY(QString playTitle READ playTitle NOTIFY controlsChanged FINAL)
    Q_PROPERTY(QString playSymbol READ playSymbol NOTIFY controlsChanged FINAL)
    Q_PROPERTY(bool finishShown READ finishShown NOTIFY controlsChanged FINAL)
    Q_PROPERTY(QString finishHelp READ finishHelp NOTIFY controlsChanged FINAL)
    // The restart question, presented as "restartWorkout" on the window's view state.
    Q_PROPERTY(bool restartAsked READ restartAsked NOTIFY restartAskedChanged FINAL)
    Q_PROPERTY(QString restartMessage READ restartMessage NOTIFY restartMessageChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL) // the store's refusal, empty when none

public:
    explicit GroupWorkoutControlsModel(QObject *parent = nullptr);
    ~GroupWorkoutControlsModel() override;

    [[nodiscard]] WorkoutPillsModel *pills() const { return m_pills; }

    [[nodiscard]] GroupWorkoutInputs inputs() const;
    [[nodiscard]] QString nowLine() const { return GroupWorkoutRules::nowLine(m_in); }
    [[nodiscard]] QString title() const { return GroupWorkoutRules::title(m_in); }
    [[nodiscard]] QString nextLine() const { return GroupWorkoutRules::nextLine(m_in); }
    [[nodiscard]] QString heading() const { return GroupWorkoutRules::heading(m_in); }
    [[nodiscard]] bool headingWarm() const { return m_in.warmupRunning; }
    [[nodiscard]] bool warmupSelected() const { return m_in.warmupSelected(); }
    [[nodiscard]] double progressValue() const { return m_progress.value; }
    [[nodiscard]] double progressTotal() const { return m_progress.total; }
    [[nodiscard]] bool progressVisible() const { return m_progress.visible; }
    [[nodiscard]] bool panelEnabled() const { return GroupWorkoutRules::panelEnabled(m_in); }
    [[nodiscard]] bool previousEnabled() const { return GroupWorkoutRules::previousEnabled(m_in); }
    [[nodiscard]] bool nextEnabled() const { return GroupWorkoutRules::nextEnabled(m_in); }
    [[nodiscard]] bool playEnabled() const { return GroupWorkoutRules::playEnabled(m_in); }
    [[nodiscard]] QString playTitle() const;
    [[nodiscard]] QString playSymbol() const;
    [[nodiscard]] bool finishShown() const { return GroupWorkoutRules::finishShown(m_in); }
    [[nodiscard]] QString finishHelp() const { return GroupWorkoutRules::finishHelp(m_in); }
    [[nodiscard]] bool restartAsked() const { return m_restartAsked; }
    [[nodiscard]] QString restartMessage() const { return GroupWorkoutRules::restartMessage(m_in); }
    [[nodiscard]] QString error() const;

    Q_INVOKABLE void selectPill(int sequenceIndex); // -1: the warm-up
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void playOrPause();
    Q_INVOKABLE void finishPiece();
    // "Restart" asks first; "Reset workout" restarts; dismissing changes nothing.
    Q_INVOKABLE void askRestart();
    Q_INVOKABLE void confirmRestart();
    Q_INVOKABLE void dismissRestart();

Q_SIGNALS:
    void linesChanged();
    void controlsChanged();
    void progressChanged();
    void restartAskedChanged();
    void restartMessageChanged();
    void errorChanged();

private:
    void followInputs(WindowContext &context) override;
    void refresh() override;
    void refreshProgress();
    // Presents or dismisses the restart question on the window's view state.
    void setRestartAsked(bool asked);
    void followRestart();

    // What the view was last told, by area, to compare each refresh with.
    struct Lines
    {
        QString now, title, next, heading;
        bool warm = false;
        bool warmupSelected = false;
        friend bool operator==(const Lines &, const Lines &) = default;
    };
    struct Controls
    {
        bool panel = false, previous = false, next = false, play = false;
        QString playTitle, playSymbol;
        bool finishShown = false;
        QString finishHelp;
        friend bool operator==(const Controls &, const Controls &) = default;
    };
    [[nodiscard]] Lines lines() const;
    [[nodiscard]] Controls controls() const;

    WorkoutPillsModel *m_pills;
    GroupWorkoutInputs m_in;
    GroupWorkoutProgress m_progress;
    bool m_restartAsked = false; // as the view was last told, from the view state
    Lines m_lines = lines();
    Controls m_controls = controls();
    QString m_restartMessage = restartMessage();
    QString m_error;
};
