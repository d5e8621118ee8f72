/*
 * Pins down how an id becomes text and comes back. The writer is compared with QUuid's own output,
 * on ids picked for their digits and on random ones, and the reader has to turn the picked ones
 * back into the same id. The reader is then given near misses, for which it must return an empty
 * optional; a null id is not a failure but a reading of its own.
 */
#include "session/uuidtext.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The text is the one QUuid writes, upper-cased: files and the live wire already carry it.
TEST(UuidText, WritesQUuidsTextInUpperCase)
{
    const struct
    {
        const char *name;
        QUuid id;
    } cases[] = {
        {"null", QUuid()},
        {"every bit set", QUuid(0xFFFFFFFFu, 0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF)},
        {"leading zeros in every group", QUuid(0x0000000Au, 0x000B, 0x000C, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0E)},
        {"every digit", QUuid(0x01234567u, 0x89AB, 0xCDEF, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10)},
        {"random", QUuid::fromString(u"0c4f1d6a-2b7e-4f7b-9c53-3a1b2c3d4e5f")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uuidText(c.id), c.id.toString(QUuid::WithoutBraces).toUpper());
        EXPECT_EQ(readUuid(uuidText(c.id)), c.id);
    }
    for (int i = 0; i < 200; ++i) {
        const QUuid id = QUuid::createUuid();
        ASSERT_EQ(uuidText(id), id.toString(QUuid::WithoutBraces).toUpper());
    }
}

// Ids come back from files, the live service and drag payloads: only the exact form is an id.
TEST(UuidText, ReadsTheThirtySixCharacterFormOnly)
{
    const QString upper = u"0C4F1D6A-2B7E-4F7B-9C53-3A1B2C3D4E5F"_s;
    EXPECT_EQ(readUuid(upper), QUuid::fromString(upper));
    EXPECT_EQ(readUuid(upper.toLower()), QUuid::fromString(upper));
    EXPECT_EQ(readUuid(u"00000000-0000-0000-0000-000000000000"), QUuid());

    // Several of these are still 36 characters long, so a check of the length alone would pass
    // them: the form without dashes has a 0 in each dash's place, and the moved dash sits at index
    // 9, not 8. U+0660 is a digit to QChar::isDigit(), so that test would let it in.
    const struct
    {
        const char *name;
        QString text;
    } refused[] = {
        {"empty", QString()},
        {"braces", u"{"_s + upper + u"}"_s},
        {"one short", upper.left(35)},
        {"one long", upper + u"0"_s},
        {"a dash moved", u"0C4F1D6A2-B7E-4F7B-9C53-3A1B2C3D4E5F"_s},
        {"no dashes", u"0C4F1D6A02B7E04F7B09C5303A1B2C3D4E5F"_s},
        {"a letter past F", u"0C4F1D6A-2B7E-4F7B-9C53-3A1B2C3D4E5G"_s},
        {"a space", u"0C4F1D6A-2B7E-4F7B-9C53-3A1B2C3D4E5 "_s},
        {"a digit beyond Latin-1", u"0C4F1D6A-2B7E-4F7B-9C53-3A1B2C3D4E5\u0660"_s},
        {"a dash where a digit goes", u"0C4F1D6A-2B7E-4F7B-9C53--A1B2C3D4E5F"_s},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readUuid(c.text), std::nullopt);
    }
}
