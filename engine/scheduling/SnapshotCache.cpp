#include "engine/scheduling/SnapshotCache.h"

#include "engine/base/AtomicFile.h"

#include <cmath>
#include <stdexcept>

namespace corvane {

namespace {

// JSON has no NaN or infinity; the writer would put null in their place and the
// saved file would never load again. Refuse instead, before anything is written.
void requireFiniteNumbers(const Json& json) {
    if (json.is_number_float() && !std::isfinite(json.get<double>()))
        throw std::invalid_argument("cannot encode a number that is not finite");
    if (json.is_structured())
        for (const auto& element : json)
            requireFiniteNumbers(element);
}

} // namespace

SnapshotCache::Saved SnapshotCache::Saved::fromJson(const JsonValue& value) {
    Saved saved;
    saved.items = value.get<std::vector<TickerItem>>("items");
    saved.savedAt = Instant(value.get<double>("savedAt"));
    return saved;
}

Json SnapshotCache::Saved::toJson() const {
    Json object = Json::object();
    object["items"] = corvane::toJson(items);
    object["savedAt"] = savedAt.secondsSinceReferenceDate();
    return object;
}

std::optional<SnapshotCache::Saved> SnapshotCache::load() const {
    const auto bytes = AtomicFile::read(m_url);
    if (!bytes)
        return std::nullopt;
    try {
        return decodeJson<Saved>(*bytes);
    } catch (const DecodeError&) {
        return std::nullopt;
    } catch (const std::exception&) {
        // Anything else a damaged file could provoke still means "no cache".
        return std::nullopt;
    }
}

void SnapshotCache::save(const std::vector<TickerItem>& items, Instant at) const {
    const std::filesystem::path folder = m_url.parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder);
    const Json json = toJson(Saved{items, at});
    requireFiniteNumbers(json);
    AtomicFile::write(m_url, json.dump());
}

} // namespace corvane
