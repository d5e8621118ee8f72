#include "display/displaysettingsmodel.h"

#include "shell/displaysettings.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "display/laneorder.h"
#include "display/raceview.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionstore.h"
#include "session/sessionroster.h"
#include "session/sessionwarmup.h"

using namespace Qt::StringLiterals;

DisplaySettingsModel::DisplaySettingsModel(QObject *parent) : WindowModel(parent) {}

void DisplaySettingsModel::followInputs(WindowContext &context)
{
    for (auto signal : {&SessionStore::kindChanged, &SessionStore::autoOrderChanged, &SessionStore::phaseChanged,
                        &SessionStore::demoModeChanged})
        follow(context.store(), signal, &DisplaySettingsModel::refresh);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &DisplaySettingsModel::refresh);
    follow(context.bluetooth(), &BluetoothStore::scanningChanged, &DisplaySettingsModel::refresh);
    follow(context.displaySettings(), &DisplaySettings::zoomCountChanged, &DisplaySettingsModel::refresh);
}

void DisplaySettingsModel::refresh()
{
    updateShown(m_shown, shown(), &DisplaySettingsModel::changed);
}

DisplaySettingsModel::Shown DisplaySettingsModel::shown() const
{
    return {.raceStatsLabel = raceStatsLabel(),
            .raceEntriesLabel = raceEntriesLabel(),
            .hideControlsLabel = hideControlsLabel(),
            .autoOrder = autoOrder(),
            .searchLabel = searchLabel(),
            .modeLabel = modeLabel(),
            .modeEnabled = modeEnabled(),
            .zoomCountLabel = zoomCountLabel()};
}

QString DisplaySettingsModel::worded(const QString &text) const
{
    return m_context ? m_context->store()->sessionWording(text) : text;
}

QString DisplaySettingsModel::raceStatsLabel() const
{
    return worded(u"Race stats"_s);
}

QString DisplaySettingsModel::raceEntriesLabel() const
{
    return worded(u"Race entries"_s);
}

QString DisplaySettingsModel::hideControlsLabel() const
{
    return worded(u"Hide controls during a race"_s);
}

bool DisplaySettingsModel::autoOrder() const
{
    return m_context && m_context->store()->saved().autoOrder;
}

QString DisplaySettingsModel::searchLabel() const
{
    return m_context && m_context->bluetooth()->scanning() ? u"Stop search"_s : u"Find ergs"_s;
}

QString DisplaySettingsModel::modeLabel() const
{
    return m_context && m_context->store()->demoMode() ? u"Use real ergs"_s : u"Demo"_s;
}

bool DisplaySettingsModel::modeEnabled() const
{
    return m_context && !m_context->store()->busy();
}

QString DisplaySettingsModel::zoomCountLabel() const
{
    if (!m_context || m_context->displaySettings()->zoomCountChoice() < 0)
        return {};
    return u"Top "_s + QString::number(m_context->displaySettings()->zoomCountChoice());
}

void DisplaySettingsModel::setAutoOrder(bool on)
{
    if (!m_context)
        return;
    SessionStore &store = *m_context->store();
    SavedState saved = store.saved();
    if (saved.autoOrder == on)
        return;
    if (!on) {
        const FrozenOrder order = freezeOrder(
            RaceView::capture(store, *m_context->displaySettings(), *m_context->state()));
        saved.roomOrder = order.roomOrder;
        saved.teamOrder = order.teamOrder;
        saved.ergOrder = order.ergOrder;
    }
    saved.autoOrder = on;
    store.setSaved(std::move(saved));
    store.save();
}

void DisplaySettingsModel::toggleSearch()
{
    if (!m_context)
        return;
    BluetoothStore &bluetooth = *m_context->bluetooth();
    if (bluetooth.scanning())
        bluetooth.stopScan();
    else
        bluetooth.scan();
}

void DisplaySettingsModel::toggleMode()
{
    if (!m_context || !modeEnabled())
        return;
    roster()->setMode(m_context->store()->demoMode() ? RosterMode::live : RosterMode::demo);
}
