/*
 * Converts a participant to and from JSON, hashes it and works out its flag. The flag is computed
 * from the country on each call and is not part of the JSON, so it cannot disagree with the stored
 * country.
 */
#include "sports/model/Participant.h"

#include "engine/base/HashCombine.h"
#include "sports/model/FlagEmoji.h"

namespace corvane {

std::optional<std::string> Participant::flag() const {
    if (!country)
        return std::nullopt;
    return FlagEmoji::flag(*country);
}

Participant Participant::fromJson(const JsonValue& value) {
    return Participant{
        .id = value.get<std::string>("id"),
        .name = value.get<std::string>("name"),
        .code = value.get<std::string>("code"),
        .country = value.getOptional<std::string>("country"),
    };
}

Json Participant::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["name"] = name;
    object["code"] = code;
    putOptional(object, "country", country);
    return object;
}

} // namespace corvane

// Two participants with the same id but different names are unequal, so the hash takes in every
// field and not just the id.
size_t std::hash<corvane::Participant>::operator()(const corvane::Participant& participant) const noexcept {
    size_t seed = 0;
    corvane::hashCombineValue(seed, participant.id);
    corvane::hashCombineValue(seed, participant.name);
    corvane::hashCombineValue(seed, participant.code);
    corvane::hashCombineValue(seed, participant.country);
    return seed;
}
