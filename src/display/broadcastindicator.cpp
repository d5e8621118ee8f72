/*
 * Keeps the broadcast chip in step with the store's broadcast. The broadcast's signals and the
 * display clock run refresh(), which reads the whole state anew, has broadcastChip() turn it into
 * texts and emits chipChanged only when the result differs. setContext() ties this to one window
 * at a time.
 */
#include "display/broadcastindicator.h"

#include "app/rootviewstate.h"
#include "app/windowcontext.h"
#include "live/oarfestbroadcast.h"
#include "session/sessionstore.h"

using namespace Qt::StringLiterals;

BroadcastChip broadcastChip(const BroadcastInputs &in)
{
    BroadcastChip chip{.publishing = in.publishing};
    // The first match decides the line: while connecting, "Connecting…" shows even if publishing
    // is set, though chip.publishing still reports it.
    if (in.connecting)
        chip.statusLine = u"Connecting…"_s;
    else if (in.publishing)
        chip.statusLine = u"Live · "_s + in.eventName;
    else if (in.enabled)
        chip.statusLine = u"Not updating online"_s;
    else
        chip.statusLine = u"Local only · Connect"_s;
    chip.captionShown = in.enabled;
    if (in.enabled)
        chip.caption = in.publishing ? u"Updates received online"_s : in.status;
    return chip;
}

BroadcastIndicatorModel::BroadcastIndicatorModel(QObject *parent) : QObject(parent)
{
    // Default inputs give "Local only · Connect" without a caption, so the chip has its text
    // before a context arrives; refresh() returns to the same chip when the context becomes null.
    m_chip = broadcastChip({});
}

WindowContext *BroadcastIndicatorModel::context() const
{
    return m_context;
}

void BroadcastIndicatorModel::setContext(WindowContext *context)
{
    if (m_context == context)
        return;
    // Left connected, the former context's broadcast and clock would go on triggering refresh().
    for (const auto &connection : std::as_const(m_inputs))
        disconnect(connection);
    m_inputs.clear();
    m_context = context;
    if (context) {
        OarfestBroadcast *broadcast = &context->store()->broadcast();
        for (auto signal : {&OarfestBroadcast::connectingChanged, &OarfestBroadcast::connectedChanged,
                            &OarfestBroadcast::enabledChanged, &OarfestBroadcast::statusChanged,
                            &OarfestBroadcast::eventChanged, &OarfestBroadcast::lastSentChanged})
            m_inputs.append(connect(broadcast, signal, this, &BroadcastIndicatorModel::refresh));
        // Publishing lapses 10 s after the last accepted upload with no signal of its own; the
        // display clock's second catches it.
        m_inputs.append(connect(context->state(), &RootViewState::zoomClockChanged, this,
                                &BroadcastIndicatorModel::refresh));
    }
    Q_EMIT contextChanged();
    refresh();
}

void BroadcastIndicatorModel::refresh()
{
    BroadcastInputs in;
    if (m_context) {
        const OarfestBroadcast &broadcast = m_context->store()->broadcast();
        in = {.connecting = broadcast.connecting(),
              .publishing = broadcast.isPublishing(),
              .enabled = broadcast.enabled(),
              .eventName = broadcast.eventName(),
              .status = broadcast.status()};
    }
    BroadcastChip chip = broadcastChip(in);
    // The clock runs this even when nothing has changed; an equal chip ends here, so its ticks
    // cause no needless chipChanged.
    if (chip == m_chip)
        return;
    m_chip = std::move(chip);
    Q_EMIT chipChanged();
}
