/*
 * Checks how the data tab stores, reports and removes a token and an account through the secrets
 * layer, with an in-memory store in place of the desktop keyring. Saving, removing and loading
 * finish later, so a test calls the tab, waits with settle until the change shows, and only then
 * looks into the store. The checks that nothing was stored instead watch for a short while that no
 * call reaches the store. The tab reports that a token is there, never its text.
 */
#include "app/settings/DataTab.h"

#include "app/persistence/Secrets.h"
#include "tests/support/persistence/MemorySecretStore.h"
#include "tests/support/settings/SettingsModelFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Strings = std::vector<std::string>;
using Tab = SettingsModel::Tab;

class DataTabTest : public ::testing::Test {
protected:
    // Static, because it runs while the fixture member is being initialized. The shared pointer is
    // copied into the parameter, so the test keeps its own handle on the store that the fixture
    // uses.
    static testing::SettingsModelFixture::Parts withStore(std::shared_ptr<SecretStore> store) {
        testing::SettingsModelFixture::Parts parts;
        parts.secretStore = std::move(store);
        return parts;
    }

    // Whether the keyring was left alone for a while.
    bool isIdle() {
        // True only if no call has been recorded by the end of 100 milliseconds. Calls from
        // earlier steps count as well, so a test that has already used the store must clear them
        // first.
        return !fixture.settle([&] { return !store->calls().empty(); }, std::chrono::milliseconds(100));
    }

    // Declared before the fixture, whose initializer reads it; the other way round it would be
    // used before it exists.
    std::shared_ptr<testing::MemorySecretStore> store = std::make_shared<testing::MemorySecretStore>();
    testing::SettingsModelFixture fixture{withStore(store)};
    Secrets& secrets = fixture.secrets();
    DataTab tab{fixture.model()};
};

// A token is judged by what is left once the white space around it is gone, so a blank field can't
// be saved and a pasted line break does no harm.
TEST_F(DataTabTest, TheTokenIsSavedWithoutTheWhiteSpaceAroundItAndOnlyReportedAsThere) {
    struct Row {
        const char* name;
        std::string field;
        bool canSave;
    };
    const Row rows[] = {
        {"empty", "", false},
        {"spaces and line breaks", " \n\t\r\n ", false},
        {"a no-break space", "\u00A0", false},
        {"a token", "abc", true},
        {"a token with a line break", "abc\n", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DataTab::canSaveToken(row.field), row.canSave);
    }

    EXPECT_FALSE(tab.hasToken());
    EXPECT_EQ(tab.tokenStatus(), "None saved");
    // The field holds only white space, so the save must stop before it reaches the store. No call
    // has been made yet, so there is nothing to clear before isIdle.
    tab.saveToken(" \n ");
    EXPECT_TRUE(isIdle());

    tab.saveToken("  eyJ0eXAi.token\r\n");
    // The save finishes later, so the store may be read only after the tab reports the token.
    ASSERT_TRUE(fixture.settle([&] { return tab.hasToken(); }));
    EXPECT_EQ(store->stored(),
              (std::map<std::string, std::string>{{"upstox-analytics-token", "eyJ0eXAi.token"}}));
    EXPECT_TRUE(tab.hasToken());
    EXPECT_EQ(tab.tokenStatus(), "Saved in your keyring");

    tab.removeToken();
    ASSERT_TRUE(fixture.settle([&] { return !tab.hasToken(); }));
    EXPECT_TRUE(store->stored().empty());
    EXPECT_FALSE(tab.hasToken());
    EXPECT_EQ(tab.tokenStatus(), "None saved");
}

// Blanks count in a password but not in front of an email. A password of two spaces can therefore
// be saved, while an email of blanks counts as empty.
TEST_F(DataTabTest, TheAccountKeepsItsPasswordAsTypedAndOnlyItsNameShows) {
    struct Row {
        const char* name;
        std::string email;
        std::string password;
        bool canSave;
    };
    const Row rows[] = {
        {"nothing", "", "", false},
        {"no password", "me@example.com", "", false},
        {"no email", "", "secret", false},
        {"both", "me@example.com", "secret", true},
        // Judged as it would be stored: blanks alone are no email.
        {"an email of spaces", "  ", "secret", false},
        {"an email of tabs and spaces", "\t \t", "secret", false},
        {"a password of spaces", "me@example.com", "  ", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DataTab::canSaveAccount(row.email, row.password), row.canSave);
    }

    EXPECT_FALSE(tab.isSignedIn());
    EXPECT_EQ(tab.accountStatus(), "None: timetable and results only");
    tab.saveAccount("me@example.com", "");
    EXPECT_TRUE(isIdle());

    // Of the email only the blanks in front are dropped; the space and line break behind it are
    // stored and appear in the status. The password keeps its blanks on both sides.
    tab.saveAccount(" \tme@example.com \n", " pass word ");
    ASSERT_TRUE(fixture.settle([&] { return tab.isSignedIn(); }));
    EXPECT_EQ(store->stored(),
              (std::map<std::string, std::string>{{"openf1-password", " pass word "},
                                                  {"openf1-username", "me@example.com \n"}}));
    EXPECT_TRUE(tab.isSignedIn());
    EXPECT_EQ(tab.accountStatus(), "Signed in as me@example.com \n");

    tab.signOut();
    ASSERT_TRUE(fixture.settle([&] { return !tab.isSignedIn(); }));
    EXPECT_TRUE(store->stored().empty());
    EXPECT_FALSE(tab.isSignedIn());

    // No empty user name is ever stored, and so no "Signed in as " with nothing after it.
    store->clearCalls();
    // The email comes down to nothing, so the whole save is refused although there is a password.
    // The calls of the earlier save and sign-out were cleared above, or isIdle would fail.
    tab.saveAccount(" \t ", "secret");
    EXPECT_TRUE(isIdle());
    EXPECT_FALSE(tab.isSignedIn());
}

TEST_F(DataTabTest, TheStatusSectionChoosingPricesAndTheKeyringsFirstRead) {
    EXPECT_TRUE(tab.hasNothingToReport());
    fixture.model().setStatusLines({"Scores: up to date"});
    EXPECT_FALSE(tab.hasNothingToReport());

    fixture.model().setSelectedTab(Tab::data);
    tab.choosePrices();
    EXPECT_EQ(fixture.model().selectedTab(), Tab::markets);

    // Put straight into the store, behind the tab's back, so the tab knows nothing of it until
    // appear sets off the first read.
    store->put("upstox-analytics-token", "stored");
    EXPECT_FALSE(tab.hasToken());
    tab.appear();
    ASSERT_TRUE(fixture.settle([&] { return tab.hasToken(); }));
    // Read once a run.
    store->clearCalls();
    // A second appearance must be answered from what was loaded, without going to the keyring
    // again.
    tab.appear();
    EXPECT_TRUE(isIdle());
    EXPECT_EQ(tab.keyringNote(), std::nullopt);
}

// The store is built with its flag set to true, unlike the one in the tests above, and the tab
// must then warn that what is saved won't last.
TEST(DataTabKeyringTest, WithoutAKeyringItSaysSecretsLastUntilTheProgramQuits) {
    testing::SettingsModelFixture::Parts parts;
    parts.secretStore =
        std::make_shared<testing::MemorySecretStore>(std::map<std::string, std::string>{}, true);
    testing::SettingsModelFixture fixture(std::move(parts));
    DataTab tab(fixture.model());
    tab.appear();
    // Waits for the load itself: the store is empty, so waiting for a token would never end in
    // success.
    ASSERT_TRUE(fixture.settle([&] { return fixture.secrets().isLoaded(); }));
    EXPECT_EQ(tab.keyringNote(),
              "No keyring is running, so what you save here is kept only until Lumaro quits.");
}

} // namespace
} // namespace corvane
