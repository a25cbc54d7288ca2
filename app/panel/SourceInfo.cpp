/*
 * Turns a source id into the name to display: an exact, case-sensitive match in a small table
 * wins, and other ids are capitalised.
 */
#include "app/panel/SourceInfo.h"

#include "engine/base/UnicodeText.h"

#include <array>
#include <string_view>
#include <utility>

namespace corvane {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> knownNames{{
    {"openf1", "OpenF1"},
    {"jolpica", "Jolpica"},
    {"apify", "Scores feed"},
    {"upstox", "Upstox"},
    {"demo", "Demo scores"},
    {"demo-markets", "Demo prices"},
}};

} // namespace

std::string SourceInfo::nameFor(const SourceID& id) {
    for (const auto& [known, name] : knownNames)
        if (id.rawValue == known)
            return std::string(name);
    // An id missing from the table still gets a name, so a new source needs no entry here.
    return UnicodeText::capitalized(id.rawValue);
}

} // namespace corvane
