#pragma once

#include "engine/base/Identifier.h"

#include <optional>
#include <string>

namespace corvane {

// One configured data source as the panel and the settings show it. A plain
// value, compared over all fields.
struct SourceInfo {
    SourceID id;
    std::string name;                       // nameFor(id)
    std::optional<std::string> attribution; // the text of the source's credit, when it has one
    std::optional<SourceID> standbyFor;     // the source this one stands in for

    // The display name of a source: the known sources by name, any other id
    // capitalised word by word ("Scores feed" for "apify", "Foo bar" -> "Foo Bar").
    static std::string nameFor(const SourceID& id);

    bool operator==(const SourceInfo&) const = default;
};

} // namespace corvane
