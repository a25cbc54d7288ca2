/*
 * Builds search entries with upper-cased codes and turns a chosen one into a follow, carrying its
 * id, sport, kind, name and codes across.
 */
#include "sports/providers/EntityResult.h"

#include "engine/base/HashCombine.h"
#include "engine/base/UnicodeText.h"

namespace corvane {

EntityResult::EntityResult(std::string id, Sport sport, Follow::Kind kind, std::string name,
                           std::optional<std::string> detail, std::vector<std::string> codes)
    : id(std::move(id))
    , sport(sport)
    , kind(kind)
    , name(std::move(name))
    , detail(std::move(detail))
    , codes(std::move(codes)) {
    // `this->` is essential: the plain name means the constructor parameter, already moved from.
    // Codes assigned to the field later bypass this step.
    for (auto& code : this->codes)
        code = UnicodeText::uppercased(code);
}

EntityResult EntityResult::all(Sport sport) {
    // Id and name are taken from the follow itself, so choosing this entry yields the same id as
    // Follow::all.
    const Follow whole = Follow::all(sport);
    return EntityResult(whole.id, sport, Follow::Kind::all, whole.name, std::nullopt, {});
}

Follow EntityResult::follow() const {
    return Follow(id, sport, kind, name, false, codes);
}

} // namespace corvane

// Includes `detail`, which equality also compares, although follow() drops it.
size_t std::hash<corvane::EntityResult>::operator()(const corvane::EntityResult& entity) const noexcept {
    size_t seed = 0;
    corvane::hashCombineValue(seed, entity.id);
    corvane::hashCombineValue(seed, entity.sport);
    corvane::hashCombineValue(seed, entity.kind);
    corvane::hashCombineValue(seed, entity.name);
    corvane::hashCombineValue(seed, entity.detail);
    corvane::hashCombineValue(seed, entity.codes);
    return seed;
}
