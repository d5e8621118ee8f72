#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The rows built for the same fixed inputs a moment ago, found by id. Nearly every row stands
// where it stood, so the row at the same position is tried before the index is built.
template<class Row>
class EarlierRows
{
public:
    explicit EarlierRows(const QList<Row> *rows) : m_rows(rows) {}

    // The earlier row `id`, or none.
    [[nodiscard]] const Row *find(const QString &id, qsizetype position)
    {
        if (!m_rows)
            return nullptr;
        if (position < m_rows->size() && m_rows->at(position).id == id)
            return &m_rows->at(position);
        if (m_index.isEmpty()) {
            for (qsizetype i = 0; i < m_rows->size(); ++i)
                m_index.insert(m_rows->at(i).id, i);
        }
        const auto at = m_index.constFind(id);
        return at == m_index.cend() ? nullptr : &m_rows->at(*at);
    }

private:
    const QList<Row> *m_rows;
    QHash<QString, qsizetype> m_index;
};
