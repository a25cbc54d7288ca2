#pragma once

#include "app/persistence/AppFiles.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Whether the program starts when the user logs in: an XDG autostart entry,
// <configuration folder>/autostart/com.corvane.app.desktop, that runs
// `executable`. It counts as on while the entry is a file that is not marked
// "Hidden=true" (the desktop's way of switching an entry off). Small blocking
// file work; main thread.
class LoginItem {
public:
    static constexpr std::string_view folderName = "autostart";
    static constexpr std::string_view entryName = "com.corvane.app.desktop";

    // `configurationFolder`: the user's base configuration folder
    // ($XDG_CONFIG_HOME); none when there is none, and then every change fails.
    LoginItem(std::optional<std::filesystem::path> configurationFolder, std::filesystem::path executable);

    // The login item of this process's executable in the configuration folder of `environment`.
    static LoginItem forThisProgram(const AppFiles::Environment& environment);

    // Where the entry lives; none without a configuration folder.
    std::optional<std::filesystem::path> entryPath() const;

    // Whether the entry is there and not switched off. Never fails: an
    // unreadable entry counts as off.
    bool isEnabled() const;

    // Writes the entry (atomically, creating the autostart folder) or removes it
    // (a missing entry is fine). None on success; otherwise a sentence naming
    // the entry and the system's reason, and the entry is as it was.
    std::optional<std::string> setEnabled(bool on) const;

    // The entry's text for `executable`, which goes into its Exec line as one
    // argument, quoted and escaped as desktop entries require; none for a path
    // no entry can hold (empty, or with a control character).
    static std::optional<std::string> entryText(const std::filesystem::path& executable);

private:
    std::optional<std::filesystem::path> m_configurationFolder;
    std::filesystem::path m_executable;
};

} // namespace corvane
