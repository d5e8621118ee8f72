/*
 * Replays saved fuzz inputs through each target in fuzz::kTargets as ordinary parameterized tests.
 * SetUp installs a handler that turns a broken promise into a test failure, replay() feeds the
 * files of the target's folder to its run function, and g_input links a failure to the file that
 * caused it.
 */
#include "targets/fuzztargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

std::string g_input; // the file being replayed, for the failure message

void reportBrokenPromise(const char *promise)
{
    ADD_FAILURE() << "broken promise: " << promise << "\n  input: " << g_input;
}

class FuzzReplay : public ::testing::TestWithParam<fuzz::Target>
{
protected:
    void SetUp() override { fuzz::setBrokenPromiseHandler(reportBrokenPromise); }
    void TearDown() override { fuzz::setBrokenPromiseHandler(nullptr); }

    // Runs every file of fuzz/<folder>/<target>/; the number run.
    int replay(const QString &folder)
    {
        const QDir dir(QStringLiteral(KEELWISE_FUZZ_DIR) + u'/' + folder + u'/' + QString::fromUtf8(GetParam().name));
        int count = 0;
        for (const QFileInfo &entry : dir.entryInfoList(QDir::Files, QDir::Name)) {
            QFile file(entry.absoluteFilePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << entry.absoluteFilePath().toStdString();
            const QByteArray bytes = file.readAll();
            // Set before the run, because the handler is given only the promise text and takes the
            // path from here.
            g_input = entry.absoluteFilePath().toStdString();
            GetParam().run(fuzz::Bytes(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
            ++count;
        }
        return count;
    }
};

TEST_P(FuzzReplay, SeedsKeepTheirPromises)
{
    EXPECT_GT(replay(u"seeds"_s), 0) << "every target starts from seeds";
}

TEST_P(FuzzReplay, RegressionsKeepTheirPromises)
{
    // The count is ignored, so a target whose regressions folder is empty or does not exist
    // passes.
    replay(u"regressions"_s);
}

TEST_P(FuzzReplay, EmptyInputKeepsThePromises)
{
    GetParam().run({});
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(fuzz::kTargets),
                         [](const ::testing::TestParamInfo<fuzz::Target> &info) { return std::string(info.param.name); });

} // namespace
