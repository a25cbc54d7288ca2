#pragma once

#include "engine/base/RawValueEnum.h"
#include "engine/items/Activity.h"

#include <array>
#include <set>

namespace corvane {

// What a fetch of a source returns; each kind has its own cadence.
enum class FetchKind {
    live,      // items under way, and those just interrupted or finished
    upcoming,  // coming, scheduled items (fixtures, sessions)
    reference, // reference data with no state in time (tables)
};

template <>
struct EnumRawValues<FetchKind> {
    static constexpr std::array values{
        std::pair{FetchKind::live, std::string_view("live")},
        std::pair{FetchKind::upcoming, std::string_view("upcoming")},
        std::pair{FetchKind::reference, std::string_view("reference")},
    };
};

// Every kind, in the order the planner examines them.
inline constexpr std::array<FetchKind, 3> allFetchKinds{FetchKind::live, FetchKind::upcoming,
                                                        FetchKind::reference};

// The natural kind of an item: live, interrupted and finished items are live,
// scheduled ones upcoming, reference data reference.
FetchKind fetchKindFor(const Activity& activity);

// The kind an item is filed under when a fetch returned `kinds`: its natural kind
// when covered, else the first covered kind in live, upcoming, reference order,
// else (nothing covered) its natural kind.
FetchKind fetchKindFiling(const Activity& activity, const std::set<FetchKind>& kinds);

} // namespace corvane
