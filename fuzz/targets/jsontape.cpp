// The JSON reader's own index held to simdjson's DOM. Whatever the bytes, the reader (index first,
// the DOM for what the index leaves to it) must give exactly what the DOM alone gives: the same
// tree when it accepts, the same error sentence when it refuses. So the index accepts nothing the
// DOM refuses, reads every value it keeps as the DOM does, and loses nothing when it hands over.
#include "fuzztargets.h"

#include "support/jsontree.h"

void fuzz::jsonTape(Bytes data)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
    const std::string reference = jsontree::readByDomOnly(bytes);
    promise(jsontree::read(bytes) == reference, "the reader gives what the DOM alone gives");

    // The same bytes from a buffer with no room after the end, read through the copying entry.
    QString error;
    const auto parsed = json::detail::parse(bytes.constData(), std::size_t(bytes.size()), json::kDefaultMaxBytes, error);
    std::string copied = "error: " + error.toStdString();
    if (parsed) {
        copied.clear();
        jsontree::describe(json::detail::root(*parsed), copied);
    }
    promise(copied == reference, "the reader gives what the DOM alone gives, from any buffer");
}
