#pragma once

#include "results/resultviewmodel.h"
#include "results/resulthistory.h"
#include "results/resulttexts.h"
#include "session/rowlistmodel.h"
#include "shell/windowmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class HistoryLineModel : public RowListModel<HistoryLine>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The result history holds its lines.")
public:
    using RowListModel<HistoryLine>::RowListModel;
};

// The saved results of the window's session, newest first, and the board of the one opened.
// It only reads the store's history.
class HistoryViewModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HistoryLineModel *lines READ lines CONSTANT FINAL)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY isEmptyChanged FINAL)
    Q_PROPERTY(bool showingBoard READ showingBoard NOTIFY showingBoardChanged FINAL)
    Q_PROPERTY(ResultViewModel *board READ board CONSTANT FINAL)

public:
    explicit HistoryViewModel(QObject *parent = nullptr);
    ~HistoryViewModel() override;

    // The lines of `history` (newest first); the store's changes arrive through here.
    void showHistory(const QList<SessionResult> &history);
    void setTextStyle(const TextStyle &style);

    [[nodiscard]] HistoryLineModel *lines() { return &m_lines; }
    [[nodiscard]] bool isEmpty() const { return m_lines.count() == 0; }
    [[nodiscard]] bool showingBoard() const { return m_showingBoard; }
    [[nodiscard]] ResultViewModel *board() { return &m_board; }

    // Shows the board of a copy of that result; an unknown id changes nothing.
    Q_INVOKABLE void openResult(const QString &resultId);
    // Back to the list, with no line chosen.
    Q_INVOKABLE void closeResult();

Q_SIGNALS:
    void isEmptyChanged();
    void showingBoardChanged();

protected:
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    QList<SessionResult> m_history;
    TextStyle m_style;
    HistoryLineModel m_lines;
    ResultViewModel m_board;
    bool m_showingBoard = false;
};
