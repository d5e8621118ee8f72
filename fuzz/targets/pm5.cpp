#include "fuzztargets.h"

#include "model/metrics.h"
#include "pm5/advertisedname.h"
#include "pm5/pmprotocol.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>

// Everything a monitor or a nearby device can send: reply frames, status notifications and
// advertised names. None of it may crash, and what decodes must frame back to itself.
void fuzz::pm5(Bytes bytes)
{
    const std::uint8_t *data = bytes.data();
    const std::size_t size = bytes.size();
    const QByteArray buffer = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto decoded = PMProtocol::decode(buffer)) {
        // A decoded frame of ours ([0x76, n, n bytes]) frames back to the same bytes.
        if (decoded->size() >= 2 && (*decoded)[0] == PMProtocol::kWrapper
            && std::size_t((*decoded)[1]) == decoded->size() - 2) {
            const std::span<const std::uint8_t> content(decoded->data() + 2, decoded->size() - 2);
            const auto again = PMProtocol::decode(PMProtocol::frame(content));
            promise(again && *again == *decoded, "a decoded frame frames back to itself");
        }
    }

    // The expected identifiers come from the input too, so matches are reachable.
    const std::size_t idCount = size > 0 ? data[0] % 4 : 0;
    const std::span<const std::uint8_t> ids(data + (size > 0 ? 1 : 0), std::min(idCount, size > 0 ? size - 1 : 0));
    promise(!PMProtocol::accepts(buffer, ids) || PMProtocol::decode(buffer), "an accepted reply decodes");

    const Metrics current;
    if (const auto reading = PMProtocol::status(buffer, current, 0.0)) {
        promise(std::isfinite(reading->elapsed) && std::isfinite(reading->distance) && reading->elapsed >= 0,
                "a general status holds finite readings");
    }
    if (const auto reading = PMProtocol::additional(buffer, current)) {
        promise(std::isfinite(reading->pace) && reading->pace >= 0, "an additional status holds a finite pace");
    }
    if (const auto summary = PMProtocol::summary(buffer, 0.0)) {
        promise(std::isfinite(summary->pace) && std::isfinite(summary->metres), "a summary holds finite values");
    }
    (void)PMProtocol::hex(buffer);

    // Advertised names: cleaned text is short, trimmed and free of control characters.
    const QString name = QString::fromUtf8(buffer);
    if (const auto clean = cleanAdvertisedName(name)) {
        promise(!clean->isEmpty() && clean->size() <= kMaxAdvertisedName && *clean == clean->trimmed(),
                "a cleaned name is short and trimmed");
        for (const QChar c : *clean)
            promise(c.category() != QChar::Other_Control, "a cleaned name holds no control characters");
    }
    (void)PMProtocol::isPM5Advertisement({name}, {name});
}
