/*
 * Switches starting at login on and off by writing or deleting one desktop entry file, and reads
 * that file back to tell the state. entryPath() gives the location for both directions, and
 * entryText() builds the contents with the executable's path as the Exec argument. The state is
 * not cached, so a change made to the file by the desktop shows at the next isEnabled(). System
 * errors met by setEnabled() come back as a sentence for the user.
 */
#include "app/settings/LoginItem.h"

#include "engine/base/AtomicFile.h"
#include "engine/base/TrimBlanks.h"

#include <system_error>
#include <utility>

namespace corvane {

namespace {

// Characters that make the shell-like Exec syntax split or expand an argument
// unless it is quoted.
constexpr std::string_view reservedInExec = " \t\n\"'\\><~|&;$*?#()`";

// `path` as one argument of an Exec line: quoted when it holds a reserved
// character (with ", `, $ and \ escaped inside the quotes), then written with
// the escapes of a desktop entry's string values (a backslash doubled, a
// percent sign, which would start a field code, doubled).
std::string execArgument(const std::string& path) {
    // Two layers whose order matters: the quoting comes first, then the string escaping runs over
    // its result, added backslashes included, as a reader undoes them the other way round.
    // /opt/a$b becomes "/opt/a\$b" and then "/opt/a\\$b", while /opt/app passes through unchanged.
    std::string argument;
    if (path.find_first_of(reservedInExec) == std::string::npos) {
        argument = path;
    } else {
        argument = "\"";
        for (const char c : path) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                argument += '\\';
            argument += c;
        }
        argument += '"';
    }
    std::string escaped;
    // A percent sign is not among the reserved characters, so it is doubled here whether or not
    // the argument was quoted: /opt/50% becomes /opt/50%%.
    for (const char c : argument) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '%')
            escaped += "%%";
        else
            escaped += c;
    }
    return escaped;
}

bool hasControlCharacter(const std::string& text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and a path with
    // accented letters would count as having control characters.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

// Whether the [Desktop Entry] group of `text` says Hidden=true.
bool isHidden(std::string_view text) {
    bool inEntryGroup = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trimmedBlanks(text.substr(0, end));
        // A last line without a newline leaves end at npos; the text is then emptied, which ends
        // the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Each group header turns the flag on or off, so a Hidden key of another group is ignored.
        // The group's first Hidden key decides: "Hidden = true" hides the entry, any value but the
        // exact word true does not.
        if (line.starts_with('['))
            inEntryGroup = line == "[Desktop Entry]";
        else if (const size_t equals = line.find('='); inEntryGroup && equals != std::string_view::npos &&
                                                       trimmedBlanks(line.substr(0, equals)) == "Hidden")
            return trimmedBlanks(line.substr(equals + 1)) == "true";
    }
    return false;
}

std::string problem(std::string_view doing, const std::filesystem::path& path, const std::error_code& error) {
    return "Couldn't " + std::string(doing) + " " + path.string() + ": " + error.message() + ".";
}

} // namespace

LoginItem::LoginItem(std::optional<std::filesystem::path> configurationFolder,
                     std::filesystem::path executable)
    : m_configurationFolder(std::move(configurationFolder))
    , m_executable(std::move(executable)) {}

LoginItem LoginItem::forThisProgram(const AppFiles::Environment& environment) {
    std::error_code error;
    // On Linux this link names the running binary. If it can't be read, an empty path is kept,
    // which entryText() refuses: switching on then fails, while switching off still works.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return LoginItem(AppFiles::baseDirectory(AppFiles::Folder::configuration, environment),
                     error ? std::filesystem::path() : std::move(executable));
}

std::optional<std::filesystem::path> LoginItem::entryPath() const {
    if (!m_configurationFolder)
        return std::nullopt;
    return *m_configurationFolder / folderName / entryName;
}

bool LoginItem::isEnabled() const {
    const std::optional<std::filesystem::path> path = entryPath();
    if (!path)
        return false;
    const std::optional<std::string> text = AtomicFile::read(*path);
    return text && !isHidden(*text);
}

std::optional<std::string> LoginItem::setEnabled(bool on) const {
    const std::optional<std::filesystem::path> path = entryPath();
    if (!path)
        return "There is no configuration folder to keep the autostart entry in.";
    std::error_code error;
    if (!on) {
        // With an error code, a missing file is reported as nothing removed and no error, so
        // switching off twice succeeds.
        std::filesystem::remove(*path, error);
        return error ? std::optional(problem("remove", *path, error)) : std::nullopt;
    }
    // Built before the folder is created, so a path that no entry can hold leaves the disk
    // untouched.
    const std::optional<std::string> text = entryText(m_executable);
    if (!text)
        return "The program's location can't be written into an autostart entry.";
    std::filesystem::create_directories(path->parent_path(), error);
    if (error)
        return problem("write", *path, error);
    // A system error from the write becomes the same kind of sentence as the failures above; other
    // exceptions pass through to the caller.
    try {
        AtomicFile::write(*path, *text);
    } catch (const std::system_error& failure) {
        return problem("write", *path, failure.code());
    }
    return std::nullopt;
}

std::optional<std::string> LoginItem::entryText(const std::filesystem::path& executable) {
    const std::string path = executable.string();
    // A newline in the path would otherwise end the Exec line early and leave the rest to be read
    // as further lines of the entry.
    if (path.empty() || hasControlCharacter(path))
        return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Lumaro\n"
           "Comment=Live scores, tables and share prices in a strip at the top of the screen\n"
           "Exec=" +
           execArgument(path) +
           "\n"
           "Terminal=false\n"
           "StartupNotify=false\n";
}

} // namespace corvane
