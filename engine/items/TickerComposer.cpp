/*
 * Builds the display list in two passes. The first turns each item into a sort key and a finished
 * display item, stored at the same position of two parallel vectors; an item without a group is
 * dropped before either vector grows, which keeps the positions matched. The second sorts a list
 * of positions by their keys and moves the display items out in that order. One `now`, taken from
 * the context, decides groups, dots and promotions, so a list never mixes two instants.
 */
#include "engine/items/TickerComposer.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace corvane {

namespace {

// Recency inside a group: at most two numbers compared lexicographically, a
// proper prefix first. Fixed size so building a key never allocates.
struct WithinGroup {
    // Only the first `count` numbers are compared; the rest is padding.
    std::array<double, 2> values{};
    size_t count = 0;
};

// NaN never arrives from checked data, but an item kind could still produce one;
// ordering it after every number keeps the comparison a strict weak order, which
// the sort needs to stay within bounds.
int compareNumbers(double a, double b) {
    if (a < b)
        return -1;
    if (b < a)
        return 1;
    // Reached when the numbers are equal or at least one is NaN. Two NaNs tie, and a lone one goes
    // last: NaN against 5 gives 1, 5 against NaN gives -1.
    const bool aNaN = std::isnan(a), bNaN = std::isnan(b);
    return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
}

int compareWithinGroup(const WithinGroup& a, const WithinGroup& b) {
    const size_t shared = std::min(a.count, b.count);
    for (size_t i = 0; i < shared; ++i)
        if (int order = compareNumbers(a.values[i], b.values[i]))
            return order;
    if (a.count == b.count)
        return 0;
    return a.count < b.count ? -1 : 1;
}

// The fields stand in the order in which sortsBefore() compares them.
struct SortKey {
    std::optional<Instant> promotedUntil;
    TickerItem::Group group;
    bool favourite;
    int64_t favouriteRank;
    WithinGroup withinGroup;
    int64_t priority;
    std::string id; // canonically composed, so equivalent spellings compare equal
};

bool isASCII(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Ids compare by the Unicode scalar values of their composed form; UTF-8 byte
// order is scalar order, so composing once lets the sort compare bytes.
std::string composedID(const std::string& id) {
    // ASCII text is already in composed form, so the usual id skips the conversion to UTF-16 and
    // back.
    if (isASCII(id))
        return id;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // Without the normalizer the raw id still gives a usable order; only differently composed
    // spellings stop comparing equal.
    if (U_FAILURE(status))
        return id;
    // For example, "e" followed by U+0301 becomes the single U+00E9.
    const icu::UnicodeString composed = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size()))), status);
    if (U_FAILURE(status))
        return id;
    std::string out;
    composed.toUTF8String(out);
    return out;
}

// Each step decides only when its two values differ and otherwise leaves it to the next. Equal
// keys give false both ways, as the sort requires. Promotion comes before the group, so a promoted
// background item precedes a live one that is not promoted.
bool sortsBefore(const SortKey& a, const SortKey& b) {
    if (a.promotedUntil != b.promotedUntil) {
        if (!b.promotedUntil)
            return true;
        if (!a.promotedUntil)
            return false;
        return *a.promotedUntil > *b.promotedUntil; // the later promotion first
    }
    if (a.group != b.group)
        return a.group < b.group;
    if (a.favourite != b.favourite)
        return a.favourite;
    // An item without a rank holds the largest int64_t, so ranked favourites precede unranked
    // ones, and two items that are not favourites tie here.
    if (a.favouriteRank != b.favouriteRank)
        return a.favouriteRank < b.favouriteRank;
    if (int order = compareWithinGroup(a.withinGroup, b.withinGroup))
        return order < 0;
    if (a.priority != b.priority)
        return a.priority > b.priority;
    return a.id < b.id;
}

// Smaller keys sort first, so times are negated where the most recent should lead: changes at 200
// and 100 become -200 and -100. `id` is the raw id, because `lastChange` is looked up by it, not
// by the composed form.
WithinGroup withinGroupKey(const LiveItem& item, const Activity& activity, TickerItem::Group group,
                           const std::unordered_map<std::string, Instant>& lastChange,
                           const std::string& id) {
    const auto t = [](Instant at) {
        return at.secondsSinceReferenceDate();
    };
    if (group == TickerItem::Group::live) {
        const auto changed = lastChange.find(id);
        // Without a recorded change the item's own update time stands in.
        const Instant recent = changed != lastChange.end() ? changed->second : item.updatedAt();
        return {{-t(recent), 0}, 1};
    }
    if (const auto* finished = activity.as<Activity::Finished>())
        return {{-t(finished->at), 0}, 1};
    // The leading 1 places fixtures after the background items keyed {0} below; among themselves
    // the earliest start comes first.
    if (const auto* scheduled = activity.as<Activity::Scheduled>())
        return {{1, t(scheduled->start)}, 2};
    // These items all tie, which leaves their order to priority and id.
    return {{0, 0}, 1};
}

ItemText composedText(const LiveItem& item, const CompositionInput& input, const std::string& id) {
    ItemText text = item.text(input.context);
    const auto note = input.delayedNotes.find(id);
    if (note != input.delayedNotes.end())
        text.line.emplace_back(" \u00B7 " + note->second, TextSegment::Emphasis::secondary);
    return text;
}

} // namespace

std::optional<TickerItem::Group> TickerComposer::group(const Activity& activity, Instant now) {
    if (activity.is<Activity::Live>() || activity.is<Activity::Interrupted>())
        return TickerItem::Group::live;
    // A start already passed gives a negative difference and still counts as starting soon. 1800 s
    // ahead is inside the window, 1801 s is background.
    if (const auto* scheduled = activity.as<Activity::Scheduled>())
        return scheduled->start - now <= startingSoonWindow ? TickerItem::Group::startingSoon
                                                            : TickerItem::Group::background;
    if (const auto* finished = activity.as<Activity::Finished>()) {
        // Exactly 21600 s after the end the item is still shown; at 21601 s it has no group and
        // compose() drops it.
        if (now - finished->at <= recentResultWindow)
            return TickerItem::Group::recentResult;
        return std::nullopt;
    }
    return TickerItem::Group::background;
}

// Scheduled items use the same window as group(), so the attention dot and the starting-soon group
// begin together. A finished item gets its dot whatever its age, since the cut-off is left to
// group().
std::optional<StatusDot> TickerComposer::dot(const Activity& activity, Instant now) {
    if (activity.is<Activity::Live>())
        return StatusDot::live;
    if (activity.is<Activity::Interrupted>())
        return StatusDot::attention;
    if (const auto* scheduled = activity.as<Activity::Scheduled>())
        return scheduled->start - now <= startingSoonWindow ? StatusDot::attention : StatusDot::idle;
    if (activity.is<Activity::Finished>())
        return StatusDot::idle;
    return std::nullopt;
}

std::vector<TickerItem> TickerComposer::compose(const CompositionInput& input) {
    const Instant now = input.context.now;
    // Keys and display items side by side; the sort moves only positions.
    std::vector<SortKey> keys;
    std::vector<TickerItem> items;
    keys.reserve(input.items.size());
    items.reserve(input.items.size());

    for (const auto& live : input.items) {
        const std::string id = live->id();
        const Activity activity = live->activity();
        const auto group = TickerComposer::group(activity, now);
        if (!group)
            continue;

        std::optional<Instant> promotion;
        // A promotion ending exactly at `now` is over. Leaving it out here keeps it from both the
        // sort and the promoted mark.
        if (auto it = input.promotedUntil.find(id); it != input.promotedUntil.end() && it->second > now)
            promotion = it->second;
        const auto rank = input.favouriteRank.find(id);
        // A rank alone makes an item a favourite, even if its id is not in `favourites`.
        const bool favourite = input.favourites.contains(id) || rank != input.favouriteRank.end();

        keys.push_back(SortKey{
            promotion,
            *group,
            favourite,
            rank != input.favouriteRank.end() ? rank->second : std::numeric_limits<int64_t>::max(),
            withinGroupKey(*live, activity, *group, input.lastChange, id),
            live->priority(),
            composedID(id),
        });

        TickerItem& item = items.emplace_back();
        item.id = id;
        item.source = live->source();
        item.category = live->category();
        item.group = *group;
        item.dot = live->showsStatusDot() ? dot(activity, now) : std::nullopt;
        item.text = composedText(*live, input, id);
        item.updatedAt = live->updatedAt();
        item.isFavourite = favourite;
        item.isStale = input.staleIDs.contains(id);
        item.isPromoted = promotion.has_value();
        item.link = live->link();
    }

    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Items whose keys tie completely, such as ids that compose to the same text, keep their input
    // order.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](size_t a, size_t b) { return sortsBefore(keys[a], keys[b]); });

    std::vector<TickerItem> out;
    out.reserve(order.size());
    // Each position occurs once in `order`, so no item is moved from twice.
    for (size_t index : order)
        out.push_back(std::move(items[index]));
    return out;
}

} // namespace corvane
