#pragma once

#include <QAbstractListModel>

// The signals every row list model shares. A class template cannot carry Q_OBJECT, so the
// `count` property lives here and RowListModel<Row> derives from it.
class RowListModelBase : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
public:
    explicit RowListModelBase(QObject *parent = nullptr);

    [[nodiscard]] int count() const { return rowCount(); }

Q_SIGNALS:
    void countChanged();

protected:
    // Held while one update inserts and removes several runs of rows: the count is announced
    // once, at the end, and only when it differs from the count before.
    class CountBatch
    {
    public:
        explicit CountBatch(RowListModelBase &model) : m_model(model) { m_model.m_batching = true; }
        ~CountBatch()
        {
            m_model.m_batching = false;
            m_model.noteCount();
        }
        CountBatch(const CountBatch &) = delete;
        CountBatch &operator=(const CountBatch &) = delete;

    private:
        RowListModelBase &m_model;
    };

private:
    void noteCount();

    int m_count = 0; // the count last announced
    bool m_batching = false;
};
