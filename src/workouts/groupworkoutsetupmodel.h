#pragma once

#include "platform/taskscope.h"
#include "session/rowlistmodel.h"
#include "session/sessionoptions.h"
#include "session/sessiontypes.h"
#include "shell/windowmodel.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtQml/qqml.h>

// One erg row of the group workout setup sheet.
struct SetupErgRow
{
    QUuid id;
    bool active = false;
    QString shortName{};
    QString name{};
    QString status{};
    QString reading{}; // empty without a live reading
    bool sendMarked = false;
    friend bool operator==(const SetupErgRow &, const SetupErgRow &) = default;
    static QList<RowRole<SetupErgRow>> roles();
};

class SetupErgListModel : public RowListModel<SetupErgRow>
{
    Q_OBJECT

public:
    using RowListModel::RowListModel;
};

// The sheet in which the operator prepares a group workout: the session name, the planned
// workouts, the room's ergs to activate and name, and the sends. Its edits run inside the
// store's setup-editing sandbox, which a send or "Done" commits and anything else rolls back.
class GroupWorkoutSetupModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SetupErgListModel *ergs READ ergs CONSTANT FINAL)
    Q_PROPERTY(QString sessionName READ sessionName NOTIFY changed FINAL)
    Q_PROPERTY(QString warmupLine READ warmupLine NOTIFY changed FINAL)
    Q_PROPERTY(QString planLine READ planLine NOTIFY changed FINAL)
    Q_PROPERTY(QString countsText READ countsText NOTIFY changed FINAL)
    Q_PROPERTY(bool permissionDenied READ permissionDenied NOTIFY changed FINAL)
    Q_PROPERTY(bool searching READ searching NOTIFY changed FINAL)
    Q_PROPERTY(QString error READ error NOTIFY changed FINAL)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed FINAL) // the whole sheet, off while busy
    Q_PROPERTY(QString warmupTitle READ warmupTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool canWarmup READ canWarmup NOTIFY changed FINAL)
    Q_PROPERTY(bool canSendSelected READ canSendSelected NOTIFY changed FINAL)
    Q_PROPERTY(bool canSendAll READ canSendAll NOTIFY changed FINAL)
    Q_PROPERTY(bool closed READ closed NOTIFY changed FINAL)

public:
    explicit GroupWorkoutSetupModel(QObject *parent = nullptr);
    ~GroupWorkoutSetupModel() override;

    [[nodiscard]] SetupErgListModel *ergs() { return &m_ergs; }

    [[nodiscard]] QString sessionName() const;
    [[nodiscard]] QString warmupLine() const;
    [[nodiscard]] QString planLine() const;
    [[nodiscard]] QString countsText() const;
    [[nodiscard]] bool permissionDenied() const;
    [[nodiscard]] bool searching() const { return m_ergs.rows().isEmpty(); }
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool enabled() const;
    [[nodiscard]] QString warmupTitle() const;
    [[nodiscard]] bool canWarmup() const;
    [[nodiscard]] bool canSendSelected() const;
    [[nodiscard]] bool canSendAll() const;
    [[nodiscard]] bool closed() const { return m_closed; }

    Q_INVOKABLE void show(); // the sheet appears
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void done();
    Q_INVOKABLE void dismissed(); // gone by any means; going with the model is one
    // The name is committed once, when its edit ends: each name the text passed through would
    // otherwise be filed as a saved workout of its own.
    Q_INVOKABLE void commitSessionName(const QString &name);
    Q_INVOKABLE void setActive(int row, bool active);
    Q_INVOKABLE void setShortName(int row, const QString &name);
    Q_INVOKABLE void setSendMarked(int row, bool marked);
    Q_INVOKABLE void scan();
    Q_INVOKABLE void activateAll();
    Q_INVOKABLE void deactivateAll();
    Q_INVOKABLE void warmUp();
    Q_INVOKABLE void sendSelected();
    Q_INVOKABLE void sendAll();

signals:
    // The sheet's one area signal: every property but the rows, said only when one of them moved.
    // A Bluetooth reading moves a row's reading in `ergs` and nothing here.
    void changed();

protected:
    // The rows follow the window's setup, monitors, run and Bluetooth readings.
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    void setAll(Toggle participation);
    void send(std::optional<ErgIds> to);
    [[nodiscard]] ErgIds marked() const; // active ergs marked "Send"
    // Compares what the sheet shows with what its view was last told; says changed when it moved.
    void tell();

    struct Shown
    {
        QString sessionName, warmupLine, planLine, countsText;
        bool permissionDenied = false, searching = true;
        QString error;
        bool enabled = false;
        QString warmupTitle;
        bool canWarmup = false, canSendSelected = false, canSendAll = false, closed = false;
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    [[nodiscard]] Shown shown() const;

    SetupErgListModel m_ergs;
    QSet<QUuid> m_delivery;
    bool m_closed = false;
    bool m_showing = false; // shown once: its sandbox edit is this model's to end
    Shown m_shown = shown();
    TaskScope m_tasks;
};
