#pragma once

#include "engine/base/HashCombine.h"
#include "engine/base/Identifier.h"

#include <optional>
#include <string>

namespace corvane {

// One detected change of one item. Compared over all five fields.
struct ItemChange {
    std::string itemID;
    ChangeKind kind;
    bool isMajor = false; // a big moment: it may pulse, promote the item and take over the row
    std::optional<std::string> title = std::nullopt;
    std::optional<std::string> summary = std::nullopt;

    bool operator==(const ItemChange&) const = default;
};

} // namespace corvane

template <>
struct std::hash<corvane::ItemChange> {
    size_t operator()(const corvane::ItemChange& c) const noexcept {
        size_t seed = 0;
        corvane::hashCombineValue(seed, c.itemID);
        corvane::hashCombineValue(seed, c.kind);
        corvane::hashCombineValue(seed, c.isMajor);
        corvane::hashCombineValue(seed, c.title);
        corvane::hashCombineValue(seed, c.summary);
        return seed;
    }
};
