#include "shell/windowclose.h"

#include <gtest/gtest.h>

TEST(WindowCloseRules, AsksBeforeAPieceOrAnUnreopenableSessionIsLost)
{
    struct Case
    {
        const char *name;
        WindowKind kind;
        Phase phase;
        bool sessionOpen;
        bool asks;
        bool finishesPiece;
    } const cases[] = {
        {"main, nothing running", WindowKind::main, Phase::ready, true, false, false},
        {"main, showing results", WindowKind::main, Phase::results, true, false, false},
        {"main, rowing", WindowKind::main, Phase::rowing, true, true, true},
        {"main, paused", WindowKind::main, Phase::paused, true, true, true},
        {"main, counting down", WindowKind::main, Phase::countdown, true, true, true},
        {"main, programming", WindowKind::main, Phase::programming, true, true, false},
        {"further, chooser up", WindowKind::further, Phase::ready, false, false, false},
        {"further, session open", WindowKind::further, Phase::ready, true, true, false},
        {"further, results", WindowKind::further, Phase::results, true, true, false},
        {"further, rowing", WindowKind::further, Phase::rowing, true, true, true},
    };
    for (const Case &c : cases) {
        const auto question = WindowCloseRules::question(c.kind, c.phase, c.sessionOpen);
        ASSERT_EQ(question.has_value(), c.asks) << c.name;
        if (!question)
            continue;
        EXPECT_EQ(question->finishesPiece, c.finishesPiece) << c.name;
        EXPECT_FALSE(question->title.isEmpty()) << c.name;
        EXPECT_FALSE(question->confirmLabel.isEmpty()) << c.name;
    }
}
