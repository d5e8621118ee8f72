/*
 * Mirrors the saved history of the session store into a list of lines and holds the board for the
 * line opened. A change of the session results leads through refresh to showHistory, which keeps
 * its own copy of the results. Restyling and opening a line both work from that copy, so neither
 * goes back to the store.
 */
#include "results/historyviewmodel.h"

#include "session/sessionresults.h"
#include "session/sessionstore.h"
#include "shell/windowcontext.h"

HistoryViewModel::HistoryViewModel(QObject *parent) : WindowModel(parent) {}

HistoryViewModel::~HistoryViewModel() = default;

void HistoryViewModel::followInputs(WindowContext &)
{
    follow(results(), &SessionResults::changed, &HistoryViewModel::refresh);
}

void HistoryViewModel::refresh()
{
    showHistory(store() ? store()->saved().history : QList<SessionResult>());
}

void HistoryViewModel::showHistory(const QList<SessionResult> &history)
{
    if (history == m_history)
        return;
    // isEmpty() counts the rows of m_lines, so it must be read before the update below replaces
    // them.
    const bool wasEmpty = isEmpty();
    m_history = history;
    m_lines.update(ResultHistory::lines(m_history, m_style));
    if (wasEmpty != isEmpty())
        Q_EMIT isEmptyChanged();
}

void HistoryViewModel::setTextStyle(const TextStyle &style)
{
    m_style = style;
    m_lines.update(ResultHistory::lines(m_history, m_style));
    m_board.setTextStyle(style);
}

void HistoryViewModel::openResult(const QString &resultId)
{
    const QUuid id(resultId);
    for (const SessionResult &result : std::as_const(m_history)) {
        if (result.id != id)
            continue;
        m_board.showResult(result);
        if (!m_showingBoard) {
            m_showingBoard = true;
            Q_EMIT showingBoardChanged();
        }
        return;
    }
}

void HistoryViewModel::closeResult()
{
    if (!m_showingBoard)
        return;
    m_showingBoard = false;
    Q_EMIT showingBoardChanged();
}
