#pragma once

#include "engine/base/Json.h"
#include "engine/base/ObserverList.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane {

// The user's settings as typed values in one JSON file, the program's stand-in
// for the platform's defaults store. Each key holds a string, a number, a
// boolean, a list of strings, a map from string to number, or opaque data (an
// object {"data": "<base64>"} in the file). Members of any other shape are kept
// and written back as they are, but no typed read accepts them.
//
// Every change goes to the file at once, atomically (a complete new file renamed
// over the old one). Observers of a key hear of every set() and remove() of it,
// also when the value stays the same, and of every outside change of the file
// that reloadFromDisk() finds. A file that cannot be read as a JSON object is
// moved aside under a new name (one error line on Log.app) and the store starts
// empty, so nothing the user had is lost and the program runs on defaults.
//
// Safe from any thread; file I/O blocks the caller. Observers run on the thread
// that made the change, after the file was written, outside the store's lock.
class DefaultsStore {
public:
    // Opaque bytes.
    struct Data {
        std::string bytes;
        bool operator==(const Data&) const = default;
    };
    using Value = std::variant<std::string, double, bool, std::vector<std::string>,
                               std::map<std::string, double>, Data>;

    // Appended to the file's name when a damaged file is moved aside; a number
    // follows when that name is taken ("settings.json.damaged-2").
    static constexpr std::string_view damagedSuffix = ".damaged";

    // Reads the file when it exists; notifies nobody. Never fails: a damaged file
    // is moved aside and the store starts empty.
    explicit DefaultsStore(std::filesystem::path file);
    DefaultsStore(const DefaultsStore&) = delete;
    DefaultsStore& operator=(const DefaultsStore&) = delete;

    const std::filesystem::path& file() const { return m_file; }

    // The value under `key` when it has the asked type, else absent. A whole
    // number reads as a number; no type turns into another.
    std::optional<std::string> string(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<std::vector<std::string>> stringList(std::string_view key) const;
    std::optional<std::map<std::string, double>> numberMap(std::string_view key) const;
    std::optional<Data> data(std::string_view key) const;
    bool contains(std::string_view key) const;

    // Stores `value` under `key`, rewrites the file and tells the key's observers.
    // Throws std::invalid_argument, changing nothing, when the value cannot be
    // written: a number that is not finite, or a text that is not UTF-8. When the
    // file cannot be written the value is kept for this run and one error line is
    // logged.
    void set(std::string_view key, Value value);

    // Removes `key` (when present), rewrites the file and tells the key's observers.
    void remove(std::string_view key);

    // Re-reads the file after it changed outside the store and tells the observers
    // of every key whose value is not what it was. A file that is missing now
    // empties the store; a damaged one is moved aside first. Finding the store's
    // own writes changes nothing and tells no one.
    void reloadFromDisk();

    // Calls `onChange` with the key for every change of one of `keys` (see above)
    // until the subscription ends.
    [[nodiscard]] Subscription observe(std::vector<std::string> keys,
                                       std::function<void(const std::string&)> onChange);

private:
    // The file's members, or an empty object for a missing or damaged file.
    Json readFile() const;
    void writeFile(const Json& values) const;
    std::optional<Json> member(std::string_view key) const;

    std::filesystem::path m_file;
    mutable std::mutex m_mutex; // guards m_values and orders the writes of the file
    Json m_values;              // an object, in file order
    ObserverList<std::string> m_observers;
};

} // namespace corvane
