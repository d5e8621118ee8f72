/*
 * Checks with a table of cases that PanelUrl::chosenFile turns an absolute path without a scheme
 * into a file URL, and hands back file URLs, other schemes and relative paths unchanged.
 */
#include "platform/panelurl.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PanelUrl, APathWithoutSchemeIsTheLocalFileItNames)
{
    // QUrl parses its string, so /tmp/a?b#c.row arrives with the path /tmp/a, the query b and the
    // fragment c.row. The expected URL from fromLocalFile holds the whole name as path.
    struct Case
    {
        const char *name;
        QUrl chosen;
        QUrl file;
    } const cases[] = {
        {"a file URL as it is", QUrl::fromLocalFile(u"/tmp/a #1.row"_s), QUrl::fromLocalFile(u"/tmp/a #1.row"_s)},
        {"a plain path", QUrl(u"/tmp/Heats.row"_s), QUrl::fromLocalFile(u"/tmp/Heats.row"_s)},
        {"a space", QUrl(u"/tmp/Saturday 2k.row"_s), QUrl::fromLocalFile(u"/tmp/Saturday 2k.row"_s)},
        {"a hash", QUrl(u"/tmp/Heat #2.row"_s), QUrl::fromLocalFile(u"/tmp/Heat #2.row"_s)},
        {"a question mark", QUrl(u"/tmp/Why? Because.row"_s), QUrl::fromLocalFile(u"/tmp/Why? Because.row"_s)},
        {"both", QUrl(u"/tmp/a?b#c.row"_s), QUrl::fromLocalFile(u"/tmp/a?b#c.row"_s)},
        {"a per cent sign", QUrl(u"/tmp/100% effort.row"_s), QUrl::fromLocalFile(u"/tmp/100% effort.row"_s)},
        {"letters of any script", QUrl(u"/tmp/Åsa 🚣.row"_s), QUrl::fromLocalFile(u"/tmp/Åsa 🚣.row"_s)},
        {"another scheme stays", QUrl(u"https://example.com/a.row"_s), QUrl(u"https://example.com/a.row"_s)},
        {"a relative path stays", QUrl(u"a.row"_s), QUrl(u"a.row"_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelUrl::chosenFile(c.chosen), c.file);
    }
}
