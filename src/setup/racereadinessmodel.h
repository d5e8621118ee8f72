#pragma once

#include "session/rowlistmodel.h"
#include "setup/setupmodel.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <memory>

class RootViewState;
class Timer;

// How far an erg of the ready check is from the start; also the order of the tiles and the list.
enum class Readiness { disconnected, waiting, ready };

// One erg's card on the ready-check sheet.
struct ReadinessRow
{
    QUuid id;
    QString name;                     // Erg.displayName
    Readiness readiness = Readiness::disconnected;
    bool connected = false;
    QString workoutLine;              // "Workout loaded" or "Workout overridden"
    bool workoutPassed = false;
    bool liveMetres = false;
    QString hint;                     // empty while ready
    bool showsOverride = false;
    bool overrideEnabled = false;
    bool overridden = false;

    [[nodiscard]] static QString label(Readiness readiness);  // "Not Connected", "Not Ready", "Ready"
    [[nodiscard]] static QString symbol(Readiness readiness);

    static QList<RowRole<ReadinessRow>> roles()
    {
        return {{"ergId", &ReadinessRow::id},
                {"name", &ReadinessRow::name},
                {"readiness", &ReadinessRow::readiness},
                {"readinessLabel", [](const ReadinessRow &r) { return label(r.readiness); }},
                {"symbol", [](const ReadinessRow &r) { return symbol(r.readiness); }},
                {"connected", &ReadinessRow::connected},
                {"workoutLine", &ReadinessRow::workoutLine},
                {"workoutPassed", &ReadinessRow::workoutPassed},
                {"liveMetres", &ReadinessRow::liveMetres},
                {"readyPassed", [](const ReadinessRow &r) { return r.readiness == Readiness::ready; }},
                {"hint", &ReadinessRow::hint},
                {"showsOverride", &ReadinessRow::showsOverride},
                {"overrideEnabled", &ReadinessRow::overrideEnabled},
                {"overridden", &ReadinessRow::overridden}};
    }
};
class ReadinessListModel : public RowListModel<ReadinessRow>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    using RowListModel::RowListModel;
};

// The ready-check sheet: loads the workout into every erg, shows each erg's checks as the store
// reports them, lets a stuck monitor be overridden, and starts the race or returns to the
// warm-up. Its own clock fires every half second on the store's clock, so a reading that turns
// stale shows without any other change. Cards move with their readiness; each card changes only
// the roles that moved.
class RaceReadinessModel : public SetupModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(bool closeEnabled READ closeEnabled NOTIFY changed FINAL)
    Q_PROPERTY(QStringList tileLabels READ tileLabels CONSTANT FINAL)
    Q_PROPERTY(QStringList tileSymbols READ tileSymbols CONSTANT FINAL)
    Q_PROPERTY(QList<int> tileCounts READ tileCounts NOTIFY changed FINAL)
    Q_PROPERTY(QString loadTitle READ loadTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool loadEnabled READ loadEnabled NOTIFY changed FINAL)
    Q_PROPERTY(QString countText READ countText NOTIFY changed FINAL)
    Q_PROPERTY(ReadinessListModel *ergs READ ergs CONSTANT FINAL)
    Q_PROPERTY(bool showsSetupNotice READ showsSetupNotice NOTIFY changed FINAL)
    Q_PROPERTY(QString overrideNotice READ overrideNotice NOTIFY changed FINAL) // empty: hidden
    Q_PROPERTY(QString overrideLabel READ overrideLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString error READ error NOTIFY changed FINAL)                   // empty: hidden
    Q_PROPERTY(QString backTitle READ backTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool backEnabled READ backEnabled NOTIFY changed FINAL)
    Q_PROPERTY(QString startTitle READ startTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool startEnabled READ startEnabled NOTIFY changed FINAL)
    // Why "Start race" stays disabled when no card can say it: an entry the start still lacks an
    // erg for (a crew with none has no card), or nothing at all to race. Empty: hidden.
    Q_PROPERTY(QString startBlockedReason READ startBlockedReason NOTIFY changed FINAL)

public:
    static constexpr double kRefreshSeconds = 0.5;

    explicit RaceReadinessModel(QObject *parent = nullptr);
    ~RaceReadinessModel() override;

    [[nodiscard]] QString title() const { return m_state.title; }
    [[nodiscard]] bool closeEnabled() const { return !m_state.programming; }
    [[nodiscard]] static QStringList tileLabels();
    [[nodiscard]] static QStringList tileSymbols();
    [[nodiscard]] QList<int> tileCounts() const { return m_state.counts; }
    [[nodiscard]] QString loadTitle() const;
    [[nodiscard]] bool loadEnabled() const { return !m_state.busy; }
    [[nodiscard]] QString countText() const;
    [[nodiscard]] ReadinessListModel *ergs() { return &m_ergs; }
    [[nodiscard]] bool showsSetupNotice() const { return m_state.showsSetupNotice; }
    [[nodiscard]] QString overrideNotice() const { return m_state.overrideNotice; }
    [[nodiscard]] QString overrideLabel() const { return m_state.overrideLabel; }
    [[nodiscard]] QString error() const { return m_state.error; }
    [[nodiscard]] QString backTitle() const { return m_state.backTitle; }
    [[nodiscard]] bool backEnabled() const { return !m_state.busy; }
    [[nodiscard]] QString startTitle() const { return m_state.startTitle; }
    [[nodiscard]] bool startEnabled() const { return m_state.startEnabled; }
    [[nodiscard]] QString startBlockedReason() const { return m_state.startBlockedReason; }
    [[nodiscard]] double now() const { return m_now; }

    Q_INVOKABLE void load();                                       // starts the check and returns
    Q_INVOKABLE void setOverride(const QString &ergId, bool on);
    Q_INVOKABLE void backToWarmUp();
    Q_INVOKABLE void startRace();
    Q_INVOKABLE void close();

Q_SIGNALS:
    // One area signal for every property above that names it, said only when one of them moved.
    void changed();
    void dismissed();

protected:
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    struct State
    {
        QString title;
        bool programming = false;
        bool busy = false;
        QList<int> counts{0, 0, 0};
        bool showsSetupNotice = false;
        QString overrideNotice;
        QString overrideLabel;
        QString error;
        QString backTitle;
        QString startTitle;
        bool startEnabled = false;
        QString startBlockedReason;
        friend bool operator==(const State &, const State &) = default;
    };
    // Hands the count to the window's view state, where the status strip reads it; takes it back
    // from a view state this sheet no longer shows in.
    void shareCount();

    State m_state;
    QPointer<RootViewState> m_sharedWith;
    double m_now = 0;
    std::unique_ptr<Timer> m_timer;
    ReadinessListModel m_ergs;
};
