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
class GroupWorkoutControlsModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(WorkoutPillsModel *pills READ pills CONSTANT FINAL)
    Q_PROPERTY(QString nowLine READ nowLine NOTIFY panelChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY panelChanged FINAL)
    Q_PROPERTY(QString nextLine READ nextLine NOTIFY panelChanged FINAL)
    Q_PROPERTY(QString heading READ heading NOTIFY panelChanged FINAL)
    Q_PROPERTY(bool headingWarm READ headingWarm NOTIFY panelChanged FINAL)   // orange while the warm-up runs
    Q_PROPERTY(bool warmupSelected READ warmupSelected NOTIFY panelChanged FINAL) // orange bar and play button
    Q_PROPERTY(double progressValue READ progressValue NOTIFY progressChanged FINAL)
    Q_PROPERTY(double progressTotal READ progressTotal NOTIFY progressChanged FINAL)
    Q_PROPERTY(bool progressVisible READ progressVisible NOTIFY progressChanged FINAL)
    Q_PROPERTY(bool panelEnabled READ panelEnabled NOTIFY panelChanged FINAL)
    Q_PROPERTY(bool previousEnabled READ previousEnabled NOTIFY panelChanged FINAL)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY panelChanged FINAL)
    Q_PROPERTY(bool playEnabled READ playEnabled NOTIFY panelChanged FINAL)
    Q_PROPERTY(QString playTitle READ playTitle NOTIFY panelChanged FINAL)
    Q_PROPERTY(QString playSymbol READ playSymbol NOTIFY panelChanged FINAL)
    Q_PROPERTY(bool finishShown READ finishShown NOTIFY panelChanged FINAL)
    Q_PROPERTY(QString finishHelp READ finishHelp NOTIFY panelChanged FINAL)
    Q_PROPERTY(bool restartAsked READ restartAsked NOTIFY restartAskedChanged FINAL)
    Q_PROPERTY(QString restartMessage READ restartMessage NOTIFY panelChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY panelChanged FINAL) // the store's refusal, empty when none

public:
    explicit GroupWorkoutControlsModel(QObject *parent = nullptr);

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
    void panelChanged();
    void progressChanged();
    void restartAskedChanged();

private:
    void followInputs(WindowContext &context) override;
    void refresh() override;
    void refreshProgress();
    void setRestartAsked(bool asked);

    WorkoutPillsModel *m_pills;
    GroupWorkoutInputs m_in;
    GroupWorkoutProgress m_progress;
    bool m_restartAsked = false;
};
