#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/base/Url.h"
#include "engine/items/Activity.h"
#include "engine/items/FormatContext.h"
#include "engine/items/ItemChange.h"
#include "engine/items/ItemText.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// The contract of one fetched item: a sports event, a table or a share price.
// Items are immutable values shared between threads as LiveItemPtr.
class LiveItem {
public:
    virtual ~LiveItem() = default;

    // Stable from one fetch to the next; the item's key everywhere in the engine.
    virtual std::string id() const = 0;
    virtual SourceID source() const = 0;
    virtual ItemCategory category() const = 0;
    virtual Activity activity() const = 0;
    virtual SourceState sourceState() const = 0;
    // Orders items within a display group, higher first.
    virtual int64_t priority() const { return 0; }
    // Whether the display item may carry a status dot at all.
    virtual bool showsStatusDot() const { return true; }
    // When the item's data is current as of.
    virtual Instant updatedAt() const = 0;
    virtual std::optional<Url> link() const { return std::nullopt; }
    // Upper-case texts matched against the user's follows.
    virtual std::set<std::string> tags() const { return {}; }
    // The source already knows the item is out of date.
    virtual bool isKnownStale() const { return false; }
    virtual ItemText text(const FormatContext& context) const = 0;

    // Changes from `earlier` (an older version of the same id) to this item, in
    // reporting order; none when `earlier` is another kind of item.
    virtual std::vector<ItemChange> changesSinceAny(const LiveItem& earlier) const = 0;
    // Whether `other` is the same kind of item with equal values.
    virtual bool isEqual(const LiveItem& other) const = 0;

protected:
    LiveItem() = default;
    LiveItem(const LiveItem&) = default;
    LiveItem& operator=(const LiveItem&) = default;
};

using LiveItemPtr = std::shared_ptr<const LiveItem>;

// Base of an item kind compared by value. The kind supplies
//   std::vector<ItemChange> changes(const Self& earlier) const;
//   bool operator==(const Self&) const;
// and gets changesSinceAny and isEqual from them.
template <class Self>
class ValueLiveItem : public LiveItem {
public:
    std::vector<ItemChange> changesSinceAny(const LiveItem& earlier) const override {
        if (const auto* same = dynamic_cast<const Self*>(&earlier))
            return self().changes(*same);
        return {};
    }
    bool isEqual(const LiveItem& other) const override {
        const auto* same = dynamic_cast<const Self*>(&other);
        return same && self() == *same;
    }

    // Lets a kind default its == over its own fields; this base holds none.
    constexpr bool operator==(const ValueLiveItem&) const { return true; }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
};

} // namespace corvane
