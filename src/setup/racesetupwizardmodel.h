#pragma once

#include "setup/setupmodel.h"

#include <QString>
#include <QStringList>

// The frame of the race setup sheet: its four steps, the footer's buttons and the setup-editing
// sandbox every edit of the steps runs in. The sandbox opens once, when the store is set; a
// sheet shown while the session is busy opens none and stays disabled until the session rests,
// and its edits then apply directly, so that its "Cancel" undoes nothing. The model going away
// without "Apply", "Start Warm-up" or "Cancel" cancels.
class RaceSetupWizardModel : public SetupModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int step READ step NOTIFY changed FINAL)
    Q_PROPERTY(QStringList stepLabels READ stepLabels CONSTANT FINAL)
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY changed FINAL)        // empty on the last step
    Q_PROPERTY(bool lastStep READ lastStep NOTIFY changed FINAL)
    Q_PROPERTY(bool backEnabled READ backEnabled NOTIFY changed FINAL)
    Q_PROPERTY(bool startWarmUpEnabled READ startWarmUpEnabled NOTIFY changed FINAL)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed FINAL)               // the whole sheet
    Q_PROPERTY(QString summary READ summary NOTIFY changed FINAL)
    // The broadcast settings over the wizard: the window's view state presenting "setupBroadcast".
    Q_PROPERTY(bool broadcastSheet READ broadcastSheet WRITE setBroadcastSheet NOTIFY changed FINAL)
    // The "Add pace boat" sheet over the wizard: the window's view state presenting "addPaceBoat".
    Q_PROPERTY(bool addingPace READ addingPace WRITE setAddingPace NOTIFY changed FINAL)
    Q_PROPERTY(bool announcerOptions READ announcerOptions WRITE setAnnouncerOptions NOTIFY changed FINAL)
    Q_PROPERTY(bool soundOptions READ soundOptions WRITE setSoundOptions NOTIFY changed FINAL)

public:
    static constexpr int kStepCount = 4;

    explicit RaceSetupWizardModel(QObject *parent = nullptr);
    ~RaceSetupWizardModel() override;

    [[nodiscard]] static QStringList stepTitles(); // "Race", "Entries & lineups", …
    [[nodiscard]] int step() const { return m_step; }
    [[nodiscard]] QStringList stepLabels() const;
    [[nodiscard]] QString nextLabel() const;
    [[nodiscard]] bool lastStep() const { return m_step == kStepCount - 1; }
    [[nodiscard]] bool backEnabled() const { return m_step != 0; }
    [[nodiscard]] bool startWarmUpEnabled() const { return m_startWarmUpEnabled; }
    [[nodiscard]] bool enabled() const { return m_enabled; }
    [[nodiscard]] QString summary() const { return m_summary; }
    [[nodiscard]] bool broadcastSheet() const;
    [[nodiscard]] bool addingPace() const { return m_addingPace; }
    [[nodiscard]] bool announcerOptions() const { return m_announcerOptions; }
    [[nodiscard]] bool soundOptions() const { return m_soundOptions; }
    void setBroadcastSheet(bool on);
    void setAddingPace(bool on);
    void setAnnouncerOptions(bool on);
    void setSoundOptions(bool on);
    // Whether this sheet's edits are still undone by its "Cancel".
    [[nodiscard]] bool finished() const { return m_finished; }

    Q_INVOKABLE void showStep(int step);
    Q_INVOKABLE void back();
    Q_INVOKABLE void next();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void apply();
    Q_INVOKABLE void startWarmUp();

Q_SIGNALS:
    // One area signal for every property above that names it, said only when one of them moved.
    void changed();
    void dismissed(); // the sheet asks its presenter to close it

protected:
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    void finish();
    void followSheets();
    template<class T>
    void assign(T &member, const T &value);

    int m_step = 0;
    bool m_startWarmUpEnabled = false;
    bool m_enabled = false;
    QString m_summary;
    bool m_broadcastSheet = false; // as the view was last told of it
    bool m_addingPace = false; // as the view was last told of it
    bool m_announcerOptions = false;
    bool m_soundOptions = false;
    bool m_finished = false;
};
