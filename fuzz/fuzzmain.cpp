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
