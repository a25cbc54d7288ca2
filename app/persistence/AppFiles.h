#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Where the program keeps its own files, each in a folder named "Corvane" inside
// one of the user's XDG base folders. Holds no state.
class AppFiles {
public:
    AppFiles() = delete;

    enum class Folder {
        caches,             // $XDG_CACHE_HOME, else ~/.cache
        applicationSupport, // $XDG_DATA_HOME, else ~/.local/share
        configuration,      // $XDG_CONFIG_HOME, else ~/.config
    };

    static constexpr std::string_view folderName = "Corvane";
    static constexpr std::string_view tickerCacheFile = "ticker.json";             // in caches
    static constexpr std::string_view usageFile = "usage.json";                    // in applicationSupport
    static constexpr std::string_view instrumentsFile = "upstox-instruments.json"; // in caches
    static constexpr std::string_view settingsFile = "settings.json";              // in configuration
    // Held by the running copy: in the runtime folder, else in caches.
    static constexpr std::string_view lockFile = "com.corvane.app.lock";

    // What the folders are derived from: the XDG variables and the home folder.
    struct Environment {
        std::optional<std::string> cacheHome{};  // XDG_CACHE_HOME
        std::optional<std::string> dataHome{};   // XDG_DATA_HOME
        std::optional<std::string> configHome{}; // XDG_CONFIG_HOME
        std::optional<std::string> home{};       // HOME, else the user's entry in the password database
        std::optional<std::string> runtimeDir{}; // XDG_RUNTIME_DIR

        // This process's.
        static Environment current();
    };

    // The application's folder inside the base folder of `kind`; not created. A
    // base folder variable that is unset, empty or not absolute is ignored (the
    // XDG rule), leaving the default under the home folder. Without a usable home
    // folder either, the answer lies in a private folder (mode 0700, a fresh name
    // made once per process) in the temporary folder, never at a name others
    // could take first.
    static std::filesystem::path directory(Folder kind);
    static std::filesystem::path directory(Folder kind, const Environment& environment);

    // The user's base folder of `kind` itself ($XDG_CONFIG_HOME, else
    // ~/.config, ...), where files shared with other programs go; none when
    // neither the variable nor the home folder is usable.
    static std::optional<std::filesystem::path> baseDirectory(Folder kind, const Environment& environment);

    // The user's runtime folder ($XDG_RUNTIME_DIR) itself, where files that
    // last as long as the login go, when it is usable: the variable set and
    // absolute, naming a folder of this user's that nobody else may enter.
    // None otherwise; it has no default. Reads the folder's status.
    static std::optional<std::filesystem::path> runtimeDirectory(const Environment& environment);
};

} // namespace corvane
