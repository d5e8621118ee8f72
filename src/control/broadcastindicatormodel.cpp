/*
 * Derives the header chip's texts from the session's broadcast. followInputs ties the change
 * sources to refresh, which gathers the inputs, lets chip choose the wording and emits chipChanged
 * only when the result differs. Without that comparison the display clock would signal an
 * unchanged chip every second.
 */
#include "control/broadcastindicatormodel.h"

#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "live/oarfestbroadcast.h"
#include "session/sessionbinding.h"

using namespace Qt::StringLiterals;

BroadcastIndicatorModel::BroadcastIndicatorModel(QObject *parent) : WindowModel(parent) {}

BroadcastChip BroadcastIndicatorModel::chip(const BroadcastChipInputs &in)
{
    BroadcastChip chip;
    chip.publishing = in.isPublishing;
    // The order decides: connecting wins over publishing for the text, while the dot still follows
    // isPublishing alone.
    if (in.connecting)
        chip.statusLine = u"Connecting…"_s;
    else if (in.isPublishing)
        chip.statusLine = u"Live · "_s + in.eventName;
    else if (in.enabled)
        chip.statusLine = u"Not updating online"_s;
    else
        chip.statusLine = u"Local only · Connect"_s;
    chip.showsCaption = in.enabled;
    // The caption stays empty while broadcasting is disabled; enabled but not publishing, it
    // carries the broadcast's own status text.
    if (in.enabled)
        chip.captionLine = in.isPublishing ? u"Updates received online"_s : in.status;
    return chip;
}

void BroadcastIndicatorModel::followInputs(WindowContext &context)
{
    follow(binding(), &SessionBinding::changed, &BroadcastIndicatorModel::refresh);
    // Publishing lapses ten seconds after the last accepted upload without a signal of its own;
    // the window's one-second display clock looks again.
    follow(context.state(), &RootViewState::zoomClockChanged, &BroadcastIndicatorModel::refresh);
}

void BroadcastIndicatorModel::refresh()
{
    // Without a context the defaults stand, so the chip falls back to the local-only text.
    BroadcastChipInputs in;
    if (m_context) {
        const OarfestBroadcast &broadcast = binding()->broadcast();
        in = BroadcastChipInputs{
            .connecting = broadcast.connecting(),
            .isPublishing = broadcast.isPublishing(),
            .enabled = broadcast.enabled(),
            .eventName = broadcast.eventName(),
            .status = broadcast.status(),
        };
    }
    BroadcastChip next = chip(in);
    if (next == m_chip)
        return;
    m_chip = std::move(next);
    Q_EMIT chipChanged();
}

void BroadcastIndicatorModel::openBroadcastSettings()
{
    if (m_context)
        m_context->state()->setBroadcastSettings(true);
}
