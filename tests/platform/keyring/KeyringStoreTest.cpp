#include "platform/keyring/KeyringStore.h"

#include "app/persistence/Secrets.h"
#include "platform/keyring/KeyringSchema.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainExecutor.h"
#include "tests/support/keyring/SecretServiceDaemon.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::SecretServiceDaemon;

// The labels of every item the service holds for one service and account.
std::vector<std::string> itemLabels(const std::string& service, const std::string& account) {
    GError* error = nullptr;
    GList* items =
        secret_password_search_sync(&keyringSchema(), SECRET_SEARCH_ALL, nullptr, &error, "service",
                                    service.c_str(), "account", account.c_str(), nullptr);
    if (error)
        g_error_free(error);
    std::vector<std::string> labels;
    for (GList* each = items; each; each = each->next) {
        gchar* label = secret_retrievable_get_label(SECRET_RETRIEVABLE(each->data));
        labels.emplace_back(label ? label : "");
        g_free(label);
    }
    g_list_free_full(items, g_object_unref);
    return labels;
}

// Locks every collection of the service. No prompt can be shown on the test bus,
// so nothing unlocks them again: as when the user dismisses the unlock prompt.
void lockKeyring() {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
    ASSERT_NE(service, nullptr) << (error ? error->message : "");
    GList* collections = secret_service_get_collections(service);
    ASSERT_GT(secret_service_lock_sync(service, collections, nullptr, nullptr, &error), 0)
        << (error ? error->message : "");
    g_list_free_full(collections, g_object_unref);
    g_object_unref(service);
}

class KeyringStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A keyring that cannot be tested for real is a failure, not a skip:
        // scripts/install-deps puts gnome-keyring on every machine that tests.
        ASSERT_TRUE(daemon.isRunning()) << "No Secret Service for this test: " << daemon.problem();
    }

    SecretServiceDaemon daemon;
};

TEST_F(KeyringStoreTest, SecretsMakeTheRoundTripThroughTheSecretService) {
    KeyringStore store;
    EXPECT_EQ(store.service(), "com.corvane.app");
    EXPECT_EQ(store.read("upstox-analytics-token"), std::nullopt);
    EXPECT_NO_THROW(store.delete_("upstox-analytics-token")); // nothing there

    store.save("first", "upstox-analytics-token");
    EXPECT_EQ(store.read("upstox-analytics-token"), "first");
    store.save("second", "upstox-analytics-token");
    EXPECT_EQ(store.read("upstox-analytics-token"), "second");
    // One item per account, labelled for people looking at their keyring.
    EXPECT_EQ(itemLabels("com.corvane.app", "upstox-analytics-token"),
              std::vector<std::string>{"Lumaro: upstox-analytics-token"});
    EXPECT_FALSE(store.isSessionOnly());

    struct Row {
        const char* name;
        std::string value;
    };
    for (const Row& row : {Row{"outside ASCII", "Pässwörd ✓ 秘密"}, Row{"empty", ""}, Row{"spaces", "  "}}) {
        SCOPED_TRACE(row.name);
        store.save(row.value, "openf1-password");
        EXPECT_EQ(store.read("openf1-password"), row.value);
    }

    store.delete_("upstox-analytics-token");
    EXPECT_EQ(store.read("upstox-analytics-token"), std::nullopt);
    EXPECT_TRUE(itemLabels("com.corvane.app", "upstox-analytics-token").empty());
    EXPECT_EQ(store.read("openf1-password"), "  ");
}

TEST_F(KeyringStoreTest, StoresOfDifferentServicesNeverSeeEachOthersItems) {
    KeyringStore ours;
    KeyringStore theirs("org.example.other");
    ours.save("ours", "openf1-username");
    theirs.save("theirs", "openf1-username");
    EXPECT_EQ(ours.read("openf1-username"), "ours");
    EXPECT_EQ(theirs.read("openf1-username"), "theirs");
    theirs.delete_("openf1-username");
    EXPECT_EQ(ours.read("openf1-username"), "ours");
}

TEST_F(KeyringStoreTest, TheSecretsHolderKeepsItsAccountInTheKeyringAndShowsItWhileLocked) {
    auto main = std::make_shared<testing::ManualMainExecutor>();
    const auto settle = [&] {
        ASSERT_TRUE(main->waitForTasks(1, std::chrono::seconds(30)));
        main->drain();
    };
    {
        Secrets secrets(std::make_shared<KeyringStore>(), main);
        secrets.setOpenF1(OpenF1Credentials{"max", "pw"});
        settle();
        secrets.setUpstoxToken("token");
        settle();
        EXPECT_FALSE(secrets.isSessionOnly());
    }
    Secrets later(std::make_shared<KeyringStore>(), main);
    int changes = 0;
    later.onChange = [&] {
        ++changes;
    };
    later.loadIfNeeded();
    settle();
    EXPECT_EQ(later.upstoxToken(), "token");
    EXPECT_EQ(later.openF1(), (OpenF1Credentials{"max", "pw"}));

    // A locked keyring refuses the writes and cannot be read back: what the
    // holder shows stays, and nobody is told of a change.
    ASSERT_NO_FATAL_FAILURE(lockKeyring());
    testing::LogCapture log;
    later.setUpstoxToken("new");
    settle();
    later.setOpenF1(std::nullopt);
    settle();
    EXPECT_EQ(later.upstoxToken(), "token");
    EXPECT_EQ(later.openF1(), (OpenF1Credentials{"max", "pw"}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(log.messages(LogCategory::app),
              (std::vector<std::string>{"Couldn't update the keyring", "Couldn't update the keyring"}));
}

TEST_F(KeyringStoreTest, ALockedKeyringRefusesWritesKeepsItsItemsAndCannotBeRead) {
    KeyringStore store;
    store.save("old", "upstox-analytics-token");
    ASSERT_NO_FATAL_FAILURE(lockKeyring());

    EXPECT_THROW(store.save("new", "upstox-analytics-token"), SecretStoreError);
    EXPECT_THROW(store.delete_("upstox-analytics-token"), SecretStoreError);
    // The item is there but cannot be read: no answer rather than "not stored".
    EXPECT_THROW(store.read("upstox-analytics-token"), SecretStoreError);
    EXPECT_EQ(itemLabels("com.corvane.app", "upstox-analytics-token"),
              std::vector<std::string>{"Lumaro: upstox-analytics-token"});
    // Nothing there, locked or not.
    EXPECT_EQ(store.read("openf1-username"), std::nullopt);
    EXPECT_NO_THROW(store.delete_("openf1-username"));
}

TEST(KeyringStoreWithoutServiceTest, SecretsLastOnlyInMemoryWhenNoServiceRuns) {
    ASSERT_TRUE(SecretServiceDaemon::waitUntilGone());
    KeyringStore store;
    EXPECT_EQ(store.read("upstox-analytics-token"), std::nullopt);
    EXPECT_TRUE(store.isSessionOnly());
    store.save("token", "upstox-analytics-token");
    EXPECT_EQ(store.read("upstox-analytics-token"), "token");
    store.delete_("upstox-analytics-token");
    EXPECT_EQ(store.read("upstox-analytics-token"), std::nullopt);

    // Nothing outlives the store: a new one starts empty.
    store.save("token", "upstox-analytics-token");
    EXPECT_EQ(KeyringStore().read("upstox-analytics-token"), std::nullopt);
}

} // namespace
} // namespace corvane
