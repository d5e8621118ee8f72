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
