#include "session/rowlistmodelbase.h"

RowListModelBase::RowListModelBase(QObject *parent) : QAbstractListModel(parent)
{
    // Every change of the row count passes through one of these, so the derived model never
    // has to remember to announce it; a move or a value change leaves the count alone.
    connect(this, &QAbstractItemModel::rowsInserted, this, &RowListModelBase::noteCount);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &RowListModelBase::noteCount);
    connect(this, &QAbstractItemModel::modelReset, this, &RowListModelBase::noteCount);
}

void RowListModelBase::noteCount()
{
    const int now = count();
    if (m_batching || now == m_count)
        return;
    m_count = now;
    Q_EMIT countChanged();
}
