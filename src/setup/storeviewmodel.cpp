#include "setup/storeviewmodel.h"

#include "session/sessionstore.h"

StoreViewModel::StoreViewModel(QObject *parent) : QObject(parent) {}

StoreViewModel::~StoreViewModel()
{
    for (const auto &subscription : std::as_const(m_subscriptions))
        QObject::disconnect(subscription);
}

void StoreViewModel::setStore(SessionStore *store)
{
    if (m_store == store)
        return;
    for (const auto &subscription : std::as_const(m_subscriptions))
        QObject::disconnect(subscription);
    m_subscriptions.clear();
    m_store = store;
    if (store) {
        const auto follow = [this](auto *sender, auto signal) {
            m_subscriptions.append(connect(sender, signal, this, [this] { refresh(); }));
        };
        follow(store, &SessionStore::setupChanged);
        follow(store, &SessionStore::monitorsChanged);
        follow(store, &SessionStore::phaseChanged);
        follow(store, &SessionStore::errorChanged);
        follow(store, &SessionStore::demoModeChanged);
        follow(store, &SessionStore::editingSetupChanged);
        follow(store, &SessionStore::broadcastChanged);
        follow(store, &SessionStore::preparationStageChanged);
        follow(store, &SessionStore::raceReadyChanged);
        follow(store, &SessionStore::raceSetupIssuesChanged);
        follow(store, &SessionStore::warmupRunningChanged);
        follow(store, &SessionStore::warmupPausedChanged);
        follow(store, &SessionStore::resultsChanged);
        BluetoothStore *bluetooth = &store->bluetooth();
        follow(bluetooth, &BluetoothStore::discoveredChanged);
        follow(bluetooth, &BluetoothStore::connectionChanged);
        follow(bluetooth, &BluetoothStore::scanningChanged);
        attached();
        refresh();
    }
    Q_EMIT storeChanged();
}
