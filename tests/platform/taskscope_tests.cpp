#include "platform/taskscope.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace {

// A point a coroutine waits at until the test lets it go on. (QCoro copies what it awaits, so
// the awaiter only points at the gate.)
struct Gate
{
    std::coroutine_handle<> waiting;

    struct Awaiter
    {
        Gate *gate;
        [[nodiscard]] bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) const noexcept { gate->waiting = handle; }
        void await_resume() const noexcept {}
    };
    [[nodiscard]] Awaiter wait() { return {this}; }
    void open() { std::exchange(waiting, {}).resume(); }
};

// An owner with one kind of run, as the stores have them.
struct Owner
{
    enum class Run { readyCheck, warmup };

    int steps = 0;           // what the coroutine did after its wait
    TaskScope tasks;         // last: ends first

    QCoro::Task<void> work(Gate &gate, TaskScope::Guard guard)
    {
        co_await gate.wait();
        if (!guard)
            co_return;
        ++steps;
    }
};

QCoro::Task<int> answerAfter(Gate &gate, int value)
{
    co_await gate.wait();
    co_return value;
}

} // namespace

TEST(TaskScope, ARunsGuardHoldsUntilANewerRunOfItsKindBeginsOrItEnds)
{
    Owner owner;
    const auto first = owner.tasks.beginRun(Owner::Run::readyCheck);
    const auto other = owner.tasks.beginRun(Owner::Run::warmup);
    EXPECT_TRUE(first);
    const auto second = owner.tasks.beginRun(Owner::Run::readyCheck);
    EXPECT_FALSE(first);
    EXPECT_TRUE(first.ownerAlive());
    EXPECT_TRUE(second);
    EXPECT_TRUE(other); // another kind is untouched
    owner.tasks.endRun(Owner::Run::readyCheck);
    EXPECT_FALSE(second);
    EXPECT_TRUE(owner.tasks.guard());
}

TEST(TaskScope, ASupersededRunStopsAtItsNextWait)
{
    Owner owner;
    Gate gate;
    TaskScope::start(owner.work(gate, owner.tasks.beginRun(Owner::Run::readyCheck)));
    const auto newer = owner.tasks.beginRun(Owner::Run::readyCheck);
    gate.open();
    EXPECT_EQ(owner.steps, 0);
    EXPECT_TRUE(newer);
}

TEST(TaskScope, GuardsTurnFalseWhenTheOwnerIsDestroyedMidWait)
{
    Gate gate;
    auto owner = std::make_unique<Owner>();
    const auto plain = owner->tasks.guard();
    const auto run = owner->tasks.beginRun(Owner::Run::warmup);
    owner.reset();
    EXPECT_FALSE(plain);
    EXPECT_FALSE(run);
    EXPECT_FALSE(run.ownerAlive());
}

TEST(TaskScope, HandsTheResultOverOnlyWhileTheOwnerLives)
{
    Gate gate;
    std::optional<int> received;
    {
        Owner owner;
        owner.tasks.start(answerAfter(gate, 7), [&](int value) { received = value; });
        EXPECT_FALSE(received);
        gate.open();
        EXPECT_EQ(received, 7);
    }
    received.reset();
    {
        auto owner = std::make_unique<Owner>();
        owner->tasks.start(answerAfter(gate, 8), [&](int value) { received = value; });
        owner.reset();
        gate.open(); // the task still runs to its end
    }
    EXPECT_FALSE(received);
}

TEST(TaskScope, ClosingEndsEveryGuardAndEveryLaterOneWhileTheOwnerStillStands)
{
    Gate gate;
    std::optional<int> received;
    Owner owner;
    const auto plain = owner.tasks.guard();
    const auto run = owner.tasks.beginRun(Owner::Run::warmup);
    TaskScope::start(owner.work(gate, owner.tasks.guard()));
    Gate answer;
    owner.tasks.start(answerAfter(answer, 9), [&](int value) { received = value; });
    owner.tasks.close();
    EXPECT_FALSE(plain);
    EXPECT_FALSE(run);
    EXPECT_FALSE(run.ownerAlive());
    gate.open(); // as a destructor's body resumes its waits
    answer.open();
    EXPECT_EQ(owner.steps, 0);
    EXPECT_FALSE(received);
    // Whatever starts after closing never holds, and ending a run does nothing.
    EXPECT_FALSE(owner.tasks.guard());
    EXPECT_FALSE(owner.tasks.beginRun(Owner::Run::readyCheck));
    owner.tasks.endRun(Owner::Run::readyCheck);
}
