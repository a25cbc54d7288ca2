/*
 * Exercises Secrets against an in-memory store and a main executor that runs queued tasks only
 * when drained. A call on the holder goes to a worker, which talks to the store and queues its
 * result for the main executor; published values, callbacks and log lines follow when that result
 * is applied. A test therefore has to settle after an operation before it looks at the outcome.
 * The cases cover loading, saving and removing, refused writes, a locked store, the order of
 * operations and the release of the holder.
 */
#include "app/persistence/Secrets.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainExecutor.h"
#include "tests/support/persistence/MemorySecretStore.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvane {
namespace {

using testing::LogCapture;
using testing::ManualMainExecutor;
using testing::MemorySecretStore;

// Held as std::string so that they serve as map keys and can be joined to the "read ", "save " and
// "delete " prefixes of the store's call list.
const std::string token(Secrets::upstoxTokenAccount);
const std::string username(Secrets::openF1UsernameAccount);
const std::string password(Secrets::openF1PasswordAccount);

class SecretsTest : public ::testing::Test {
protected:
    // May run again within one test: the store, the holder and the subscription are replaced,
    // while main, changes and notified carry over. Loops that check the counters reset them
    // themselves.
    void make(std::map<std::string, std::string> stored = {}, bool sessionOnly = false) {
        store = std::make_shared<MemorySecretStore>(std::move(stored), sessionOnly);
        secrets = std::make_unique<Secrets>(store, main);
        secrets->onChange = [this] {
            ++changes;
        };
        subscription = secrets->observe([this](Secrets::Property property) { notified.push_back(property); });
    }

    // Waits for `count` results of the worker and applies them.
    void settle(size_t count = 1) {
        // A failed ASSERT here leaves only settle(), not the calling test, so the drain is skipped
        // and the test's own checks then run against unapplied results.
        ASSERT_TRUE(main->waitForTasks(count));
        main->drain();
    }

    // Only for a holder that hasn't loaded yet: once loaded, loadIfNeeded() queues nothing and
    // settle() would find no result to wait for.
    void load() {
        secrets->loadIfNeeded();
        settle();
    }

    std::vector<std::string> appLog() const { return log.messages(LogCategory::app); }

    // Members are destroyed in reverse order, so the subscription ends before the holder it
    // observes, and the log capture, declared first, goes last.
    LogCapture log;
    std::shared_ptr<ManualMainExecutor> main = std::make_shared<ManualMainExecutor>();
    std::shared_ptr<MemorySecretStore> store;
    std::unique_ptr<Secrets> secrets;
    Subscription subscription;
    std::vector<Secrets::Property> notified;
    int changes = 0;
};

TEST_F(SecretsTest, ALoadReadsTheThreeAccountsOnceAndPublishesThem) {
    struct Row {
        const char* name;
        std::map<std::string, std::string> stored;
        std::optional<std::string> token;
        std::optional<OpenF1Credentials> account;
        const char* line;
    };
    for (const Row& row : {
             Row{"nothing stored",
                 {},
                 std::nullopt,
                 std::nullopt,
                 "Secrets read: Upstox token not set, OpenF1 account not set"},
             Row{"a user name without a password",
                 {{token, "tok"}, {username, "max"}},
                 "tok",
                 std::nullopt,
                 "Secrets read: Upstox token set, OpenF1 account not set"},
             Row{"everything",
                 {{token, "tok"}, {username, "max"}, {password, "pw"}},
                 "tok",
                 OpenF1Credentials{"max", "pw"},
                 "Secrets read: Upstox token set, OpenF1 account set"},
         }) {
        SCOPED_TRACE(row.name);
        // A capture for each row, so that the comparison with a single line isn't upset by what
        // earlier rows logged.
        LogCapture rowLog;
        changes = 0;
        make(row.stored);
        EXPECT_FALSE(secrets->isLoaded());
        // The second call comes while the first load is still pending and must not queue another:
        // one result is settled, none is left, and the call list below holds each read once.
        secrets->loadIfNeeded();
        secrets->loadIfNeeded();
        settle();
        EXPECT_EQ(main->pendingCount(), 0u);
        EXPECT_TRUE(secrets->isLoaded());
        EXPECT_EQ(secrets->upstoxToken(), row.token);
        // The account is published only when both parts are stored; in the second row "max" alone
        // gives none.
        EXPECT_EQ(secrets->openF1(), row.account);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(rowLog.messages(LogCategory::app), std::vector<std::string>{row.line});
        // The order matters as well as the count: the token is read first, which the test of a
        // load from a locked store relies on.
        EXPECT_EQ(store->calls(),
                  (std::vector<std::string>{"read " + token, "read " + username, "read " + password}));
        secrets->loadIfNeeded();
        EXPECT_EQ(main->pendingCount(), 0u);
    }
}

TEST_F(SecretsTest, WritesSaveOrRemoveAndSayOnlyWhatWasDone) {
    make({{token, "old"}, {username, "max"}, {password, "pw"}});
    load();
    // Drops the load's reads and notifications, so the checks below see the write alone.
    store->clearCalls();
    notified.clear();

    secrets->setUpstoxToken("new token");
    settle();
    EXPECT_EQ(secrets->upstoxToken(), "new token");
    EXPECT_EQ(store->calls(), std::vector<std::string>{"save " + token}); // replaced in one step
    EXPECT_EQ(notified, std::vector<Secrets::Property>{Secrets::Property::upstoxToken});

    secrets->setUpstoxToken("");
    settle();
    EXPECT_EQ(secrets->upstoxToken(), std::nullopt);
    // The entry itself is gone from the store, not merely no longer published.
    EXPECT_FALSE(store->stored().contains(token));

    store->clearCalls();
    secrets->setOpenF1(std::nullopt);
    settle();
    EXPECT_EQ(secrets->openF1(), std::nullopt);
    EXPECT_TRUE(store->stored().empty());
    // Both parts read first (to put back on a failure), then removed, user name first.
    EXPECT_EQ(store->calls(), (std::vector<std::string>{"read " + username, "read " + password,
                                                        "delete " + username, "delete " + password}));

    secrets->setOpenF1(OpenF1Credentials{"ana", ""});
    settle();
    EXPECT_EQ(secrets->openF1(), (OpenF1Credentials{"ana", ""}));
    EXPECT_EQ(store->stored().at(password), "");

    // One for the load and one for each of the four writes: token saved, token removed, account
    // removed, account saved.
    EXPECT_EQ(changes, 5);
    const auto lines = appLog();
    // Skips the first line, which the load wrote.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"Upstox token saved", "Upstox token removed",
                                        "OpenF1 account removed", "OpenF1 account saved"}));
    // The log may say that a token was saved, but never its value.
    for (const auto& line : lines)
        EXPECT_EQ(line.find("new token"), std::string::npos);
}

TEST_F(SecretsTest, ARefusedSaveKeepsTheOldSecretAndPublishesWhatIsStored) {
    make({{token, "old"}});
    load();
    // Only writes to this account fail; reads still answer, which lets the holder read back what
    // is stored after the failure.
    store->refuse(token);
    secrets->setUpstoxToken("new");
    settle();
    EXPECT_EQ(store->stored().at(token), "old");
    EXPECT_EQ(secrets->upstoxToken(), "old");
    EXPECT_EQ(changes, 1); // the load's only: nothing published changed
    EXPECT_EQ(appLog().back(), "Couldn't update the keyring");

    // Another program changed the token meanwhile: the failed write shows what is there.
    store->put(token, "theirs");
    // This write is refused too, but the read that follows finds "theirs" instead of "old", so a
    // failed write can still publish a change: the load's and this one make two.
    secrets->setUpstoxToken("mine");
    settle();
    EXPECT_EQ(secrets->upstoxToken(), "theirs");
    EXPECT_EQ(changes, 2);
}

TEST_F(SecretsTest, TheAccountsTwoPartsAreWrittenBothOrNeither) {
    struct Row {
        const char* name;
        std::optional<OpenF1Credentials> written;
    };
    for (const Row& row :
         {Row{"saving", OpenF1Credentials{"new", "new-pw"}}, Row{"removing", std::nullopt}}) {
        SCOPED_TRACE(row.name);
        LogCapture rowLog;
        make({{username, "max"}, {password, "pw"}});
        load();
        // The password is the part refused. In a removal the user name is deleted before it, so
        // that deletion has already happened and has to be undone for the store to end as it
        // began.
        store->refuse(password);
        changes = 0;
        secrets->setOpenF1(row.written);
        settle();
        EXPECT_EQ(store->stored(), (std::map<std::string, std::string>{{username, "max"}, {password, "pw"}}));
        EXPECT_EQ(secrets->openF1(), (OpenF1Credentials{"max", "pw"}));
        // The published account equals the one before the write, so observers hear nothing of the
        // attempt.
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(rowLog.messages(LogCategory::app).back(), "Couldn't update the keyring");
    }
}

TEST_F(SecretsTest, AWriteToALockedStoreLeavesWhatIsShown) {
    struct Row {
        const char* name;
        std::function<void(Secrets&)> write;
    };
    for (const Row& row : {
             Row{"saving the token",
                 [](Secrets& s) {
                     s.setUpstoxToken("new");
                 }},
             Row{"removing the token",
                 [](Secrets& s) {
                     s.setUpstoxToken(std::nullopt);
                 }},
             Row{"saving the account",
                 [](Secrets& s) {
                     s.setOpenF1(OpenF1Credentials{"ana", "pw2"});
                 }},
             Row{"removing the account",
                 [](Secrets& s) {
                     s.setOpenF1(std::nullopt);
                 }},
         }) {
        SCOPED_TRACE(row.name);
        LogCapture rowLog;
        make({{token, "tok"}, {username, "max"}, {password, "pw"}});
        load();
        // Reset after the load, whose own change and notifications would otherwise be counted
        // below.
        changes = 0;
        notified.clear();
        // Its unlock prompt dismissed, the keyring can neither be written nor read.
        store->lock();
        store->clearCalls();
        row.write(*secrets);
        settle();
        // Kept in one vector, since both iterators passed to count_if must come from the same
        // container.
        const std::vector<std::string> calls = store->calls();
        // One read goes unanswered and the operation gives up there. This holds both for the token
        // and for the account, whose write would otherwise read two parts.
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& call) { return call.starts_with("read "); }),
                  1)
            << "a dismissed unlock prompt came back at once";
        // A read without an answer doesn't mean that nothing is stored, so the values from the
        // load stay published.
        EXPECT_EQ(secrets->upstoxToken(), "tok");
        EXPECT_EQ(secrets->openF1(), (OpenF1Credentials{"max", "pw"}));
        EXPECT_TRUE(secrets->isLoaded());
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(notified.empty());
        EXPECT_EQ(rowLog.messages(LogCategory::app).back(), "Couldn't update the keyring");

        // Unlocked, the next write goes through.
        store->unlock();
        secrets->setUpstoxToken("later");
        settle();
        EXPECT_EQ(secrets->upstoxToken(), "later");
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(SecretsTest, ALoadFromALockedStoreStopsAtTheFirstUnansweredRead) {
    make({{token, "tok"}, {username, "max"}, {password, "pw"}});
    store->lock();
    load();
    // Each read would raise the dismissed unlock prompt again.
    EXPECT_EQ(store->calls(), (std::vector<std::string>{"read " + token}));
    // With no earlier value to keep, an unanswered load publishes nothing for the token, and
    // nothing for the account it never asked about.
    EXPECT_EQ(secrets->upstoxToken(), std::nullopt);
    EXPECT_EQ(secrets->openF1(), std::nullopt);
}

TEST_F(SecretsTest, AFailedWriteBeforeTheFirstReadLeavesTheHolderToLoad) {
    make({{token, "tok"}});
    store->lock();
    secrets->setUpstoxToken("new");
    settle();
    // The holder must not count as loaded here. If it did, the later loadIfNeeded() would do
    // nothing and the stored "tok" would stay hidden.
    EXPECT_FALSE(secrets->isLoaded());
    EXPECT_EQ(secrets->upstoxToken(), std::nullopt);
    EXPECT_EQ(changes, 0);

    store->unlock();
    load();
    EXPECT_TRUE(secrets->isLoaded());
    EXPECT_EQ(secrets->upstoxToken(), "tok");
    EXPECT_EQ(changes, 1);
}

TEST_F(SecretsTest, AWriteBeforeTheFirstReadAlsoReadsTheOtherAccounts) {
    make({{username, "max"}, {password, "pw"}});
    // A write that succeeds marks the holder as loaded, after which loadIfNeeded() reads nothing
    // more. The same operation therefore has to fetch the account too, and publishes everything as
    // one change.
    secrets->setUpstoxToken("tok");
    settle();
    EXPECT_TRUE(secrets->isLoaded());
    EXPECT_EQ(secrets->upstoxToken(), "tok");
    EXPECT_EQ(secrets->openF1(), (OpenF1Credentials{"max", "pw"}));
    EXPECT_EQ(changes, 1);

    store->clearCalls();
    secrets->loadIfNeeded();
    EXPECT_EQ(main->pendingCount(), 0u);
    EXPECT_TRUE(store->calls().empty());
}

TEST_F(SecretsTest, OperationsReachTheStoreInTheOrderCalledAndTheLastOneWins) {
    make({{token, "stored"}});
    secrets->loadIfNeeded();
    secrets->setUpstoxToken("first");
    secrets->setUpstoxToken("second");
    // One result for each queued operation: the load and the two saves.
    settle(3);
    EXPECT_EQ(store->stored().at(token), "second");
    EXPECT_EQ(secrets->upstoxToken(), "second");
    // The load's reads come before both saves although nothing was settled in between, and a
    // successful save adds no reads once the load has run.
    EXPECT_EQ(store->calls(),
              (std::vector<std::string>{"read " + token, "read " + username, "read " + password,
                                        "save " + token, "save " + token}));
}

TEST_F(SecretsTest, ResultsForAReleasedHolderAreDropped) {
    make();
    secrets->setUpstoxToken("tok");
    // Waiting before the reset makes sure that the write has reached the store and its result is
    // queued, so the drain really runs a result whose holder is gone.
    ASSERT_TRUE(main->waitForTasks(1));
    secrets.reset();
    main->drain();
    EXPECT_TRUE(appLog().empty());
    EXPECT_EQ(changes, 0);
    // Only the result is dropped; the write itself stands.
    EXPECT_EQ(store->stored().at(token), "tok");
}

TEST_F(SecretsTest, AStoreThatKeepsSecretsOnlyForTheSessionIsSaidSoOnce) {
    make({}, /*sessionOnly=*/true);
    // Whether the store lasts only for the session is not known to the holder until a result has
    // been applied.
    EXPECT_FALSE(secrets->isSessionOnly());
    load();
    secrets->setUpstoxToken("tok");
    settle();
    EXPECT_TRUE(secrets->isSessionOnly());
    const auto lines = appLog();
    // Both the load and the save run against such a store, yet the notice appears once in total.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("until Lumaro quits") != std::string::npos;
                            }),
              1);
}

} // namespace
} // namespace corvane
