/*
 * Checks how the application's folders are chosen from an environment passed in as plain data, so
 * the rules can be tried without changing the real variables. An absolute variable comes first,
 * then the home folder, then a private temporary folder shared by the whole process. The runtime
 * folder has no such fallback: unless the variable names a folder that passes the checks on
 * permissions and owner, the answer is empty. The last test reads the real environment.
 */
#include "app/persistence/AppFiles.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Folder = AppFiles::Folder;

TEST(AppFilesTest, FoldersFollowTheXdgVariablesThenTheHomeFolder) {
    struct Row {
        const char* name;
        AppFiles::Environment environment;
        Folder kind;
        std::string expected;
    };
    const AppFiles::Environment none;
    const Row rows[] = {
        {"caches from the variable",
         {.cacheHome = "/x/cache", .home = "/home/u"},
         Folder::caches,
         "/x/cache/Corvane"},
        {"data from the variable",
         {.dataHome = "/x/data", .home = "/home/u"},
         Folder::applicationSupport,
         "/x/data/Corvane"},
        {"configuration from the variable",
         {.configHome = "/x/config"},
         Folder::configuration,
         "/x/config/Corvane"},
        {"caches by default", {.home = "/home/u"}, Folder::caches, "/home/u/.cache/Corvane"},
        {"data by default", {.home = "/home/u"}, Folder::applicationSupport, "/home/u/.local/share/Corvane"},
        {"configuration by default", {.home = "/home/u"}, Folder::configuration, "/home/u/.config/Corvane"},
        {"an empty variable is unset",
         {.cacheHome = "", .home = "/home/u"},
         Folder::caches,
         "/home/u/.cache/Corvane"},
        {"a relative variable is ignored",
         {.dataHome = "data", .home = "/home/u"},
         Folder::applicationSupport,
         "/home/u/.local/share/Corvane"},
        {"another kind's variable is not used",
         {.cacheHome = "/x/cache", .home = "/home/u"},
         Folder::configuration,
         "/home/u/.config/Corvane"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AppFiles::directory(row.kind, row.environment), std::filesystem::path(row.expected));
    }
}

TEST(AppFilesTest, WithoutAnyUsableFolderFilesGoToOnePrivateFolderOfOurOwn) {
    // Both paths are relative, so neither counts, and this has to end in the same place as the
    // wholly empty environment below.
    const AppFiles::Environment nothing{.cacheHome = "relative", .home = "also/relative"};
    const auto caches = AppFiles::directory(Folder::caches, nothing);
    const auto data = AppFiles::directory(Folder::applicationSupport, AppFiles::Environment{});
    EXPECT_EQ(caches.filename(), "Corvane");
    // One fresh folder for the whole process, shared by every kind.
    EXPECT_EQ(caches, data);
    EXPECT_EQ(caches, AppFiles::directory(Folder::caches, nothing));

    const auto parent = caches.parent_path();
    // equivalent compares the folders themselves and not their spelling, so a temporary path that
    // goes through a symbolic link still matches.
    EXPECT_TRUE(std::filesystem::equivalent(parent.parent_path(), std::filesystem::temp_directory_path()));
    EXPECT_NE(parent.filename(), "Corvane"); // never a name others could take first
    struct stat info {};
    ASSERT_EQ(::stat(parent.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits that st_mode also carries; 0700 leaves the group and
    // others with no access at all.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
    // The application's folder itself is left for the writer to create.
    EXPECT_FALSE(std::filesystem::exists(caches));
    // remove deletes a folder only while it is empty and throws otherwise, so this relies on
    // nothing having been created inside it.
    std::filesystem::remove(parent);
}

TEST(AppFilesTest, TheRuntimeFolderCountsOnlyWhenItIsPrivateToTheUser) {
    testing::TemporaryFolder root;
    // Makes a folder with exactly the given mode. The mode is set in a second step because the
    // process's umask would filter the one used at creation.
    const auto folder = [&](const char* name, std::filesystem::perms mode) {
        const auto path = root / name;
        std::filesystem::create_directory(path);
        std::filesystem::permissions(path, mode);
        return path.string();
    };
    using std::filesystem::perms;
    struct Row {
        const char* name;
        std::optional<std::string> runtimeDir;
        bool usable;
    };
    std::vector<Row> rows{
        {"private", folder("private", perms::owner_all), true},
        {"unset", std::nullopt, false},
        {"empty", "", false},
        {"relative", "private", false},
        {"missing", (root / "missing").string(), false},
        {"a file", (root / "file").string(), false},
        {"others may enter", folder("open", perms::owner_all | perms::group_exec | perms::others_exec),
         false},
        {"the group may read", folder("group", perms::owner_all | perms::group_read), false},
    };
    // The table holds just the path, so the file may be made this late, but it must exist before
    // the loop or its row would repeat the missing case.
    root.write("file", "");
    // Only the superuser can give a folder away.
    if (::getuid() == 0) {
        const std::string given = folder("given", perms::owner_all);
        // The mode stays owner_all, so the owner is all that sets this folder apart from the
        // private row. Where chown is refused even to the superuser, the row is left out and the
        // test still passes.
        if (::chown(given.c_str(), 65534, 65534) == 0)
            rows.push_back({"another user's", given, false});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto runtime = AppFiles::runtimeDirectory({.home = "/home/u", .runtimeDir = row.runtimeDir});
        EXPECT_EQ(runtime.has_value(), row.usable);
        if (row.usable) {
            EXPECT_EQ(*runtime, std::filesystem::path(*row.runtimeDir));
        }
    }
}

TEST(AppFilesTest, TheProcessEnvironmentIsRead) {
    const auto environment = AppFiles::Environment::current();
    // The home folder comes from HOME or the password database.
    ASSERT_TRUE(environment.home);
    // Relative home folders are ignored when a directory is chosen, so the one found here has to
    // be absolute to be of use.
    EXPECT_EQ(environment.home->front(), '/');
    EXPECT_EQ(AppFiles::directory(Folder::caches).filename(), "Corvane");
}

} // namespace
} // namespace corvane
