/*
 * Checks the outcomes of LockFile::tryLock, which come back as a variant: the lock itself, a
 * refusal because it is held elsewhere, or a failure with a reason. A lock lasts as long as its
 * LockFile object, so the tests keep it in an optional and reset that to let go at a chosen
 * moment.
 */
#include "app/app/LockFile.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <variant>

namespace corvane {
namespace {

// An attempt passed in as a temporary dies at the end of the full expression, so a lock taken only
// for a check is released at once.
bool isHeld(const LockFile::Attempt& attempt) {
    return std::holds_alternative<LockFile>(attempt);
}

bool isHeldElsewhere(const LockFile::Attempt& attempt) {
    return std::holds_alternative<LockFile::HeldElsewhere>(attempt);
}

TEST(LockFile, ASecondLockIsRefusedUntilTheHolderLetsGo) {
    testing::TemporaryFolder folder;
    const auto file = folder / "copy.lock";
    std::optional<LockFile::Attempt> first = LockFile::tryLock(file);
    ASSERT_TRUE(isHeld(*first));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode carries beside the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);

    // Each attempt is an open of its own, as another process's would be.
    EXPECT_TRUE(isHeldElsewhere(LockFile::tryLock(file)));
    // Moved, the lock stays held; the moved-from object lets go of nothing.
    std::optional<LockFile> moved(std::move(std::get<LockFile>(*first)));
    first.reset();
    EXPECT_TRUE(isHeldElsewhere(LockFile::tryLock(file)));

    moved.reset();
    EXPECT_TRUE(isHeld(LockFile::tryLock(file)));
    // A stale file left behind holds nothing.
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(LockFile, AProgramStartedWhileItIsHeldDoesNotKeepIt) {
    testing::TemporaryFolder folder;
    const auto file = folder / "copy.lock";
    std::optional<LockFile::Attempt> lock = LockFile::tryLock(file);
    ASSERT_TRUE(isHeld(*lock));
    testing::ChildProcess child("/bin/sleep", {"60"}, {});
    ASSERT_TRUE(child.isRunning());
    // The child is still asleep here, so a descriptor it had inherited would stay open past this
    // reset.
    lock.reset();
    EXPECT_TRUE(isHeld(LockFile::tryLock(file))) << "the child inherited the lock";
}

TEST(LockFile, AFileThatCannotBeOpenedIsAFailureNamingIt) {
    testing::TemporaryFolder folder;
    std::filesystem::create_directory(folder / "a folder");
    // The first path lacks its parent folder; the second is itself a folder.
    for (const auto& file : {folder / "missing" / "copy.lock", folder / "a folder"}) {
        SCOPED_TRACE(file.string());
        const LockFile::Attempt attempt = LockFile::tryLock(file);
        ASSERT_TRUE(std::holds_alternative<LockFile::Failure>(attempt));
        EXPECT_NE(std::get<LockFile::Failure>(attempt).reason.find(file.string()), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

} // namespace
} // namespace corvane
