#pragma once

#include "engine/base/Instant.h"
#include "engine/base/Json.h"
#include "engine/items/TickerItem.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace corvane {

// The file that keeps the last composed display list across launches, so the
// strip can show the last known items before the first fetch completes.
//
// The file is one compact JSON object {"items":[…],"savedAt":<seconds since
// 2001>}. Holds only the location: load and save do blocking file I/O, run them
// off the main thread. Saves are atomic, so a load overlapping a save, or two
// saves, always see one whole file.
class SnapshotCache {
public:
    // The file's content.
    struct Saved {
        std::vector<TickerItem> items; // in display order
        Instant savedAt;

        bool operator==(const Saved&) const = default;

        static Saved fromJson(const JsonValue& value);
        Json toJson() const;
    };

    explicit SnapshotCache(std::filesystem::path url)
        : m_url(std::move(url)) {}

    const std::filesystem::path& url() const { return m_url; }

    // The saved list; absent when the file is missing, unreadable, not JSON, or
    // lacks or mistypes "items" or "savedAt", or any item fails to read. Never
    // fails and logs nothing.
    std::optional<Saved> load() const;

    // Writes `items` with `savedAt` = `at`, creating missing folders. Throws
    // std::system_error (std::filesystem::filesystem_error for the folder) when the
    // folder cannot be made or the file cannot be written, and
    // std::invalid_argument when an instant is not finite (JSON cannot hold it);
    // the earlier file then stays as it was.
    void save(const std::vector<TickerItem>& items, Instant at) const;

private:
    std::filesystem::path m_url;
};

} // namespace corvane
