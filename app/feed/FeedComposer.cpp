/*
 * Composes in one pass over a snapshot: delay notes first, then the items that aren't hidden, then
 * favourites and ranks worked out from those. TickerComposer receives it all as one input, and the
 * remaining snapshot fields are copied across.
 */
#include "app/feed/FeedComposer.h"

#include "app/following/FollowList.h"
#include "engine/base/Locale.h"
#include "engine/base/TimeZone.h"
#include "engine/items/TickerComposer.h"
#include "markets/MarketVocabulary.h"
#include "sports/items/SportsIdentifiers.h"

namespace corvane {

// A category other than sports or markets gets the general note.
std::string FeedComposer::delayNote(const ItemCategory& category) {
    if (category == itemCategory::sports)
        return std::string(scoreDelayed);
    if (category == itemCategory::markets)
        return std::string(priceDelayed);
    return std::string(delayed);
}

ComposedFeed FeedComposer::compose(const FeedSnapshot& snapshot, std::optional<FormatContext> context,
                                   const FeedPreferences& preferences) {
    // Hidden items still get their note: the note map is keyed by id and the
    // composer ignores ids it is not given.
    std::unordered_map<std::string, std::string> notes;
    for (const auto& item : snapshot.items)
        if (snapshot.delayedIDs.contains(item->id()))
            notes.insert_or_assign(item->id(), delayNote(item->category()));

    std::vector<LiveItemPtr> kept;
    kept.reserve(snapshot.items.size());
    // Hiding is judged at the snapshot's date, not the current time, so the same snapshot and
    // preferences keep the same items.
    for (const auto& item : snapshot.items)
        if (!preferences.isHidden(item->id(), snapshot.date))
            kept.push_back(item);

    FormatContext formatContext =
        context ? std::move(*context)
                : FormatContext(snapshot.date, Locale::fromEnvironment(), TimeZone::current());
    // Overwrites the emphasis of a context passed in, so the follows decide it in both cases.
    formatContext.emphasis = FollowList::emphasis(preferences.follows);

    std::unordered_set<std::string> favourites;
    for (const auto& item : kept)
        if (preferences.isFavourite(item->id()))
            favourites.insert(item->id());

    // Must run before `kept` is moved into the input below. Ranks are thus worked out from visible
    // items only.
    auto favouriteRank = FollowList::favouriteRanks(preferences.follows, kept);

    CompositionInput input{
        .items = std::move(kept),
        .context = std::move(formatContext),
        .favourites = std::move(favourites),
        .favouriteRank = std::move(favouriteRank),
        .lastChange = snapshot.lastChange,
        .promotedUntil = snapshot.promotedUntil,
        .staleIDs = {snapshot.staleIDs.begin(), snapshot.staleIDs.end()},
        .delayedNotes = std::move(notes),
    };

    return ComposedFeed{
        .items = TickerComposer::compose(input),
        .changes = snapshot.changes,
        .pulses = snapshot.pulses,
        .sources = snapshot.sources,
        .fetched = snapshot.fetched,
        .date = snapshot.date,
        .isPaused = snapshot.isPaused,
    };
}

} // namespace corvane
