// The one line the operator is shown of a text from the live service or the event server.

#include "live/servicetext.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

std::string shown(const std::optional<QString> &text)
{
    return text ? "\"" + text->toStdString() + "\"" : "(absent)";
}

TEST(ServiceText, OneLineOfWhatIsPrintableOrNothing)
{
    const QString sentence = u"Maintenance until noon."_s;
    const QString longWord = QString(300, u'x');
    struct Case
    {
        const char *name;
        QString text;
        std::optional<QString> line;
    };
    const Case cases[] = {
        {"a sentence", sentence, sentence},
        {"spaces and line breaks around and inside", u"  Maintenance\n\n until\tnoon.  \r\n"_s, sentence},
        {"900 spaces before it", QString(900, u' ') + sentence, sentence},
        {"900 line breaks before it", QString(900, u'\n') + sentence, sentence},
        {"a thousand spaces between its words", u"Maintenance"_s + QString(1000, u' ') + u"until noon."_s, sentence},
        {"900 control characters before it", QString(900, QChar(0x07)) + sentence, sentence},
        {"a terminal escape and a direction override dropped", u"\x1b[31mMaintenance\u202E until noon."_s,
         u"[31mMaintenance until noon."_s},
        {"a character outside the first plane kept", u"Rowing \U0001F6A3 paused."_s, u"Rowing \U0001F6A3 paused."_s},
        {"a tag character outside the first plane dropped", u"Closed\U000E0041."_s, u"Closed."_s},
        {"a broken surrogate pair dropped", u"Closed\xD800."_s, u"Closed."_s},
        {"cut to 200 characters, the last an ellipsis", longWord, QString(199, u'x') + u'…'},
        {"cut after 900 spaces as well", QString(900, u' ') + longWord, QString(199, u'x') + u'…'},
        {"empty", QString(), std::nullopt},
        {"spaces and line breaks only", QString(900, u' ') + u"\n\t\r\n"_s, std::nullopt},
        {"zero-width and format characters only", u"\u200B\u200C\u200D\u2060\uFEFF\u202E"_s, std::nullopt},
        {"fillers and selectors only", u"\u3164 \u115F\uFE0F \u034F"_s, std::nullopt},
        {"control characters only", QString(1000, QChar(0x1b)), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(serviceText(c.text)), shown(c.line));
    }
}

TEST(ServiceText, ARefusalsErrorMemberOrNothing)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"an error text", R"({"error":"Event closed."})", u"Event closed."_s},
        {"an error after many line breaks", R"({"error":")" + QByteArray(900 * 2, 'n').replace("nn", "\\n") + R"(Event closed."})",
         u"Event closed."_s},
        {"an error of spaces", R"({"error":"   "})", std::nullopt},
        {"an error of zero-width spaces", R"({"error":"\u200b\u200b"})", std::nullopt},
        {"no error member", R"({"message":"Event closed."})", std::nullopt},
        {"an error that is not text", R"({"error":42})", std::nullopt},
        {"not JSON", "<html>down</html>", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(serviceError(c.body)), shown(c.error));
    }
}

} // namespace
