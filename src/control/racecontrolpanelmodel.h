#pragma once

#include "control/racecontrolrules.h"
#include "shell/windowmodel.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

class RaceStageTilesModel;
Q_MOC_INCLUDE("control/racestagetilesmodel.h")

// The race control panel under the header: the six stage tiles, the return and finish
// confirmations and the "Race options" menu. Every action calls the session store or sets the
// window's view state; the store decides what really happens and says why it refuses.
//
// Its view hears of what moved: confirmationChanged for the open question (restarting,
// finishing, returnTitle, returnButton), wordingChanged for the labels in the session's words
// (finishTitle, finishButton, optionsLabel), and returnMessage, currentMetresEnabled and error
// each by their own signal.
class RaceControlPanelModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(RaceStageTilesModel *tiles READ tiles CONSTANT FINAL)
    // The two questions, presented by these names on the window's view state.
    Q_PROPERTY(bool restarting READ restarting NOTIFY confirmationChanged FINAL)
    Q_PROPERTY(bool finishing READ finishing NOTIFY confirmationChanged FINAL)
    Q_PROPERTY(QString returnTitle READ returnTitle NOTIFY confirmationChanged FINAL)
    Q_PROPERTY(QString returnMessage READ returnMessage NOTIFY returnMessageChanged FINAL)
    Q_PROPERTY(QString returnButton READ returnButton NOTIFY confirmationChanged FINAL)
    Q_PROPERTY(QString finishTitle READ finishTitle NOTIFY wordingChanged FINAL)
    Q_PROPERTY(QString finishButton READ finishButton NOTIFY wordingChanged FINAL)
    Q_PROPERTY(QString optionsLabel READ optionsLabel NOTIFY wordingChanged FINAL)
    Q_PROPERTY(QString currentMetresLabel READ currentMetresLabel CONSTANT FINAL)
    Q_PROPERTY(bool currentMetresEnabled READ currentMetresEnabled NOTIFY currentMetresEnabledChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL) // the store's refusal, empty when none

public:
    explicit RaceControlPanelModel(QObject *parent = nullptr);
    ~RaceControlPanelModel() override;

    [[nodiscard]] RaceStageTilesModel *tiles() const { return m_tiles; }

    [[nodiscard]] bool restarting() const { return m_restarting; }
    [[nodiscard]] bool finishing() const { return m_finishing; }
    [[nodiscard]] EventStage returnStage() const { return m_returnStage; }
    [[nodiscard]] QString returnTitle() const;
    [[nodiscard]] QString returnMessage() const;
    [[nodiscard]] QString returnButton() const;
    [[nodiscard]] QString finishTitle() const;
    [[nodiscard]] QString finishButton() const;
    [[nodiscard]] QString optionsLabel() const;
    [[nodiscard]] static QString currentMetresLabel();
    [[nodiscard]] bool currentMetresEnabled() const;
    [[nodiscard]] QString error() const;

    // A click on the tile of the stage at `stageIndex` (event order); a tile without an action
    // or a disabled one does nothing.
    Q_INVOKABLE void activate(int stageIndex);
    // The return confirmation's buttons.
    Q_INVOKABLE void confirmReturn();
    Q_INVOKABLE void cancelReturn();
    // The finish confirmation: "Finish Race", or dismissed.
    Q_INVOKABLE void confirmFinish();
    Q_INVOKABLE void dismissFinish();
    // "Start from current erg metres…": the window asks its question.
    Q_INVOKABLE void startFromCurrentMetres();

    [[nodiscard]] RaceControlInputs inputs() const;

Q_SIGNALS:
    void confirmationChanged();
    void wordingChanged();
    void returnMessageChanged();
    void currentMetresEnabledChanged();
    void errorChanged();

private:
    void followInputs(WindowContext &context) override;
    void refresh() override;
    void setConfirmations(bool restarting, bool finishing);
    void followConfirmations();
    QString worded(const QString &text) const;
    [[nodiscard]] QStringList wording() const { return {finishTitle(), finishButton(), optionsLabel()}; }

    RaceStageTilesModel *m_tiles;
    bool m_restarting = false; // as the view was last told, from the view state
    bool m_finishing = false;
    EventStage m_returnStage = EventStage::warmUp;
    // What the view was last told, to compare each refresh with.
    QStringList m_wording = wording();
    QString m_returnMessage = returnMessage();
    bool m_currentMetresEnabled = currentMetresEnabled();
    QString m_error;
};
