/*
 * Checks how publisher keys are read from and written to a secret store, and how boundedKeyWrite
 * limits the wait for a write. An in-memory store and a hand-moved clock replace the real ones, so
 * no test sleeps. Started runs a coroutine and keeps its result, while advance() moves the clock
 * and delivers the resumptions that follow. In the BoundedKeyWrite tests the store shares the
 * clock, which puts a delayed write and the two-second deadline on one time line.
 */
#include "live/publisherkeys.h"

#include "support/manualclock.h"
#include "support/memorysecretstore.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Typed out instead of taken from PublisherKeys, so that a changed service name or account form
// fails a test. Keys saved under the old names would no longer be found.
const QString kService = u"com.tidewing.oarfest"_s;
const QString kAccount = u"https://live.keelwise.example/6F9619FF-8B86-D011-B42D-00C04FC964FF"_s;

// Runs a task to the point where it waits, and collects its result when it finishes.
template<class T>
class Started
{
public:
    // For a task that never has to wait, the callback has already run when the constructor
    // returns, which the tests that check finished() straight away rely on.
    explicit Started(QCoro::Task<T> task)
    {
        QCoro::connect(std::move(task), &m_context, [this](T value) { m_result = std::move(value); });
    }
    [[nodiscard]] bool finished() const { return m_result.has_value(); }
    // Valid only once finished() is true, as it dereferences the optional unchecked; the tests
    // assert that first.
    [[nodiscard]] const T &result() const { return *m_result; }

private:
    // Context of the callback, which captures this. As a QObject it also makes Started neither
    // copyable nor movable, so that pointer cannot go stale through a move.
    QObject m_context;
    std::optional<T> m_result;
};

// Moves the clock and lets every coroutine the firings resumed run to its next wait (a
// resumption can post the next one).
void advance(ManualClock &clock, double seconds)
{
    clock.advance(seconds);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(PublisherKeys, AccountIsServerSlashEventId)
{
    EXPECT_EQ(PublisherKeys::account(u"https://live.keelwise.example"_s, u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s), kAccount);
    EXPECT_EQ(PublisherKeys::kService, kService);
}

TEST(PublisherKeyReading, ReadsTheKeyOfTheAccountUnderTheService)
{
    MemorySecretStore store;
    store.setItem(kService, kAccount, QByteArray("pk_live_\xC3\xA5"));
    // Same account under another service, so a lookup that ignored the service could return the
    // wrong key.
    store.setItem(u"com.tidewing.concept2"_s, kAccount, "other service");
    const KeyReader read = secretStoreKeyReader(store);

    Started<std::optional<QString>> found(read(kAccount, false));
    ASSERT_TRUE(found.finished());
    EXPECT_EQ(found.result(), u"pk_live_\u00E5"_s);
    ASSERT_EQ(store.reads.size(), 1u);
    EXPECT_EQ(store.reads[0], (MemorySecretStore::Read{kService, kAccount, false}));

    // The extra letter names an account without an item: the read finishes with nothing instead of
    // failing, and the interactive flag reaches the store unchanged.
    Started<std::optional<QString>> missing(read(kAccount + u"x"_s, true));
    ASSERT_TRUE(missing.finished());
    EXPECT_FALSE(missing.result().has_value());
    EXPECT_TRUE(store.reads[1].interactive);
}

// The bytes FF and FE never occur in UTF-8. The reader must give nothing, not a key with
// replacement characters in it.
TEST(PublisherKeyReading, DataThatIsNotUtf8ReadsAsNothing)
{
    MemorySecretStore store;
    store.setItem(kService, kAccount, QByteArray("pk\xFF\xFE", 4));
    Started<std::optional<QString>> read(secretStoreKeyReader(store)(kAccount, false));
    ASSERT_TRUE(read.finished());
    EXPECT_FALSE(read.result().has_value());
}

// One reader serves all three reads and follows the flags as they change, so it works on the store
// itself, not on a copy. A refused prompt looks the same as a missing key.
TEST(PublisherKeyReading, ALockedStoreAnswersOnlyInteractiveReads)
{
    MemorySecretStore store;
    store.setItem(kService, kAccount, "pk_live");
    store.locked = true;
    const KeyReader read = secretStoreKeyReader(store);

    Started<std::optional<QString>> quiet(read(kAccount, false));
    ASSERT_TRUE(quiet.finished());
    EXPECT_FALSE(quiet.result().has_value());

    Started<std::optional<QString>> asked(read(kAccount, true));
    ASSERT_TRUE(asked.finished());
    EXPECT_EQ(asked.result(), u"pk_live"_s);

    store.refusePrompts = true;
    Started<std::optional<QString>> refused(read(kAccount, true));
    ASSERT_TRUE(refused.finished());
    EXPECT_FALSE(refused.result().has_value());
}

TEST(PublisherKeyWriting, AddsThenUpdatesTheItemWithTheKeysUtf8Bytes)
{
    MemorySecretStore store;
    const KeyWriter write = secretStoreKeyWriter(store);

    Started<Result<void>> added(write(u"pk_first"_s, kAccount));
    ASSERT_TRUE(added.finished());
    EXPECT_TRUE(added.result().ok());
    EXPECT_EQ(store.item(kService, kAccount), QByteArray("pk_first"));

    Started<Result<void>> updated(write(u"pk_\u00E5"_s, kAccount));
    ASSERT_TRUE(updated.finished());
    EXPECT_TRUE(updated.result().ok());
    EXPECT_EQ(store.item(kService, kAccount), QByteArray("pk_\xC3\xA5"));
    // The second write replaced the item; a duplicate would make this 2.
    EXPECT_EQ(store.itemCount(), 1u);
}

TEST(PublisherKeyWriting, AFailedWriteGivesTheKeychainMessage)
{
    MemorySecretStore store;
    store.failWrites = true;
    Started<Result<void>> write(secretStoreKeyWriter(store)(u"pk"_s, kAccount));
    ASSERT_TRUE(write.finished());
    ASSERT_FALSE(write.result().ok());
    EXPECT_EQ(write.result().error(), u"Could not store publisher key in Keychain"_s);
    EXPECT_FALSE(store.item(kService, kAccount).has_value());
}

TEST(BoundedKeyWrite, YieldsTrueAtOnceWhenTheWriteConfirmsAtOnce)
{
    ManualClock clock;
    MemorySecretStore store(&clock);
    Started<bool> bounded(boundedKeyWrite(secretStoreKeyWriter(store), u"pk"_s, kAccount, clock));
    ASSERT_TRUE(bounded.finished());
    EXPECT_TRUE(bounded.result());
    // No deadline timer may be left running once the write has settled the result.
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

// The bool drops the writer's error message, so false means either a failed write or a missed
// deadline.
TEST(BoundedKeyWrite, YieldsFalseAtOnceWhenTheWriteFailsAtOnce)
{
    ManualClock clock;
    MemorySecretStore store(&clock);
    store.failWrites = true;
    Started<bool> bounded(boundedKeyWrite(secretStoreKeyWriter(store), u"pk"_s, kAccount, clock));
    ASSERT_TRUE(bounded.finished());
    EXPECT_FALSE(bounded.result());
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

// The write takes 3.0 s against a deadline of 2.0 s. At 1.99 the call still waits, at 2.00 it
// yields false with nothing stored, and at 3.00 the key arrives after all. Giving up ends the
// wait, not the write, so false does not prove that the key is absent.
TEST(BoundedKeyWrite, GivesUpAfterTwoSecondsWhileASlowWriteStillStoresTheKey)
{
    ManualClock clock;
    MemorySecretStore store(&clock);
    store.writeDelaySeconds = 3.0;
    Started<bool> bounded(boundedKeyWrite(secretStoreKeyWriter(store), u"pk_slow"_s, kAccount, clock));
    EXPECT_FALSE(bounded.finished());

    advance(clock, 1.99);
    EXPECT_FALSE(bounded.finished());
    advance(clock, 0.01);
    ASSERT_TRUE(bounded.finished());
    EXPECT_FALSE(bounded.result());
    EXPECT_FALSE(store.item(kService, kAccount).has_value());

    advance(clock, 1.0);
    EXPECT_EQ(store.item(kService, kAccount), QByteArray("pk_slow"));
    EXPECT_FALSE(bounded.result()); // the late confirmation changes nothing
}

TEST(BoundedKeyWrite, YieldsTrueWhenASlowWriteConfirmsBeforeTheDeadline)
{
    ManualClock clock;
    MemorySecretStore store(&clock);
    store.writeDelaySeconds = 1.5;
    Started<bool> bounded(boundedKeyWrite(secretStoreKeyWriter(store), u"pk"_s, kAccount, clock));
    advance(clock, 1.5);
    ASSERT_TRUE(bounded.finished());
    EXPECT_TRUE(bounded.result());
    // Moves to 6.5 s, well past the deadline, to show that it cannot turn the result back to
    // false.
    advance(clock, 5.0);
    EXPECT_TRUE(bounded.result());
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST(BoundedKeyWrite, ALateFailureAfterTheDeadlineChangesNothing)
{
    ManualClock clock;
    MemorySecretStore store(&clock);
    store.writeDelaySeconds = 2.5;
    store.failWrites = true;
    Started<bool> bounded(boundedKeyWrite(secretStoreKeyWriter(store), u"pk"_s, kAccount, clock));
    advance(clock, 2.0);
    ASSERT_TRUE(bounded.finished());
    EXPECT_FALSE(bounded.result());
    advance(clock, 1.0);
    // The failure arrives at 2.5 s, when the result is already false, and must not trigger a
    // second attempt.
    EXPECT_EQ(store.writeCount, 1);
}
