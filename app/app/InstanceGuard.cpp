#include "app/app/InstanceGuard.h"

#include "engine/base/Log.h"

#include <system_error>
#include <type_traits>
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
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::visit(
        [&](auto&& attempt) {
            using Attempt = std::decay_t<decltype(attempt)>;
            if constexpr (std::is_same_v<Attempt, LockFile>) {
                guard.m_lock.emplace(std::move(attempt));
            } else if constexpr (std::is_same_v<Attempt, LockFile::HeldElsewhere>) {
                guard.noteAnotherCopy();
            } else {
                Log::app().error("Could not tell whether another copy is running: " + attempt.reason);
            }
        },
        LockFile::tryLock(file));
    return guard;
}

void InstanceGuard::noteAnotherCopy() {
    m_isAnotherCopyRunning = true;
    Log::app().info("Lumaro is already running");
}

} // namespace corvane
