#include "setup/setupmodel.h"

#include "pm5/bluetoothstore.h"
#include "session/sessionstore.h"
#include "shell/windowcontext.h"

void SetupModel::followInputs(WindowContext &context)
{
    const auto refreshOn = [this](auto *sender, auto signal) { follow(sender, signal, [this] { refresh(); }); };
    SessionStore *store = context.store();
    refreshOn(store, &SessionStore::setupChanged);
    refreshOn(store->monitors(), &SessionMonitors::changed);
    refreshOn(store, &SessionStore::phaseChanged);
    refreshOn(store, &SessionStore::errorChanged);
    refreshOn(store, &SessionStore::demoModeChanged);
    refreshOn(store->sandbox(), &SetupSandbox::editingChanged);
    refreshOn(store->binding(), &SessionBinding::changed);
    refreshOn(store, &SessionStore::preparationStageChanged);
    refreshOn(store->readiness(), &SessionReadiness::raceReadyChanged);
    refreshOn(store->readiness(), &SessionReadiness::raceSetupIssuesChanged);
    refreshOn(store->warmup(), &SessionWarmup::runningChanged);
    refreshOn(store->warmup(), &SessionWarmup::pausedChanged);
    refreshOn(store->results(), &SessionResults::changed);
    BluetoothStore *bluetooth = &store->bluetooth();
    refreshOn(bluetooth, &BluetoothStore::discoveredChanged);
    refreshOn(bluetooth, &BluetoothStore::connectionChanged);
    refreshOn(bluetooth, &BluetoothStore::scanningChanged);
}
