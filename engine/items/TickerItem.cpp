/*
 * Copies, prints, serialises and hashes display items. toJson() and fromJson() use the same keys
 * and the same form of each value, so a change to one needs the matching change in the other, and
 * a new field has to be added to both and to the hash.
 */
#include "engine/items/TickerItem.h"

#include "engine/base/HashCombine.h"

namespace corvane {

TickerItem TickerItem::stale(bool flag) const {
    // The result is a separate copy in either case; this item stays as it is.
    if (isStale == flag)
        return *this;
    TickerItem copy = *this;
    copy.isStale = flag;
    return copy;
}

std::string TickerItem::plainText() const {
    // Only the presence of a dot counts, so live, attention and idle all print the same mark.
    return dot ? "\u25CF " + text.plain() : text.plain();
}

TickerItem TickerItem::fromJson(const JsonValue& value) {
    TickerItem item;
    item.id = value.get<std::string>("id");
    item.source = value.get<SourceID>("source");
    item.category = value.get<ItemCategory>("category");
    item.group = value.get<Group>("group");
    item.dot = value.getOptional<StatusDot>("dot");
    item.text = value.get<ItemText>("text");
    // The plain number of seconds since the reference date, as toJson() writes it.
    item.updatedAt = Instant(value.get<double>("updatedAt"));
    item.isFavourite = value.get<bool>("isFavourite");
    item.isStale = value.get<bool>("isStale");
    item.isPromoted = value.get<bool>("isPromoted");
    item.link = value.getOptional<Url>("link");
    return item;
}

Json TickerItem::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["source"] = source.toJson();
    object["category"] = category.toJson();
    // Qualified because the member toJson() would otherwise hide the free function.
    object["group"] = corvane::toJson(group);
    putOptional(object, "dot", dot);
    object["text"] = text.toJson();
    object["updatedAt"] = updatedAt.secondsSinceReferenceDate();
    object["isFavourite"] = isFavourite;
    object["isStale"] = isStale;
    object["isPromoted"] = isPromoted;
    putOptional(object, "link", link);
    return object;
}

} // namespace corvane

size_t std::hash<corvane::TickerItem>::operator()(const corvane::TickerItem& item) const noexcept {
    // Every field takes part, so two items that differ only in a mark may hash apart.
    size_t h = std::hash<std::string>{}(item.id);
    const auto mix = [&h](size_t v) {
        corvane::hashCombine(h, v);
    };
    mix(std::hash<corvane::SourceID>{}(item.source));
    mix(std::hash<corvane::ItemCategory>{}(item.category));
    mix(static_cast<size_t>(item.group));
    // Adding 1 keeps a live dot, whose value is 0, apart from no dot: none gives 0, live 1,
    // attention 2, idle 3.
    mix(item.dot ? static_cast<size_t>(*item.dot) + 1 : 0);
    mix(std::hash<corvane::ItemText>{}(item.text));
    mix(std::hash<corvane::Instant>{}(item.updatedAt));
    mix(item.isFavourite);
    // A set mark contributes 1, 2 or 4 depending on which of the three it is.
    mix(item.isStale * 2);
    mix(item.isPromoted * 4);
    mix(item.link ? std::hash<corvane::Url>{}(*item.link) : 0);
    return h;
}
