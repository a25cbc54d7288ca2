/*
 * Keeps settings as one JSON object in memory and mirrors it to a file. A typed read copies the
 * member out through member() and then checks its shape; set() turns the value into JSON, and it
 * and remove() change the object and write the file under one lock. Observers are told after that
 * lock is released, so they may call back into the store. Loading, at construction and in
 * reloadFromDisk(), goes through readFile(), which logs a damaged file, tries to move it aside and
 * answers with an empty object.
 */
#include "platform/defaults/DefaultsStore.h"

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace corvane {

namespace {

constexpr std::string_view dataKey = "data";
constexpr std::string_view base64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Names tried for a damaged file before giving up.
constexpr int maximumAsideNames = 100;

// Packs three bytes into 24 bits and reads them out as four 6-bit indexes. A short last group is
// filled with zero bits, and places beyond its byte count become '='. For "M", count is 1 and
// chunk is 0x4D0000: the indexes 19 and 16 give "TQ", then two '=' follow.
std::string base64Encoded(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - i);
        uint32_t chunk = 0;
        for (size_t j = 0; j < 3; ++j)
            chunk = chunk << 8 | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        for (size_t j = 0; j < 4; ++j)
            out += j <= count ? base64Alphabet[chunk >> (18 - 6 * j) & 0x3F] : '=';
    }
    return out;
}

// Strict: the standard alphabet, padded to a multiple of four; anything else is absent.
std::optional<std::string> base64Decoded(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    // At most two closing '=' count as padding. One anywhere else reaches the alphabet search, is
    // not found there and makes the whole text absent.
    size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t chunk = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t sextet = 0;
        // Padding adds zero bits so that the last group still fills 24. "TQ==" gives 0x4D0000 and
        // three bytes; the resize at the end drops the two that stand for padding and leaves "M".
        // An empty text decodes to an empty string, not to absent.
        if (i >= text.size() - padding) {
            sextet = 0;
        } else {
            const auto found = base64Alphabet.find(text[i]);
            if (found == std::string_view::npos)
                return std::nullopt;
            sextet = static_cast<uint32_t>(found);
        }
        chunk = chunk << 6 | sextet;
        if (i % 4 == 3) {
            out += static_cast<char>(chunk >> 16 & 0xFF);
            out += static_cast<char>(chunk >> 8 & 0xFF);
            out += static_cast<char>(chunk & 0xFF);
            chunk = 0;
        }
    }
    out.resize(out.size() - padding);
    return out;
}

// An empty object passes, so an empty map survives being stored and read back.
bool isNumberMap(const Json& json) {
    if (!json.is_object())
        return false;
    for (const auto& member : json)
        if (!member.is_number())
            return false;
    return true;
}

// Exactly one member, and a text: a number map that happens to have the key "data" holds a number
// there and is not mistaken for opaque bytes.
bool isData(const Json& json) {
    return json.is_object() && json.size() == 1 && json.contains(dataKey) &&
           json[std::string(dataKey)].is_string();
}

Json encoded(const DefaultsStore::Value& value) {
    // JSON has no form for NaN or infinity. Throwing while the value is still being built means
    // set() has not touched m_values yet.
    auto finite = [](double number) {
        if (!std::isfinite(number))
            throw std::invalid_argument("a number that is not finite cannot be stored");
        return number;
    };
    Json json = std::visit(
        [&](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) {
                return finite(v);
            } else if constexpr (std::is_same_v<T, std::map<std::string, double>>) {
                Json object = Json::object();
                for (const auto& [key, number] : v)
                    object[key] = finite(number);
                return object;
            } else if constexpr (std::is_same_v<T, DefaultsStore::Data>) {
                Json object = Json::object();
                object[std::string(dataKey)] = base64Encoded(v.bytes);
                return object;
            } else {
                return v;
            }
        },
        value);
    // Writing is where invalid UTF-8 would surface; find it before anything changes.
    try {
        (void)json.dump();
    } catch (const Json::exception& error) {
        throw std::invalid_argument(std::string("a text that is not UTF-8 cannot be stored: ") +
                                    error.what());
    }
    return json;
}

// Renames `file` to the first free name of "<file>.damaged", "<file>.damaged-2", …
// Never replaces an existing file.
std::filesystem::path keepAside(const std::filesystem::path& file) {
    // The first name has no number and the second ends in "-2". Only a taken name moves on to the
    // next attempt; other failures leave as exceptions, which readFile() logs.
    for (int attempt = 1; attempt <= maximumAsideNames; ++attempt) {
        std::filesystem::path aside = file;
        aside += std::string(DefaultsStore::damagedSuffix);
        if (attempt > 1)
            aside += "-" + formatInteger(attempt);
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        // These two codes mean that the kernel or the file system lacks the no-replace flag, so
        // the code goes on to the hard link below; other errors are final.
        if (errno != EINVAL && errno != ENOSYS)
            throw std::system_error(errno, std::generic_category(), "cannot rename " + file.string());
        // A file system without no-replace renames: a hard link refuses to replace too.
        if (::link(file.c_str(), aside.c_str()) == 0) {
            ::unlink(file.c_str());
            return aside;
        }
        if (errno == EEXIST)
            continue;
        throw std::system_error(errno, std::generic_category(), "cannot rename " + file.string());
    }
    throw std::runtime_error("no free name beside " + file.string());
}

} // namespace

// readFile() uses m_file, so m_file must stay declared before m_values: members are initialised in
// the order of their declaration, not of this list.
DefaultsStore::DefaultsStore(std::filesystem::path file)
    : m_file(std::move(file))
    , m_values(readFile()) {}

Json DefaultsStore::readFile() const {
    const auto bytes = AtomicFile::read(m_file);
    std::string_view problem;
    if (bytes) {
        try {
            Json json = parseJson(*bytes);
            if (json.is_object())
                return json;
            problem = "not a JSON object";
        } catch (const DecodeError&) {
            problem = "not valid JSON";
        }
    } else {
        // No bytes can mean a missing file or an unreadable one, and only the second is a problem.
        // symlink_status() does not follow links, so a link whose target is gone counts as present
        // and is moved aside.
        std::error_code error;
        const auto status = std::filesystem::symlink_status(m_file, error);
        if (error || !std::filesystem::exists(status))
            return Json::object();
        problem = "not a readable file";
    }
    // A failure to move the file is logged, not passed on, because the constructor and
    // reloadFromDisk() rely on getting an object back.
    try {
        const auto aside = keepAside(m_file);
        Log::app().error("Couldn't read the settings (" + std::string(problem) + "); kept the file as " +
                         aside.filename().string() + " and went on with the defaults");
    } catch (const std::exception& error) {
        Log::app().error("Couldn't read the settings (" + std::string(problem) +
                         ") and couldn't keep the file aside: " + error.what() +
                         "; went on with the defaults");
    }
    return Json::object();
}

// Called with m_mutex held. Failures end here in a log line, so the caller keeps its change in
// memory and still tells the observers.
void DefaultsStore::writeFile(const Json& values) const {
    try {
        // A bare file name has an empty parent path, and then there is no folder to create.
        const auto folder = m_file.parent_path();
        if (!folder.empty())
            std::filesystem::create_directories(folder);
        AtomicFile::write(m_file, values.dump(2) + "\n");
    } catch (const std::exception& error) {
        Log::app().error(std::string("Couldn't save the settings: ") + error.what());
    }
}

// Returns a copy, so the typed reads can inspect and convert it after the lock is gone, whatever
// other threads store meanwhile.
std::optional<Json> DefaultsStore::member(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return *it;
}

std::optional<std::string> DefaultsStore::string(std::string_view key) const {
    const auto json = member(key);
    if (!json || !json->is_string())
        return std::nullopt;
    return json->get<std::string>();
}

std::optional<double> DefaultsStore::number(std::string_view key) const {
    const auto json = member(key);
    if (!json || !json->is_number())
        return std::nullopt;
    return json->get<double>();
}

std::optional<bool> DefaultsStore::boolean(std::string_view key) const {
    const auto json = member(key);
    if (!json || !json->is_boolean())
        return std::nullopt;
    return json->get<bool>();
}

// One element that is not a text makes the whole list absent; nothing is skipped. An empty array
// is a present, empty list.
std::optional<std::vector<std::string>> DefaultsStore::stringList(std::string_view key) const {
    const auto json = member(key);
    if (!json || !json->is_array())
        return std::nullopt;
    std::vector<std::string> out;
    for (const auto& element : *json) {
        if (!element.is_string())
            return std::nullopt;
        out.push_back(element.get<std::string>());
    }
    return out;
}

std::optional<std::map<std::string, double>> DefaultsStore::numberMap(std::string_view key) const {
    const auto json = member(key);
    if (!json || !isNumberMap(*json))
        return std::nullopt;
    std::map<std::string, double> out;
    for (auto it = json->begin(); it != json->end(); ++it)
        out.insert_or_assign(it.key(), it.value().get<double>());
    return out;
}

// Absent for a wrong shape and also for a right shape whose text is not valid base64.
std::optional<DefaultsStore::Data> DefaultsStore::data(std::string_view key) const {
    const auto json = member(key);
    if (!json || !isData(*json))
        return std::nullopt;
    auto bytes = base64Decoded((*json)[std::string(dataKey)].get<std::string>());
    if (!bytes)
        return std::nullopt;
    return Data{std::move(*bytes)};
}

// Looks at presence alone: true also for a null or for a shape that each typed read refuses.
bool DefaultsStore::contains(std::string_view key) const {
    return member(key).has_value();
}

void DefaultsStore::set(std::string_view key, Value value) {
    // Encoding comes first because it may throw; after it, the old value is still in memory and in
    // the file.
    Json json = encoded(value);
    {
        // The write happens under the same lock as the change. Otherwise two threads could write
        // in the opposite order and leave the older state in the file.
        std::lock_guard lock(m_mutex);
        m_values[std::string(key)] = std::move(json);
        writeFile(m_values);
    }
    m_observers.notify(std::string(key));
}

void DefaultsStore::remove(std::string_view key) {
    {
        std::lock_guard lock(m_mutex);
        // An absent key causes no write, but its observers are still told below.
        if (m_values.erase(std::string(key)) > 0)
            writeFile(m_values);
    }
    m_observers.notify(std::string(key));
}

void DefaultsStore::reloadFromDisk() {
    std::vector<std::string> changed;
    {
        std::lock_guard lock(m_mutex);
        Json fresh = readFile();
        // Two passes find the differences: this one the new and altered keys, the next one the
        // vanished keys. From {a:1, b:2} to {b:3, c:4}, the first collects b and c, the second a.
        for (auto it = fresh.begin(); it != fresh.end(); ++it) {
            const auto old = m_values.find(it.key());
            if (old == m_values.end() || *old != it.value())
                changed.push_back(it.key());
        }
        for (auto it = m_values.begin(); it != m_values.end(); ++it)
            if (!fresh.contains(it.key()))
                changed.push_back(it.key());
        m_values = std::move(fresh);
    }
    // The whole new object is in place before the first call, so an observer of one key already
    // sees the new values of the others.
    for (const auto& key : changed)
        m_observers.notify(key);
}

Subscription DefaultsStore::observe(std::vector<std::string> keys,
                                    std::function<void(const std::string&)> onChange) {
    // The list passes each changed key to every observer, and this wrapper filters. A key named
    // twice in `keys` still gives one call per change.
    return m_observers.add([keys = std::move(keys), onChange = std::move(onChange)](const std::string& key) {
        if (std::ranges::find(keys, key) != keys.end())
            onChange(key);
    });
}

} // namespace corvane
