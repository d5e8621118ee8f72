/*
 * Pins the byte-level rules of PMProtocol, from identifiers and advertisements to frames, replies
 * and number formats. On the way out, command() puts an identifier and a count before the data,
 * and frame() adds the 0x76 wrapper, a length, an XOR checksum, byte stuffing and the F1 and F2
 * flags. On the way back, decode() undoes the flags, stuffing and checksum, and accepts() compares
 * the decoded reply with the identifiers that were sent. The expected bytes are mostly written out
 * by hand, so an error shared by frame() and decode() cannot hide.
 */
#include "hexbytes.h"
#include "qtprinters.h"
#include "pm5/pmprotocol.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using PMProtocol::Bytes;

TEST(PMIdentifiers, BuildsTheServiceAndCharacteristicTexts)
{
    EXPECT_EQ(PMProtocol::uuid(u"0030"), u"CE060030-43E5-11E4-916C-0800200C9A66"_s);
    EXPECT_EQ(PMProtocol::uuid(u"0022"), u"CE060022-43E5-11E4-916C-0800200C9A66"_s);
    // No case change and no validation.
    EXPECT_EQ(PMProtocol::uuid(u"00ab"), u"CE0600ab-43E5-11E4-916C-0800200C9A66"_s);
}

TEST(PMIdentifiers, RecognisesPM5Advertisements)
{
    struct Case
    {
        const char *name;
        QStringList names;
        QStringList services;
        bool pm5;
    };
    // One match among the names or the services is enough. A name is compared without regard to
    // case or surrounding spaces, and PM5 must not run on into another letter or digit, so "PM5-1"
    // passes while "PM50" and "PM5X" do not.
    const Case cases[] = {
        {"lower-case name with spaces around it", {u"  pm5 430123456 \n"_s}, {}, true},
        {"PM5 with a hyphen", {u"PM5-1"_s}, {}, true},
        {"bare pm5", {u"pm5"_s}, {}, true},
        {"PM50", {u"PM50"_s}, {}, false},
        {"PM5X", {u"PM5X"_s}, {}, false},
        {"no names and no services", {}, {}, false},
        {"empty name", {u""_s}, {}, false},
        {"other device", {u"Heart Rate Strap"_s}, {u"180D"_s}, false},
        {"rowing service in lower case, any name",
         {u"Kitchen scale"_s},
         {u"ce060030-43e5-11e4-916c-0800200c9a66"_s},
         true},
        {"service 0000", {}, {u"CE060000-43E5-11E4-916C-0800200C9A66"_s}, true},
        {"service 0010", {}, {u"CE060010-43E5-11E4-916C-0800200C9A66"_s}, true},
        {"control service", {}, {u"CE060020-43E5-11E4-916C-0800200C9A66"_s}, true},
        {"status characteristic is no advertised service", {}, {u"CE060031-43E5-11E4-916C-0800200C9A66"_s}, false},
        {"second name matches", {u"Concept2"_s, u"PM5 430"_s}, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PMProtocol::isPM5Advertisement(c.names, c.services), c.pm5);
    }
}

TEST(CSAFECommand, PutsIdentifierAndDataCountBeforeTheData)
{
    const Bytes data = {0x01, 0x02};
    EXPECT_EQ(PMProtocol::command(0x13, data), (Bytes{0x13, 0x02, 0x01, 0x02}));
    // A command without data still carries its count byte, here 00.
    EXPECT_EQ(PMProtocol::command(0x14, {}), (Bytes{0x14, 0x00}));
}

TEST(CSAFEFrame, MatchesTheWorkedExamples)
{
    struct Case
    {
        const char *name;
        const char *content;
        const char *frame;
    };
    // The checksum is the XOR of wrapper, length and content: 76 ^ 04 ^ 13 ^ 02 ^ 01 ^ 02 = 60.
    // Bytes F0 to F3 are sent as F3 followed by 00 to 03, and this applies to the checksum too.
    // The length counts content before stuffing, so the last case says 04 although eight content
    // bytes are sent.
    const Case cases[] = {
        {"terminate workout", "13 02 01 02", "F1 76 04 13 02 01 02 60 F2"},
        {"2,000 m duration", "03 05 80 00 00 07 D0", "F1 76 07 03 05 80 00 00 07 D0 20 F2"},
        {"4 m duration: checksum F3 is stuffed", "03 05 80 00 00 00 04", "F1 76 07 03 05 80 00 00 00 04 F3 03 F2"},
        {"9 s duration: checksum F0 is stuffed", "03 05 00 00 00 03 84", "F1 76 07 03 05 00 00 00 03 84 F3 00 F2"},
        {"empty content", "", "F1 76 00 76 F2"},
        {"content bytes in the flag range", "F0 F1 F2 F3", "F1 76 04 F3 00 F3 01 F3 02 F3 03 72 F2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PMProtocol::frame(hexVector(c.content)).toHex(' ').toUpper(), QByteArray(c.frame));
    }
}

TEST(CSAFEFrame, DecodesWhatItFramesWhateverTheBytes)
{
    // Every single byte value, plus contents whose checksum lands in the stuffed range.
    std::vector<Bytes> contents;
    // Single bytes 84 to 87 also produce a checksum in the stuffed range, since 76 ^ 01 ^ 84 = F3.
    for (int b = 0; b < 256; ++b)
        contents.push_back({std::uint8_t(b)});
    contents.push_back(hexVector("03 05 80 00 00 00 04"));
    contents.push_back(hexVector("03 05 00 00 00 03 84"));
    contents.push_back({});
    // 255 bytes is the most a one-byte length can state. Every one of them lies in F0 to F3, so
    // stuffing doubles the content to 510 bytes.
    Bytes longest(255);
    for (std::size_t i = 0; i < longest.size(); ++i)
        longest[i] = std::uint8_t(0xF0 + i % 4);
    contents.push_back(longest);

    for (const auto &content : contents) {
        const auto decoded = PMProtocol::decode(PMProtocol::frame(content));
        ASSERT_TRUE(decoded.has_value());
        // decode() removes the flags and the checksum but leaves the wrapper and the length in
        // front of the content.
        Bytes expected = {0x76, std::uint8_t(content.size())};
        expected.insert(expected.end(), content.begin(), content.end());
        EXPECT_EQ(*decoded, expected);
    }
}

TEST(CSAFEDecode, RefusesWhatIsNoValidFrame)
{
    struct Case
    {
        const char *name;
        QByteArray buffer;
    };
    // Most cases are a good frame with one thing spoilt. In "escape right before the stop flag",
    // dropping the dangling F3 would leave F1 76 00 76 F2, which is a valid empty frame, so the
    // decoder has to refuse the escape itself.
    const Case cases[] = {
        {"empty buffer", {}},
        {"flags only", hexBytes("F1 F2")},
        {"a single unstuffed byte", hexBytes("F1 05 F2")},
        {"changed checksum", hexBytes("F1 76 04 13 02 01 02 61 F2")},
        {"escape followed by 04", hexBytes("F1 76 F3 04 76 F2")},
        {"escape right before the stop flag", hexBytes("F1 76 00 76 F3 F2")},
        {"no start flag", hexBytes("76 04 13 02 01 02 60 F2")},
        {"no stop flag", hexBytes("F1 76 04 13 02 01 02 60")},
        {"start flag alone", hexBytes("F1")},
        {"stop flag alone", hexBytes("F2")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PMProtocol::decode(c.buffer).has_value());
    }
}

// frame() would have sent this inner F1 as F3 01. The decoder does not start over at it but keeps
// it as data and lets the checksum decide.
TEST(CSAFEDecode, TreatsAStrayStartFlagAsContent)
{
    // 76 F1 01 → checksum 76 ^ F1 ^ 01 = 86.
    const auto decoded = PMProtocol::decode(hexBytes("F1 76 F1 01 86 F2"));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, (Bytes{0x76, 0xF1, 0x01}));
}

TEST(CSAFEDecode, UnstuffsAMonitorReply)
{
    // The body is status 01, wrapper 76, length 01 and identifier 01, and 01 ^ 76 ^ 01 ^ 01 = 77.
    const auto decoded = PMProtocol::decode(hexBytes("F1 01 76 01 01 77 F2"));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, (Bytes{0x01, 0x76, 0x01, 0x01}));
}

namespace {

// A reply frame as a monitor sends it: status, wrapper, a length byte and the identifiers.
QByteArray reply(std::uint8_t status, std::uint8_t wrapper, std::uint8_t length, const Bytes &ids)
{
    // The length comes from the caller rather than from ids.size(), so a case can state a wrong
    // one.
    Bytes body = {status, wrapper, length};
    body.insert(body.end(), ids.begin(), ids.end());
    // frame() prefixes 0x76 and a count; build the reply by hand instead.
    QByteArray out(1, char(0xF1));
    std::uint8_t checksum = 0;
    auto put = [&](std::uint8_t b) {
        if (b >= 0xF0 && b <= 0xF3) {
            out.append(char(0xF3));
            out.append(char(b - 0xF0));
        } else {
            out.append(char(b));
        }
    };
    for (auto b : body) {
        // The checksum takes the plain byte, before put() may split it in two. For status 01,
        // length 1 and identifier F1 the frame is F1 01 76 01 F3 01 87 F2.
        checksum ^= b;
        put(b);
    }
    // The checksum goes through put() as well, because it can itself fall between F0 and F3.
    put(checksum);
    out.append(char(0xF2));
    return out;
}

} // namespace

TEST(CSAFEAccepts, DecidesWhetherAReplyAcknowledgesTheCommands)
{
    struct Case
    {
        const char *name;
        QByteArray buffer;
        Bytes commands;
        bool accepted;
    };
    // A reply counts when the frame decodes, status & 0x30 is zero, the wrapper is 0x76, and the
    // length and identifiers match the commands exactly and in order. Status 0x81 passes since
    // 0x81 & 0x30 = 0, while 0x11 leaves 0x10. The case with fewer than three bytes has a correct
    // checksum and an empty command list, so its missing length byte is what refuses it.
    const Case cases[] = {
        {"worked example, status 01", hexBytes("F1 01 76 01 01 77 F2"), {0x01}, true},
        {"status 00", reply(0x00, 0x76, 1, {0x01}), {0x01}, true},
        {"status bits outside 0x30 are ignored", reply(0x81, 0x76, 1, {0x01}), {0x01}, true},
        {"status bit 0x10", reply(0x11, 0x76, 1, {0x01}), {0x01}, false},
        {"status bit 0x20", reply(0x21, 0x76, 1, {0x01}), {0x01}, false},
        {"wrong wrapper byte", reply(0x01, 0x7E, 1, {0x01}), {0x01}, false},
        {"length byte larger than the bytes present", reply(0x01, 0x76, 2, {0x01}), {0x01}, false},
        {"length byte smaller than the bytes present", reply(0x01, 0x76, 1, {0x01, 0x03}), {0x01, 0x03}, false},
        {"identifiers in another order", reply(0x01, 0x76, 2, {0x03, 0x01}), {0x01, 0x03}, false},
        {"identifiers in the same order", reply(0x01, 0x76, 2, {0x01, 0x03}), {0x01, 0x03}, true},
        {"another identifier", reply(0x01, 0x76, 1, {0x05}), {0x01}, false},
        {"missing identifier", reply(0x01, 0x76, 0, {}), {0x01}, false},
        {"extra identifier", reply(0x01, 0x76, 2, {0x01, 0x05}), {0x01}, false},
        {"identifier in the stuffed range", reply(0x01, 0x76, 1, {0xF1}), {0xF1}, true},
        {"fewer than three bytes", hexBytes("F1 01 76 77 F2"), {}, false},
        {"broken checksum", hexBytes("F1 01 76 01 01 78 F2"), {0x01}, false},
        {"not a frame", hexBytes("01 76 01 01"), {0x01}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PMProtocol::accepts(c.buffer, c.commands), c.accepted);
    }
}

TEST(PMBytes, WritesBigEndianLow32Bits)
{
    EXPECT_EQ(PMProtocol::be32(2'000), (std::array<std::uint8_t, 4>{0x00, 0x00, 0x07, 0xD0}));
    EXPECT_EQ(PMProtocol::be32(8'640'000), (std::array<std::uint8_t, 4>{0x00, 0x83, 0xD6, 0x00}));
    // Higher bits are dropped without an error: the leading 1 is lost. A negative number comes out
    // as its two's complement.
    EXPECT_EQ(PMProtocol::be32(0x1'2345'6789), (std::array<std::uint8_t, 4>{0x23, 0x45, 0x67, 0x89}));
    EXPECT_EQ(PMProtocol::be32(-1), (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(PMBytes, ReadsUnsignedLittleEndian)
{
    const Bytes bytes = {0x10, 0x27, 0x00, 0xFF};
    // The arguments after the bytes are offset and count: 10 27 00 reads as 0x002710 = 10,000. A
    // count of zero gives 0, and 0xFF reads as 255, not -1.
    EXPECT_EQ(PMProtocol::le(bytes, 0, 3), 10'000);
    EXPECT_EQ(PMProtocol::le(bytes, 0, 0), 0);
    EXPECT_EQ(PMProtocol::le(bytes, 3, 1), 255);
    EXPECT_EQ(PMProtocol::le(bytes, 1, 3), 0xFF0027);
}

TEST(PMBytes, WritesHexForLogLines)
{
    // Upper case with one space between bytes and none at the end, whatever the case of the input.
    EXPECT_EQ(PMProtocol::hex(hexBytes("F1 01 76 0a")), u"F1 01 76 0A"_s);
    EXPECT_EQ(PMProtocol::hex(Bytes{0x03}), u"03"_s);
    EXPECT_EQ(PMProtocol::hex(QByteArray()), u""_s);
}

TEST(CSAFEFrame, TerminateWorkoutIsScreenStateTerminate)
{
    const auto request = PMProtocol::terminateWorkout();
    EXPECT_EQ(request.data, hexBytes("F1 76 04 13 02 01 02 60 F2"));
    // These identifiers are what accepts() needs to match the monitor's reply to this request.
    EXPECT_EQ(request.commandIds, (Bytes{0x13}));
    EXPECT_EQ(PMProtocol::terminateWorkout(), request);
}
