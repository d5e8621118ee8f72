// One libFuzzer program: the entry point named by KEELWISE_FUZZ_ENTRY, on an offscreen Qt
// application that lives as long as the process.

#include "targets/fuzztargets.h"

#include "platform/backgroundwriter.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // Refusals and moved-aside files are expected by the thousand; their log lines only slow
    // the run down.
    qputenv("QT_LOGGING_RULES", QByteArrayLiteral("*=false"));
    static QCoreApplication app(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tidewing"));
    QCoreApplication::setApplicationName(QStringLiteral("Keelwise Catchboard Fuzz"));
    // The targets read a file back right after its save: the stores' writes run as they are
    // handed over, as in the test programs.
    static BackgroundWriter immediate(BackgroundWriter::Mode::immediate);
    BackgroundWriter::setShared(&immediate);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    KEELWISE_FUZZ_ENTRY(fuzz::Bytes(data, size));
    return 0;
}

// AddressSanitizer keeps the stack of every allocation and release for its reports, in a store
// that never shrinks. Qt's libraries keep no frame pointers, so the fast unwinder reads
// whatever lies on the stack past their frames as further return addresses: nearly every
// allocation inside Qt records a stack never seen before, and a run of ten minutes grew the
// store to hundreds of megabytes while the heap itself stayed flat. Without those stacks the
// fuzzers run in flat memory and still catch every fault; for the stacks of a report, replay
// the input with ASAN_OPTIONS=malloc_context_size=30:fast_unwind_on_malloc=0.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=0";
}
