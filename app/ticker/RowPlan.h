#pragma once

#include "app/ticker/LaneContent.h"
#include "app/ticker/PinSide.h"
#include "app/ticker/ThreadLayout.h"
#include "app/ticker/TickerMode.h"
#include "engine/base/CaseAccess.h"
#include "engine/items/TickerItem.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvane {

// Which items go where in the row beside the notch (one list, or a left and a
// right lane) and in the strip below it, from the composed list and the lane
// settings. A pinned item is held alone on its side of a split row, whatever the
// layout, unless the mode is pinned (then the row stays one list). An item
// matches a pin when its id equals it or extends it with "#" and a suffix. Pure;
// any thread.
struct RowPlan {
    struct Arrangement : CaseAccess<Arrangement> {
        // One list in the row.
        struct Single {
            bool operator==(const Single&) const = default;
        };
        // Two lanes; `pinned` is the id of the item held on `side`, if any.
        struct Split {
            std::optional<std::string> pinned;
            PinSide side = PinSide::left;
            bool operator==(const Split&) const = default;
        };

        using Value = std::variant<Single, Split>;
        Value value;

        Arrangement(Single v)
            : value(v) {}
        Arrangement(Split v)
            : value(std::move(v)) {}

        static Arrangement single() { return Single{}; }
        static Arrangement split(std::optional<std::string> pinned, PinSide side) {
            return Split{std::move(pinned), side};
        }

        bool operator==(const Arrangement&) const = default;
    };

    Arrangement arrangement = Arrangement::single();
    // The row's items when it is not split.
    std::vector<TickerItem> single;
    // The lanes' items when it is split.
    std::vector<TickerItem> left;
    std::vector<TickerItem> right;
    // The strip below the notch: the pinned item first, then every other item.
    std::vector<TickerItem> strip;

    bool operator==(const RowPlan&) const = default;

    static RowPlan make(const std::vector<TickerItem>& items, ThreadLayout layout, LaneContent left,
                        LaneContent right, const std::optional<std::string>& pinnedID, PinSide pinnedSide,
                        TickerMode mode);

    // The id of the first item, in order, that the pin designates, or none.
    static std::optional<std::string> resolve(const std::optional<std::string>& pin,
                                              const std::vector<TickerItem>& items);

    // Whether an item with `id` counts as the pinned item `pin`.
    static bool matches(const std::string& id, const std::string& pin);
};

} // namespace corvane
