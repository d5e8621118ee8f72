#pragma once

#include "model/paceerg.h"
#include "model/results.h"
#include "setup/setupmodel.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

#include "shell/rootviewstate.h"

// A recorded result row a replay boat can be built from.
struct PaceChoice
{
    QString id;    // the result's and the row's upper-case UUID text, joined by "-"
    QString label; // "row · workout · date"
    ResultRow row;

    friend bool operator==(const PaceChoice &, const PaceChoice &) = default;
};

// The pace boat editor: a new boat (from the race setup) or an existing one (the window's
// editingPace), at a target pace or replaying a recorded result, written into the session's pace
// boat list by addBoat(). Invalid input only disables saving.
class PaceErgEditorModel : public SetupModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RootViewState *viewState READ viewState WRITE setViewState NOTIFY viewStateChanged FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY fieldsChanged FINAL)           // 0 target, 1 recorded
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(int strokeRate READ strokeRate WRITE setStrokeRate NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString replayId READ replayId WRITE setReplayId NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString strokeRateLabel READ strokeRateLabel NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QStringList presets READ presets CONSTANT FINAL)
    Q_PROPERTY(bool showsPicker READ showsPicker NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QStringList optionValues READ optionValues NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QStringList optionLabels READ optionLabels NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(int optionIndex READ optionIndex NOTIFY fieldsChanged FINAL)           // -1: none
    Q_PROPERTY(QString choiceNote READ choiceNote NOTIFY fieldsChanged FINAL)         // empty: none
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(bool valid READ valid NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString refusal READ refusal NOTIFY fieldsChanged FINAL)               // empty: none
    Q_PROPERTY(QString paceUnit READ paceUnit CONSTANT FINAL)                         // after the target field

public:
    static constexpr int kLowestRate = 10;
    static constexpr int kHighestRate = 60;

    explicit PaceErgEditorModel(QObject *parent = nullptr);

    [[nodiscard]] RootViewState *viewState() const { return m_viewState; }
    void setViewState(RootViewState *state); // opens on its editingPace
    void open(std::optional<PaceErg> existing);

    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] int kind() const { return m_kind; }
    [[nodiscard]] QString target() const { return m_target; }
    [[nodiscard]] int strokeRate() const { return m_strokeRate; }
    [[nodiscard]] QString replayId() const { return m_replayId; }
    void setName(const QString &name);
    void setKind(int kind);
    void setTarget(const QString &target);
    void setStrokeRate(int rate); // kept within 10…60
    void setReplayId(const QString &id);

    [[nodiscard]] QString strokeRateLabel() const;
    [[nodiscard]] static QStringList presets();
    [[nodiscard]] static QString paceUnit();
    [[nodiscard]] QList<PaceChoice> choices() const;
    [[nodiscard]] std::optional<PaceChoice> choice() const;
    [[nodiscard]] bool showsPicker() const;
    [[nodiscard]] QStringList optionValues() const;
    [[nodiscard]] QStringList optionLabels() const;
    [[nodiscard]] int optionIndex() const { return int(optionValues().indexOf(m_replayId)); }
    [[nodiscard]] QString choiceNote() const;
    [[nodiscard]] QString saveTitle() const;
    [[nodiscard]] bool valid() const;
    // Why the boat cannot be saved as the form stands, in words that say what is accepted; empty
    // when it can, or when the form already says it (no recorded session to choose).
    [[nodiscard]] QString refusal() const;

    Q_INVOKABLE void addBoat(); // the save button and Return in the target field
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void viewStateChanged();
    void fieldsChanged();
    void dismissed();

protected:
    // The choices follow the history; the form's own fields do not change.
    void refresh() override;

private:
    // What the form shows, to say fieldsChanged only when some of it moved.
    struct Shown
    {
        QString name;
        int kind = 0;
        QString target;
        int strokeRate = 0;
        QString replayId, strokeRateLabel;
        bool showsPicker = false;
        QStringList optionValues, optionLabels;
        QString choiceNote, saveTitle;
        bool valid = false;
        QString refusal;
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    [[nodiscard]] Shown shown() const;

    [[nodiscard]] bool existingIsReplay() const { return m_existing && m_existing->isReplay(); }
    // What a replay of the row follows: its trace when it holds two points or more, else its
    // average pace from the start to its finish. Fails for a trace found damaged as it is opened.
    [[nodiscard]] static Result<QList<ReplayPoint>> recordingOf(const ResultRow &row);
    void dismiss();

    QPointer<RootViewState> m_viewState;
    std::optional<PaceErg> m_existing;
    QString m_name = QStringLiteral("Pace boat");
    int m_kind = 0;
    QString m_target = QStringLiteral("2:00");
    int m_strokeRate = 24;
    QString m_replayId;
    Shown m_shown = shown();
};
