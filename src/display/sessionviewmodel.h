#pragma once

#include "shell/windowmodel.h"
#include "session/rowlistmodel.h"

#include <QColor>
#include <QString>
#include <QtQml/qqml.h>

// A row of the standalone session screen's lists (the chosen ergs, the erg lanes, the team
// lanes), identified by its key.
struct SessionRow
{
    QString id{}; // the erg's or crew's id
    QString name{};
    QString detail{};  // crew name, "Individual", readiness, or "n rowers · average progress"
    QString status{};  // the lane's word; empty for a team lane
    QString metres{};  // "1,234 m"
    QString pace{};    // "2:05.0 /500m"
    QString rate{};    // "24 spm"
    double progress = 0;
    QString progressText{}; // "Progress 45 percent"
    QColor color{};
    bool team = false; // a lane of the team view
    bool cyan = false; // drawn in the system cyan (the team view's individual lanes), not `color`
    friend bool operator==(const SessionRow &, const SessionRow &) = default;

    static QList<RowRole<SessionRow>> roles()
    {
        return {{"key", &SessionRow::id},          {"name", &SessionRow::name},
                {"detail", &SessionRow::detail},   {"status", &SessionRow::status},
                {"metres", &SessionRow::metres},   {"pace", &SessionRow::pace},
                {"rate", &SessionRow::rate},       {"progress", &SessionRow::progress},
                {"progressText", &SessionRow::progressText}, {"laneColor", &SessionRow::color},
                {"team", &SessionRow::team},       {"cyan", &SessionRow::cyan}};
    }
};

class SessionRowsModel : public RowListModel<SessionRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The session screen owns its rows.")

public:
    using Row = SessionRow;
    using RowListModel::RowListModel;
};

// The standalone session screen: a header with the session's name, workout and buttons, the
// setup card of chosen ergs, and the main area (countdown, live lanes or the latest result),
// with its ready-check sheet and two confirmations. Everything comes from the window's stores;
// "← Workout" and "Edit crew" are the presenter's own actions, handed back as signals.
class SessionViewModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString summary READ summary NOTIFY changed FINAL)
    Q_PROPERTY(bool showsDemoSpeed READ showsDemoSpeed NOTIFY changed FINAL)
    Q_PROPERTY(QString demoSpeedTitle READ demoSpeedTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString teamViewTitle READ teamViewTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool active READ active NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)
    Q_PROPERTY(QString readyCheckTitle READ readyCheckTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool readyCheckEnabled READ readyCheckEnabled NOTIFY changed FINAL)
    Q_PROPERTY(bool showsSetupCard READ showsSetupCard NOTIFY changed FINAL)
    Q_PROPERTY(MainArea mainArea READ mainArea NOTIFY changed FINAL)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY changed FINAL)
    Q_PROPERTY(QString sessionTimeText READ sessionTimeText NOTIFY changed FINAL)
    Q_PROPERTY(QString crewMetresText READ crewMetresText NOTIFY changed FINAL)
    Q_PROPERTY(QString phaseValue READ phaseValue NOTIFY changed FINAL)
    Q_PROPERTY(QString phaseLabel READ phaseLabel NOTIFY changed FINAL)
    Q_PROPERTY(bool teamView READ teamView NOTIFY changed FINAL)
    Q_PROPERTY(bool showsRegisterNote READ showsRegisterNote NOTIFY changed FINAL)
    Q_PROPERTY(QString note READ note NOTIFY changed FINAL)
    Q_PROPERTY(SessionRowsModel *chosen READ chosen CONSTANT FINAL)
    Q_PROPERTY(SessionRowsModel *lanes READ lanes CONSTANT FINAL) // erg lanes, or team lanes in the team view
    Q_PROPERTY(QList<double> markFractions READ markFractions NOTIFY changed FINAL) // of the track length
    Q_PROPERTY(QList<bool> markFull READ markFull NOTIFY changed FINAL)
    Q_PROPERTY(bool endConfirmation READ endConfirmation NOTIFY dialogsChanged FINAL)
    Q_PROPERTY(bool replaceConfirmation READ replaceConfirmation NOTIFY dialogsChanged FINAL)
    Q_PROPERTY(bool readyCheck READ readyCheck NOTIFY dialogsChanged FINAL)
    Q_PROPERTY(QString replaceMessage READ replaceMessage NOTIFY changed FINAL)

public:
    enum class MainArea { none, countdown, results, live };
    Q_ENUM(MainArea)

    explicit SessionViewModel(QObject *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] bool showsDemoSpeed() const;
    [[nodiscard]] QString demoSpeedTitle() const;
    [[nodiscard]] QString teamViewTitle() const;
    [[nodiscard]] bool active() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString readyCheckTitle() const;
    [[nodiscard]] bool readyCheckEnabled() const;
    [[nodiscard]] bool showsSetupCard() const;
    [[nodiscard]] MainArea mainArea() const;
    [[nodiscard]] QString countdownText() const;
    [[nodiscard]] QString sessionTimeText() const;
    [[nodiscard]] QString crewMetresText() const;
    [[nodiscard]] QString phaseValue() const;
    [[nodiscard]] QString phaseLabel() const;
    [[nodiscard]] bool teamView() const;
    [[nodiscard]] bool showsRegisterNote() const;
    [[nodiscard]] QString note() const;
    [[nodiscard]] SessionRowsModel *chosen() { return &m_chosen; }
    [[nodiscard]] SessionRowsModel *lanes() { return &m_lanes; }
    [[nodiscard]] QList<double> markFractions() const;
    [[nodiscard]] QList<bool> markFull() const;
    [[nodiscard]] bool endConfirmation() const { return m_endConfirmation; }
    [[nodiscard]] bool replaceConfirmation() const { return m_replaceConfirmation; }
    [[nodiscard]] bool readyCheck() const { return m_readyCheck; }
    [[nodiscard]] QString replaceMessage() const;

    Q_INVOKABLE void toggleDemoSpeed();
    Q_INVOKABLE void toggleTeamView();
    // Opens the replace confirmation when a monitor holds a workout or an entry lacks connected
    // ergs, the ready-check sheet otherwise.
    Q_INVOKABLE void pressReadyCheck();
    Q_INVOKABLE void askToEnd();
    Q_INVOKABLE void endAndSave();   // "End & save results"
    Q_INVOKABLE void reviewErgs();   // "Review ergs"
    Q_INVOKABLE void closeDialogs(); // a dialog or the sheet closed

Q_SIGNALS:
    void changed();
    void dialogsChanged();

protected:
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    [[nodiscard]] QList<SessionRowsModel::Row> chosenRows() const;
    [[nodiscard]] QList<SessionRowsModel::Row> laneRows() const;
    [[nodiscard]] QList<SessionRowsModel::Row> lanesWithoutLabels() const;
    void setDialogs(bool end, bool replace, bool readyCheck);

    // Every value that `changed` covers, as the view was last told of it.
    struct Shown
    {
        QString title;
        QString summary;
        bool showsDemoSpeed = false;
        QString demoSpeedTitle;
        QString teamViewTitle;
        bool active = false;
        bool busy = false;
        QString readyCheckTitle;
        bool readyCheckEnabled = false;
        bool showsSetupCard = false;
        MainArea mainArea = MainArea::none;
        QString countdownText;
        QString sessionTimeText;
        QString crewMetresText;
        QString phaseValue;
        QString phaseLabel;
        bool teamView = false;
        bool showsRegisterNote = false;
        QString note;
        QList<double> markFractions;
        QList<bool> markFull;
        QString replaceMessage;

        friend bool operator==(const Shown &, const Shown &) = default;
    };
    [[nodiscard]] Shown shown() const;

    Shown m_shown;
    SessionRowsModel m_chosen;
    SessionRowsModel m_lanes;
    bool m_endConfirmation = false;
    bool m_replaceConfirmation = false;
    bool m_readyCheck = false;
};
