/*
 * Turns detected pulses into at most one takeover, scanning them in order and stopping at the
 * first that passes every test. A pulse that fails is skipped rather than ending the search, so a
 * later one can still win.
 */
#include "app/ticker/Takeover.h"

#include "app/ticker/RowPlan.h"
#include "engine/base/UnicodeText.h"

#include <algorithm>

namespace corvane {

std::optional<Takeover> Takeover::from(const std::vector<ChangeDetector::Pulse>& pulses,
                                       const std::vector<TickerItem>& items,
                                       const std::optional<std::string>& pinnedID, TakeoverPolicy policy) {
    if (policy == TakeoverPolicy::off)
        return std::nullopt;
    for (const auto& pulse : pulses) {
        if (!pulse.isMajor)
            continue;
        // The pulse must name the item's id exactly; the looser "#" rule applies just to the pin
        // below.
        const auto item = std::find_if(items.begin(), items.end(), [&](const TickerItem& candidate) {
            return candidate.id == pulse.itemID;
        });
        if (item == items.end())
            continue;
        // Under the pinned policy, having no pin rejects every pulse.
        if (policy == TakeoverPolicy::pinned && !(pinnedID && RowPlan::matches(item->id, *pinnedID)))
            continue;

        LineBuilder detail;
        detail.primary(pulse.summary ? *pulse.summary : item->text.label);
        if (!item->text.value.empty())
            detail.secondary("   " + item->text.value);
        return Takeover{item->id, UnicodeText::uppercased(pulse.title ? *pulse.title : defaultTitle),
                        detail.take(), item->dot};
    }
    return std::nullopt;
}

} // namespace corvane
