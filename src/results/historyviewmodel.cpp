#include "results/historyviewmodel.h"

#include "session/sessionstore.h"

HistoryViewModel::HistoryViewModel(QObject *parent) : QObject(parent) {}

HistoryViewModel::~HistoryViewModel() = default;

void HistoryViewModel::setStore(SessionStore *store)
{
    if (m_store == store)
        return;
    QObject::disconnect(m_storeConnection);
    m_store = store;
    if (store)
        m_storeConnection = connect(store, &SessionStore::resultsChanged, this, &HistoryViewModel::readStore);
    readStore();
    Q_EMIT storeChanged();
}

void HistoryViewModel::readStore()
{
    showHistory(m_store ? m_store->saved().history : QList<SessionResult>());
}

void HistoryViewModel::showHistory(const QList<SessionResult> &history)
{
    if (history == m_history)
        return;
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
