/*
 * Picks the next id by looking up the last one placed, so it stores no position of its own and a
 * replaced order takes effect at once.
 */
#include "app/render/CycleQueue.h"

#include <algorithm>

namespace corvane {

std::optional<std::string> CycleQueue::next(const std::optional<std::string>& after) {
    std::erase_if(promotions, [&](const std::string& id) {
        return std::find(order.begin(), order.end(), id) == order.end();
    });
    if (!promotions.empty()) {
        std::string id = std::move(promotions.front());
        promotions.erase(promotions.begin());
        return id;
    }
    if (order.empty())
        return std::nullopt;
    if (!after)
        return order.front();
    // With order A, B, C and interlude X, C is followed by X and X by A. X is normally not in
    // order, so it must be handled before the lookup below.
    if (interlude) {
        if (*after == *interlude)
            return order.front();
        if (*after == order.back())
            return interlude;
    }
    const auto found = std::find(order.begin(), order.end(), *after);
    if (found == order.end())
        return order.front();
    const auto index = static_cast<size_t>(found - order.begin());
    return order[(index + 1) % order.size()];
}

} // namespace corvane
