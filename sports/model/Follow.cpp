/*
 * Decides which events and tables the user's follows let through, and stores those follows as
 * JSON. `covers` asks only whether a sport is followed at all, while `includes` also compares tags
 * through `matches`. In both, an empty list means no filtering, so removing the last follow shows
 * everything rather than nothing.
 */
#include "sports/model/Follow.h"

#include "engine/base/HashCombine.h"
#include "engine/base/UnicodeText.h"

#include <algorithm>

namespace corvane {

Follow::Follow(std::string id, Sport sport, Kind kind, std::string name, bool isFavourite,
               std::vector<std::string> codes)
    : id(std::move(id))
    , sport(sport)
    , kind(kind)
    , name(std::move(name))
    , isFavourite(isFavourite)
    , codes(std::move(codes)) {
    // `this->` is needed because the parameter of the same name hides the member and has already
    // been moved from. Upper-casing matters because `matches` compares exactly: "ind" would miss
    // the tag "IND".
    for (auto& code : this->codes)
        code = UnicodeText::uppercased(code);
}

Follow Follow::all(Sport sport) {
    // Built field by field: the whole-sport follow has no codes to upper-case.
    Follow follow;
    follow.id = "all." + std::string(rawValue(sport));
    follow.sport = sport;
    follow.kind = Kind::all;
    follow.name = "All " + std::string(displayName(sport));
    follow.isFavourite = false;
    return follow;
}

bool Follow::matches(const std::set<std::string>& tags) const {
    if (kind == Kind::all)
        return true;
    // One shared code is enough: codes "IND" and "MI" match the tags "IND" and "AUS". A follow
    // with no codes that is not for a whole sport matches nothing.
    return std::any_of(codes.begin(), codes.end(),
                       [&tags](const std::string& code) { return tags.contains(code); });
}

bool Follow::covers(Sport sport, const std::vector<Follow>& follows) {
    if (follows.empty())
        return true;
    return std::any_of(follows.begin(), follows.end(), [sport](const Follow& f) { return f.sport == sport; });
}

bool Follow::includes(Sport sport, const std::set<std::string>& tags, const std::vector<Follow>& follows) {
    if (follows.empty())
        return true;
    for (const auto& follow : follows) {
        if (follow.sport != sport)
            continue;
        // A driver or team appears in every running order and championship table,
        // so following anything in F1 shows all of it.
        if (!picksNarrow(sport) || follow.matches(tags))
            return true;
    }
    // Nothing of this sport is followed, or nothing followed matches.
    return false;
}

// Fills a default follow instead of calling the constructor with arguments, which would upper-case
// the codes and could make a stored follow differ from what was saved.
Follow Follow::fromJson(const JsonValue& value) {
    Follow follow;
    follow.id = value.get<std::string>("id");
    follow.sport = value.get<Sport>("sport");
    follow.kind = value.get<Kind>("kind");
    follow.name = value.get<std::string>("name");
    follow.isFavourite = value.get<bool>("isFavourite");
    follow.codes = value.get<std::vector<std::string>>("codes");
    return follow;
}

Json Follow::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["sport"] = corvane::toJson(sport);
    object["kind"] = corvane::toJson(kind);
    object["name"] = name;
    object["isFavourite"] = isFavourite;
    object["codes"] = corvane::toJson(codes);
    return object;
}

} // namespace corvane

// Covers the same fields as equality, so equal follows hash alike. A field added to the struct can
// be left out here without breaking that, but one excluded from equality must not be hashed.
size_t std::hash<corvane::Follow>::operator()(const corvane::Follow& follow) const noexcept {
    size_t seed = 0;
    corvane::hashCombineValue(seed, follow.id);
    corvane::hashCombineValue(seed, follow.sport);
    corvane::hashCombineValue(seed, follow.kind);
    corvane::hashCombineValue(seed, follow.name);
    corvane::hashCombineValue(seed, follow.isFavourite);
    corvane::hashCombineValue(seed, follow.codes);
    return seed;
}
