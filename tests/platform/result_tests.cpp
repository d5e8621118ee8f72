#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

enum class Reason { missing, unreadable };

// A decoding step that fails without a code, as the JSON reader does.
Result<int> parsed(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        return Failure{u"Not a number."_s};
    return n;
}

// A caller that tells reasons apart, built on the codeless step and on a coded one.
Result<QString, Reason> described(const QString &text, std::optional<Reason> refusal)
{
    if (refusal)
        return Failure{u"Refused."_s, *refusal};
    auto n = parsed(text);
    if (!n)
        return n.failure();
    return QString::number(n.value() * 2);
}

} // namespace

TEST(Result, FailurePassesBetweenValueTypesKeepingItsSentenceAndCode)
{
    struct Case
    {
        const char *name;
        QString text;
        std::optional<Reason> refusal;
        bool ok;
        QString value;
        QString error;
        std::optional<Reason> code;
    };
    const Case cases[] = {
        {"value", u"21"_s, std::nullopt, true, u"42"_s, QString(), std::nullopt},
        {"codeless failure of another type", u"x"_s, std::nullopt, false, QString(), u"Not a number."_s, std::nullopt},
        {"coded failure", u"21"_s, Reason::unreadable, false, QString(), u"Refused."_s, Reason::unreadable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = described(c.text, c.refusal);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(bool(r), c.ok);
        EXPECT_EQ(r.error(), c.error);
        EXPECT_EQ(r.code(), c.code);
        EXPECT_EQ(r.valueOr(u"none"_s), c.ok ? c.value : u"none"_s);

        // On to a result of a third type with the same code: the failure stays as it was.
        const Result<QByteArray, Reason> passed = r ? Result<QByteArray, Reason>(r.value().toUtf8()) : r.failure();
        EXPECT_EQ(passed.ok(), c.ok);
        EXPECT_EQ(passed.error(), c.error);
        EXPECT_EQ(passed.code(), c.code);
    }
}

TEST(Result, AFailureWithoutASentenceIsStillAFailure)
{
    // A store that is gone answers with an empty sentence: callers must look at ok(), not at
    // whether error() is empty.
    const Result<int> value = Failure<>{};
    EXPECT_FALSE(value.ok());
    EXPECT_TRUE(value.error().isEmpty());
    const Result<void> done = Failure<>{};
    EXPECT_FALSE(done.ok());
    EXPECT_TRUE(done.error().isEmpty());
}

TEST(Result, VoidResultSucceedsOrCarriesItsFailure)
{
    struct Case
    {
        const char *name;
        Result<void, Reason> result;
        bool ok;
        QString error;
        std::optional<Reason> code;
    };
    const Case cases[] = {
        {"success", success, true, QString(), std::nullopt},
        {"default", Result<void, Reason>(), true, QString(), std::nullopt},
        {"coded failure", Failure{u"Gone."_s, Reason::missing}, false, u"Gone."_s, Reason::missing},
        {"codeless failure", Failure{u"Broken."_s}, false, u"Broken."_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.ok(), c.ok);
        EXPECT_EQ(c.result.error(), c.error);
        EXPECT_EQ(c.result.code(), c.code);
        if (!c.ok) {
            EXPECT_EQ(c.result.failure(), (Failure<Reason>{c.error, c.code}));
        }
    }
    EXPECT_EQ(Result<void>(success), Result<void>());
    EXPECT_NE(Result<void>(success), Result<void>(Failure<>{}));
}

TEST(Result, TakeMovesAValueThatCannotBeCopied)
{
    Result<std::unique_ptr<int>> r = std::make_unique<int>(7);
    ASSERT_TRUE(r.ok());
    const std::unique_ptr<int> taken = r.take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, 7);
}
