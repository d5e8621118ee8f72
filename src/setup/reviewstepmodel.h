#pragma once

#include "session/rowlistmodel.h"
#include "setup/setupmodel.h"

#include <QString>
#include <QStringList>

// One line of the review: a team with its counts, a single entry, or an enabled pace boat.
struct ReviewLine
{
    enum class Kind { team, single, pace };

    QString id; // "team:", "erg:" or "pace:" followed by the UUID
    Kind kind = Kind::single;
    QString title;
    QString detail; // a team's "3 people · 2 ergs"; empty for the others

    static QList<RowRole<ReviewLine>> roles()
    {
        return {{"kind", &ReviewLine::kind}, {"title", &ReviewLine::title}, {"detail", &ReviewLine::detail}};
    }
};
class ReviewLineListModel : public RowListModel<ReviewLine>
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    using RowListModel::RowListModel;
};

// The "Review & start" step: the race as it will start, its live status, and the store's issues.
class ReviewStepModel : public SetupModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString workoutName READ workoutName NOTIFY changed FINAL)
    Q_PROPERTY(QString summary READ summary NOTIFY changed FINAL)
    Q_PROPERTY(ReviewLineListModel *lines READ lines CONSTANT FINAL)
    Q_PROPERTY(QString broadcastText READ broadcastText NOTIFY changed FINAL)
    Q_PROPERTY(QStringList issues READ issues NOTIFY changed FINAL)
    Q_PROPERTY(bool ready READ ready NOTIFY changed FINAL)
    Q_PROPERTY(QString error READ error NOTIFY changed FINAL)

public:
    explicit ReviewStepModel(QObject *parent = nullptr);

    [[nodiscard]] QString workoutName() const { return m_state.workoutName; }
    [[nodiscard]] QString summary() const { return m_state.summary; }
    [[nodiscard]] ReviewLineListModel *lines() { return &m_lines; }
    [[nodiscard]] QString broadcastText() const { return m_state.broadcastText; }
    [[nodiscard]] QStringList issues() const { return m_state.issues; }
    [[nodiscard]] bool ready() const { return m_state.issues.isEmpty(); }
    [[nodiscard]] QString error() const { return m_state.error; }

Q_SIGNALS:
    // One area signal for every property above that names it, said only when one of them moved.
    void changed();

protected:
    void refresh() override;

private:
    struct State
    {
        QString workoutName;
        QString summary;
        QString broadcastText;
        QStringList issues;
        QString error;
        friend bool operator==(const State &, const State &) = default;
    };
    State m_state;
    ReviewLineListModel m_lines;
};
