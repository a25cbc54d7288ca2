#include "app/persistence/AppFiles.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace corvane {

namespace {

std::optional<std::string> environmentVariable(const char* name) {
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

std::optional<std::string> passwordHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result ||
        !result->pw_dir)
        return std::nullopt;
    return std::string(result->pw_dir);
}

// Usable as a base folder: set, not empty and absolute.
std::optional<std::filesystem::path> absolute(const std::optional<std::string>& text) {
    if (!text || text->empty() || text->front() != '/')
        return std::nullopt;
    return std::filesystem::path(*text);
}

// Made once, with a name nobody could have taken before us; mkdtemp creates it 0700.
// When even that fails, a base nothing can be created under, so that every write
// fails (and is logged) instead of landing somewhere shared or in the working folder.
std::filesystem::path privateFallback() {
    static std::once_flag once;
    static std::filesystem::path folder = "/dev/null";
    std::call_once(once, [] {
        std::error_code error;
        auto temporary = std::filesystem::temp_directory_path(error);
        if (error)
            temporary = "/tmp";
        std::string pattern = (temporary / "corvane-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            folder = pattern;
    });
    return folder;
}

} // namespace

AppFiles::Environment AppFiles::Environment::current() {
    Environment environment;
    environment.cacheHome = environmentVariable("XDG_CACHE_HOME");
    environment.dataHome = environmentVariable("XDG_DATA_HOME");
    environment.configHome = environmentVariable("XDG_CONFIG_HOME");
    environment.home = environmentVariable("HOME");
    environment.runtimeDir = environmentVariable("XDG_RUNTIME_DIR");
    if (!absolute(environment.home))
        environment.home = passwordHome();
    return environment;
}

std::filesystem::path AppFiles::directory(Folder kind) {
    return directory(kind, Environment::current());
}

std::filesystem::path AppFiles::directory(Folder kind, const Environment& environment) {
    return baseDirectory(kind, environment).value_or(privateFallback()) / folderName;
}

std::optional<std::filesystem::path> AppFiles::baseDirectory(Folder kind, const Environment& environment) {
    std::optional<std::filesystem::path> base;
    std::string_view underHome;
    switch (kind) {
    case Folder::caches:
        base = absolute(environment.cacheHome);
        underHome = ".cache";
        break;
    case Folder::applicationSupport:
        base = absolute(environment.dataHome);
        underHome = ".local/share";
        break;
    case Folder::configuration:
        base = absolute(environment.configHome);
        underHome = ".config";
        break;
    }
    if (!base)
        if (auto home = absolute(environment.home))
            base = *home / underHome;
    return base;
}

std::optional<std::filesystem::path> AppFiles::runtimeDirectory(const Environment& environment) {
    const auto folder = absolute(environment.runtimeDir);
    if (!folder)
        return std::nullopt;
    // The XDG rule: the user's own, mode 0700. Anything laxer is no private folder.
    struct stat info {};
    if (::stat(folder->c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0)
        return std::nullopt;
    return folder;
}

} // namespace corvane
