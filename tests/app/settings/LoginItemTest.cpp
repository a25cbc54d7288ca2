/*
 * Checks the desktop entry that starts the program at login: its text, how its presence is read as
 * on or off, and how switching writes or removes it. The state lives in the file alone, so the
 * tests change the file behind the item's back and ask again. A change reports failure as a
 * message and success as no value. The last test covers which configuration folder the entry goes
 * into.
 */
#include "app/settings/LoginItem.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace corvane {
namespace {

using testing::TemporaryFolder;

// Returns the Exec line without its line breaks. The search includes the break before it, so
// "Exec=" inside another line does not match; start + 1 then skips that break. If there is no such
// line, npos + 1 wraps to 0 and the first line comes back, which fails the comparison.
std::string execLine(const std::string& text) {
    const size_t start = text.find("\nExec=");
    return text.substr(start + 1, text.find('\n', start + 1) - start - 1);
}

TEST(LoginItemTest, TheEntryRunsTheProgramAsOneArgumentWhateverItsPath) {
    struct Row {
        const char* name;
        std::string path;
        std::optional<std::string> exec; // none: no entry can hold the path
    };
    // The two escaping steps add up: one backslash in the path becomes two by quoting and four by
    // doubling, while a dollar sign ends up behind two. A percent sign is doubled but needs no
    // quotes. Paths with a line break or a tab, and the empty path, give no entry.
    const Row rows[] = {
        {"plain", "/usr/bin/corvane", "Exec=/usr/bin/corvane"},
        {"a space", "/home/me/My Apps/corvane", R"(Exec="/home/me/My Apps/corvane")"},
        {"shell characters", "/opt/a;b&c|d/corvane", R"(Exec="/opt/a;b&c|d/corvane")"},
        // Quoted: ", `, $ and \ take a backslash; then every backslash is doubled.
        {"quote and dollar", R"(/opt/"x"$HOME/corvane)", R"(Exec="/opt/\\"x\\"\\$HOME/corvane")"},
        {"backslash", R"(/opt/a\b/corvane)", R"(Exec="/opt/a\\\\b/corvane")"},
        {"percent starts no field code", "/opt/100%/corvane", "Exec=/opt/100%%/corvane"},
        {"line break", "/opt/a\nb/corvane", std::nullopt},
        {"tab", "/opt/a\tb/corvane", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string> text = LoginItem::entryText(row.path);
        // Must stop on a mismatch, because row.exec is dereferenced below on the strength of text
        // alone.
        ASSERT_EQ(text.has_value(), row.exec.has_value());
        if (text) {
            EXPECT_EQ(execLine(*text), *row.exec);
            EXPECT_TRUE(text->starts_with("[Desktop Entry]\nType=Application\nName=Lumaro\n"));
        }
    }
}

TEST(LoginItemTest, OnWhileTheEntryIsThereAndNotHidden) {
    struct Row {
        const char* name;
        std::optional<std::string> entry; // none: no file
        bool isEnabled;
    };
    // Hidden counts when it is the whole key, stands in the [Desktop Entry] group and is true;
    // spaces around the equals sign do not matter.
    const Row rows[] = {
        {"no entry", std::nullopt, false},
        {"the program's entry", *LoginItem::entryText("/usr/bin/corvane"), true},
        {"hidden", "[Desktop Entry]\nType=Application\nExec=corvane\nHidden=true\n", false},
        {"hidden, with spaces", "[Desktop Entry]\nHidden = true\n", false},
        {"not hidden", "[Desktop Entry]\nType=Application\nHidden=false\n", true},
        {"hidden in another group", "[Desktop Entry]\nExec=corvane\n[Desktop Action x]\nHidden=true\n", true},
        {"another key", "[Desktop Entry]\nHiddenThing=true\n", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder per row, so that the entry of one row cannot answer for the next.
        TemporaryFolder folder;
        if (row.entry)
            folder.write("autostart/com.corvane.app.desktop", *row.entry);
        EXPECT_EQ(LoginItem(folder.path(), "/usr/bin/corvane").isEnabled(), row.isEnabled);
    }
}

TEST(LoginItemTest, SwitchingWritesAndRemovesTheEntry) {
    TemporaryFolder folder;
    const LoginItem item(folder / "config", "/usr/bin/corvane");
    EXPECT_EQ(item.entryPath(), folder / "config/autostart/com.corvane.app.desktop");

    // The autostart folder is made when missing; a hidden entry is replaced.
    EXPECT_EQ(item.setEnabled(true), std::nullopt);
    EXPECT_EQ(folder.read("config/autostart/com.corvane.app.desktop"),
              *LoginItem::entryText("/usr/bin/corvane"));
    EXPECT_TRUE(item.isEnabled());
    // Puts a hidden entry in place, as if something else had switched it off; switching on has to
    // overwrite it, not be content that a file exists.
    folder.write("config/autostart/com.corvane.app.desktop", "[Desktop Entry]\nHidden=true\n");
    EXPECT_EQ(item.setEnabled(true), std::nullopt);
    EXPECT_TRUE(item.isEnabled());
    // The full listing also shows that writing left no second file beside the entry.
    EXPECT_EQ(folder.names("config/autostart"), std::vector<std::string>{"com.corvane.app.desktop"});

    EXPECT_EQ(item.setEnabled(false), std::nullopt);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_TRUE(folder.names("config/autostart").empty());
    // Nothing to remove is no problem.
    EXPECT_EQ(item.setEnabled(false), std::nullopt);
}

TEST(LoginItemTest, AChangeThatCannotBeMadeSaysWhyAndLeavesTheEntry) {
    TemporaryFolder folder;
    // A file where the autostart folder should be.
    folder.write("config/autostart", "not a folder");
    const LoginItem blocked(folder / "config", "/usr/bin/corvane");
    // The folder cannot be made because a file has its name, so the write fails; the message names
    // the entry's path and then the cause.
    const std::optional<std::string> problem = blocked.setEnabled(true);
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->starts_with("Couldn't write " +
                                     (folder / "config/autostart/com.corvane.app.desktop").string() + ": "))
        << *problem;
    EXPECT_FALSE(blocked.isEnabled());
    EXPECT_EQ(folder.read("config/autostart"), "not a folder");

    // Without a configuration folder there is no entry path, and switching reports a problem both
    // ways, even off, unlike a known folder that merely has no entry.
    const LoginItem homeless(std::nullopt, "/usr/bin/corvane");
    EXPECT_FALSE(homeless.entryPath());
    EXPECT_FALSE(homeless.isEnabled());
    EXPECT_TRUE(homeless.setEnabled(true));
    EXPECT_TRUE(homeless.setEnabled(false));

    const LoginItem nowhere(folder / "other", "");
    // The path is turned down before anything is written, so no entry appears in the folder.
    EXPECT_EQ(nowhere.setEnabled(true), "The program's location can't be written into an autostart entry.");
    EXPECT_TRUE(folder.names("other").empty());
}

TEST(LoginItemTest, TheProgramsEntryGoesIntoTheUsersConfigurationFolder) {
    AppFiles::Environment environment;
    environment.configHome = "/home/me/.settings";
    EXPECT_EQ(LoginItem::forThisProgram(environment).entryPath(),
              std::filesystem::path("/home/me/.settings/autostart/com.corvane.app.desktop"));
    // The configuration folder has to be unset for the fallback to show: .config inside the home
    // folder.
    environment.configHome.reset();
    environment.home = "/home/me";
    EXPECT_EQ(LoginItem::forThisProgram(environment).entryPath(),
              std::filesystem::path("/home/me/.config/autostart/com.corvane.app.desktop"));
    // Never in a temporary folder, where the desktop would not look.
    EXPECT_FALSE(LoginItem::forThisProgram(AppFiles::Environment{}).entryPath());
}

} // namespace
} // namespace corvane
