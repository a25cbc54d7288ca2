/*
 * Claims the single running copy in two stages. An answer from the bus, either way, settles the
 * matter and the lock file is never touched; only silence leads on to the file. The guard returned
 * carries both the verdict and any lock taken, so the caller has to keep it for as long as the
 * claim should last.
 */
#include "app/app/InstanceGuard.h"

#include "engine/base/Log.h"

#include <system_error>
#include <utility>
#include <variant>

namespace corvane {

std::filesystem::path InstanceGuard::lockFilePath(const AppFiles::Environment& environment) {
    if (auto runtime = AppFiles::runtimeDirectory(environment))
        return *runtime / AppFiles::lockFile;
    return AppFiles::directory(AppFiles::Folder::caches, environment) / AppFiles::lockFile;
}

InstanceGuard InstanceGuard::claim(const RequestBusName& requestBusName,
                                   const AppFiles::Environment& environment) {
    InstanceGuard guard;
    switch (requestBusName()) {
    case BusAnswer::granted:
        return guard;
    case BusAnswer::ownedElsewhere:
        guard.noteAnotherCopy();
        return guard;
    case BusAnswer::noAnswer:
        break;
    }

    const std::filesystem::path file = lockFilePath(environment);
    // The cache folder may not exist yet on a first start; the runtime folder does.
    std::error_code ignored;
    // A failure here needs no handling: tryLock then cannot open the file and reports the reason
    // itself.
    std::filesystem::create_directories(file.parent_path(), ignored);
    LockFile::Attempt attempt = LockFile::tryLock(file);
    // The lock moves into the guard because one left in the local variant would be released on
    // return.
    if (auto* lock = std::get_if<LockFile>(&attempt))
        guard.m_lock.emplace(std::move(*lock));
    else if (std::holds_alternative<LockFile::HeldElsewhere>(attempt))
        guard.noteAnotherCopy();
    else
        Log::app().error("Could not tell whether another copy is running: " +
                         std::get<LockFile::Failure>(attempt).reason);
    return guard;
}

void InstanceGuard::noteAnotherCopy() {
    m_isAnotherCopyRunning = true;
    Log::app().info("Lumaro is already running");
}

} // namespace corvane
