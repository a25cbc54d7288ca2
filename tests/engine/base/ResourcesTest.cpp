/*
 * Checks where resource files are looked for, with the source tree as the last resort, and that a
 * lookup yields only regular files.
 */
#include "engine/base/Resources.h"

#include "BuildSettings.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(Resources, FallsBackToTheSourceTreeFromABuildTree) {
    const auto folders = Resources::searchFolders();
    // back() below needs at least one element, so an empty list has to end the test here.
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.back(), std::filesystem::path(build::sourceDir) / "resources");
    // Installed copies come first.
    for (size_t i = 0; i + 1 < folders.size(); ++i)
        EXPECT_EQ(folders[i].filename(), "corvane");

    const auto found = Resources::locate("Demo/quotes.json");
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(std::filesystem::is_regular_file(*found));
    EXPECT_EQ(found->filename(), "quotes.json");
}

TEST(Resources, MissingFilesAndFoldersAreAbsent) {
    EXPECT_EQ(Resources::locate("Demo/no-such-file.json"), std::nullopt);
    // This folder exists, since the test above finds a file in it, yet a directory does not count
    // as found.
    EXPECT_EQ(Resources::locate("Demo"), std::nullopt);
}

} // namespace
} // namespace corvane
