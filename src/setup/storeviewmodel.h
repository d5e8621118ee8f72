#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include "session/sessionstore.h"

// The common ground of the setup views' models: the window's session store, set from QML, and a
// refresh whenever the store, its Bluetooth store or its broadcast publishes a change. Each model
// recomputes what it shows in refresh() and tells its view only of values that moved.
class StoreViewModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(SessionStore *store READ store WRITE setStore NOTIFY storeChanged FINAL)

public:
    explicit StoreViewModel(QObject *parent = nullptr);
    ~StoreViewModel() override;

    [[nodiscard]] SessionStore *store() const { return m_store; }
    void setStore(SessionStore *store);

Q_SIGNALS:
    void storeChanged();

protected:
    // Recomputes the model from the store; called once a store is set and after every change.
    virtual void refresh() = 0;
    // Called once when a store is first set, before the first refresh.
    virtual void attached() {}

private:
    QPointer<SessionStore> m_store;
    QList<QMetaObject::Connection> m_subscriptions;
};
