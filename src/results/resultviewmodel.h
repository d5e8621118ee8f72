#pragma once

#include "model/results.h"
#include "results/resultboard.h"
#include "results/resulttexts.h"
#include "session/rowlistmodel.h"
#include "shell/windowmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BoardLineModel : public RowListModel<BoardLine>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A result board holds its lines.")
public:
    using RowListModel<BoardLine>::RowListModel;
};

class TeamLineModel : public RowListModel<TeamLine>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A result board holds its teams.")
public:
    using RowListModel<TeamLine>::RowListModel;
};

// The board of one finished piece: its header, its grid in placing order and, when any row has
// a team, the team ranking. It reads nothing but the result it is shown: one handed to it, or,
// given a context, the window's latest result.
class ResultViewModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY resultChanged FINAL)
    Q_PROPERTY(QString certification READ certification NOTIFY resultChanged FINAL) // empty: not certified
    Q_PROPERTY(QString summary READ summary NOTIFY resultChanged FINAL)
    Q_PROPERTY(bool showsTeams READ showsTeams NOTIFY resultChanged FINAL)
    Q_PROPERTY(QString teamsHeading READ teamsHeading NOTIFY resultChanged FINAL)
    Q_PROPERTY(BoardLineModel *lines READ lines CONSTANT FINAL)
    Q_PROPERTY(TeamLineModel *teams READ teams CONSTANT FINAL)
    Q_PROPERTY(QString paceTitle READ paceTitle CONSTANT FINAL) // the grid's pace column

public:
    explicit ResultViewModel(QObject *parent = nullptr);
    ~ResultViewModel() override;

    // A board for another result starts afresh; the same result again changes nothing.
    void showResult(const SessionResult &result);
    void setTextStyle(const TextStyle &style);

    [[nodiscard]] const SessionResult &result() const { return m_result; }
    [[nodiscard]] QString title() const { return m_result.workout.name; }
    [[nodiscard]] QString certification() const { return m_certification; }
    [[nodiscard]] QString summary() const { return m_summary; }
    [[nodiscard]] bool showsTeams() const { return m_teams.count() > 0; }
    [[nodiscard]] QString teamsHeading() const { return m_teamsHeading; }
    [[nodiscard]] static QString paceTitle();
    [[nodiscard]] BoardLineModel *lines() { return &m_lines; }
    [[nodiscard]] TeamLineModel *teams() { return &m_teams; }

Q_SIGNALS:
    void resultChanged();

protected:
    // Follows the store's latest result. When the store clears it the board keeps the one it
    // showed: the results sheet was presented with that same result.
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    void rebuild(bool sameResult);

    SessionResult m_result;
    TextStyle m_style;
    QString m_certification;
    QString m_summary;
    QString m_teamsHeading;
    BoardLineModel m_lines;
    TeamLineModel m_teams;
};
