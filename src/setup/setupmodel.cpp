#include "setup/setupmodel.h"

#include "pm5/bluetoothstore.h"
#include "session/sessionbinding.h"
#include "session/sessionmonitors.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"
#include "session/setupsandbox.h"
#include "shell/windowcontext.h"

void SetupModel::followInputs(WindowContext &context)
{
    const auto refreshOn = [this](auto *sender, auto signal) { follow(sender, signal, [this] { refresh(); }); };
    SessionStore *store = context.store();
    refreshOn(store, &SessionStore::setupChanged);
    refreshOn(monitors(), &SessionMonitors::changed);
    refreshOn(store, &SessionStore::phaseChanged);
    refreshOn(store, &SessionStore::errorChanged);
    refreshOn(store, &SessionStore::demoModeChanged);
    refreshOn(sandbox(), &SetupSandbox::editingChanged);
    refreshOn(binding(), &SessionBinding::changed);
    refreshOn(store, &SessionStore::preparationStageChanged);
    refreshOn(readiness(), &SessionReadiness::raceReadyChanged);
    refreshOn(readiness(), &SessionReadiness::raceSetupIssuesChanged);
    refreshOn(warmup(), &SessionWarmup::runningChanged);
    refreshOn(warmup(), &SessionWarmup::pausedChanged);
    refreshOn(results(), &SessionResults::changed);
    BluetoothStore *bluetooth = &store->bluetooth();
    refreshOn(bluetooth, &BluetoothStore::discoveredChanged);
    refreshOn(bluetooth, &BluetoothStore::connectionChanged);
    refreshOn(bluetooth, &BluetoothStore::scanningChanged);
}
