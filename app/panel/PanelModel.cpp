/*
 * Turns fetched items and the state of their sources into what the panel shows: status lines,
 * credits and rows. The functions work from their arguments, with the current time passed in as
 * `now`, and keep nothing between calls. statusLines() walks the sources in their given order and
 * words errors with describe() and durations with intervalText(). creditLines() wraps the distinct
 * texts of attributionLines(), and rows() splits market items with marketParts(). stableID()
 * strips the number suffix of an id, so an action can address the item behind a numbered row.
 */
#include "app/panel/PanelModel.h"

#include "engine/base/Numbers.h"
#include "engine/base/UnicodeText.h"
#include "engine/scheduling/Staleness.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace corvane {

namespace {

constexpr std::string_view separator = " · ";

// The error cases the scheduler's texts name, each with its phrase, first
// match winning. An http text is matched apart: it needs a status number.
struct ErrorPhrase {
    // Matched as a case-sensitive substring anywhere in the error text.
    std::string_view needle;
    std::string_view phrase;
};
constexpr ErrorPhrase errorPhrases[] = {
    // A snapshot of a newer schema fails as malformed, but says so.
    {"schema version", "needs a newer Lumaro"}, {"unauthorized", "not letting us in right now"},
    {"rateLimited", "asked us to slow down"},   {"network", "can't be reached"},
    {"malformed", "sent something unreadable"},
};

bool isNumberCharacter(UChar32 c) {
    // Covers more than the digits 0 to 9: letter numbers such as Roman numeral characters and
    // others such as "½" count too.
    switch (u_charType(c)) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
        return true;
    default:
        return false;
    }
}

// The first run of number characters in `text`; none when it has no number.
std::optional<std::string_view> firstNumber(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // The ICU macro indexes with int32_t, so a longer text is looked at only up to that limit.
    const auto length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    int32_t runStart = -1;
    // For "http(503)" the run starts at byte 5 and ends at the ")" at byte 8, giving "503".
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 c;
        // Moves `at` past the whole character and yields a negative value for malformed UTF-8,
        // which ends a run like any other non-number.
        U8_NEXT(bytes, at, length, c);
        const bool number = c >= 0 && isNumberCharacter(c);
        if (number && runStart < 0)
            runStart = start;
        else if (!number && runStart >= 0)
            return text.substr(static_cast<size_t>(runStart), static_cast<size_t>(start - runStart));
    }
    // The run reached the end of the text, so no later character closed it.
    if (runStart >= 0)
        return text.substr(static_cast<size_t>(runStart));
    return std::nullopt;
}

std::string requestsLeftText(int64_t count) {
    return formatInteger(count) + (count == 1 ? " request" : " requests") + " left today";
}

// The display name of the source with `id` among the configured ones, else its id.
std::string nameOf(const SourceID& id, const std::vector<SourceInfo>& sources) {
    const auto it = std::ranges::find(sources, id, &SourceInfo::id);
    return it != sources.end() ? it->name : id.rawValue;
}

} // namespace

std::vector<std::string> PanelModel::statusLines(const PanelStatus& status, Instant now) {
    std::vector<std::string> lines;
    if (status.isDemo)
        lines.emplace_back("Demo · scripted data, not live");
    if (status.isOffline)
        lines.emplace_back("Offline · showing the last data");

    // Views of the names inside `status`, which outlives them in this call.
    std::vector<std::string_view> freshNames;
    std::optional<Instant> latestSuccess;
    for (const SourceInfo& source : status.sources) {
        const auto entry = status.statuses.find(source.id);
        // A source without a status adds no line, which leaves room for "Getting the latest…"
        // below.
        if (entry == status.statuses.end())
            continue;
        const SourceStatus& sourceStatus = entry->second;
        // A stand-by that never ran has nothing to say, not even its errors.
        if (source.standbyFor && !sourceStatus.isInUse && !sourceStatus.lastSuccess)
            continue;
        if (sourceStatus.lastError) {
            std::string line = source.name + " " + describe(*sourceStatus.lastError);
            // A retry time that has come or passed is left out, so the line never shows a zero or
            // negative wait.
            if (sourceStatus.retryAt && *sourceStatus.retryAt > now)
                line +=
                    std::string(separator) + "trying again in " + intervalText(*sourceStatus.retryAt - now);
            lines.push_back(std::move(line));
            continue;
        }
        if (source.standbyFor && sourceStatus.isInUse)
            lines.push_back(source.name + " is standing in for " +
                            nameOf(*source.standbyFor, status.sources));
        // The dereference below relies on isThrottled() being true only when liveInterval has a
        // value.
        if (sourceStatus.isThrottled())
            lines.push_back(source.name + std::string(separator) + "limited to every " +
                            intervalText(*sourceStatus.liveInterval) + " by free quota");
        if (sourceStatus.remainingToday)
            lines.push_back(source.name + std::string(separator) +
                            requestsLeftText(*sourceStatus.remainingToday));
        if (sourceStatus.lastSuccess) {
            freshNames.push_back(source.name);
            // All fresh sources share one age, that of the newest success: with A updated 10 s ago
            // and B 60 s ago, both names stand before A's age.
            if (!latestSuccess || *sourceStatus.lastSuccess > *latestSuccess)
                latestSuccess = sourceStatus.lastSuccess;
        }
    }

    if (!status.isDemo && status.scoresFeed)
        for (std::string& line : status.scoresFeed->lines(now))
            lines.push_back(std::move(line));
    if (!status.isDemo && latestSuccess) {
        std::string line;
        for (const std::string_view name : freshNames) {
            if (!line.empty())
                line += ", ";
            line += name;
        }
        line += std::string(separator) + "updated " + Staleness::ageDescription(now - *latestSuccess);
        lines.push_back(std::move(line));
    } else if (lines.empty() && !status.sources.empty()) {
        // Reached only when nothing was said so far; an offline, error or quota line already
        // explains the state.
        lines.emplace_back("Getting the latest…");
    }

    // The conditions from here on are added after the check for an empty list, so they can stand
    // beside "Getting the latest…".
    if (status.needsOpenF1Account)
        lines.emplace_back("Live F1 timing needs an OpenF1 account");
    if (status.isLowPower)
        lines.emplace_back("Low Power Mode · refreshing every 5 min at most");
    if (status.mode == RefreshMode::manual)
        lines.emplace_back("Manual refresh · right-click to refresh now");
    if (status.isTickerPaused)
        lines.emplace_back("Ticker paused");
    return lines;
}

// The phrase table is tried first, so a text holding both "network" and "http" is worded as a
// network failure. An http text without a number gets the general answer at the end.
std::string PanelModel::describe(std::string_view error) {
    for (const auto& [needle, phrase] : errorPhrases)
        if (error.find(needle) != std::string_view::npos)
            return std::string(phrase);
    if (error.find("http") != std::string_view::npos)
        if (const auto status = firstNumber(error))
            return "server error " + std::string(*status);
    return "isn't answering";
}

std::string PanelModel::intervalText(double seconds) {
    constexpr double minuteFrom = 90;
    // The limit is tested before rounding: 89.6 gives "90 s", while 90 is 1.5 minutes and gives "2
    // min".
    if (seconds < minuteFrom)
        return formatInteger(saturatingInt64(std::round(seconds))) + " s";
    return formatInteger(saturatingInt64(std::round(seconds / 60))) + " min";
}

std::vector<std::string> PanelModel::attributionLines(const PanelStatus& status) {
    std::vector<std::string> lines;
    for (const SourceInfo& source : status.sources)
        if (source.attribution && std::ranges::find(lines, *source.attribution) == lines.end())
            lines.push_back(*source.attribution);
    return lines;
}

std::vector<std::string> PanelModel::creditLines(const PanelStatus& status, int characters) {
    constexpr std::string_view topicMark = ": ";
    std::vector<std::string> finished;
    std::string line(creditPrefix);
    for (std::string credit : attributionLines(status)) {
        // Cuts up to the first mark, so "Timing: OpenF1" becomes "OpenF1".
        if (const size_t mark = credit.find(topicMark); mark != std::string::npos)
            credit.erase(0, mark + topicMark.size());
        // A line equal to the bare prefix has no credit yet. The first credit joins it without a
        // width check, so a long one is never split or parted from the prefix.
        if (line == creditPrefix) {
            line += " " + credit;
            continue;
        }
        std::string candidate = line + std::string(separator) + credit;
        // Counts characters, not UTF-8 bytes: "Alpha · Beta" is 5 + 3 + 4 = 12 and fits a width of
        // 12 but not 11. A negative width is raised to 0, as the cast to size_t would turn it into
        // a huge one.
        if (UnicodeText::characterCount(candidate) <= static_cast<size_t>(std::max(characters, 0))) {
            line = std::move(candidate);
        } else {
            finished.push_back(std::move(line));
            // A continuation line starts with the credit itself, without the prefix.
            line = std::move(credit);
        }
    }
    // Without any credit the result is empty, not a lone prefix.
    if (line != creditPrefix)
        finished.push_back(std::move(line));
    return finished;
}

std::vector<PanelRow> PanelModel::rows(const std::vector<TickerItem>& items,
                                       const std::optional<std::string>& pinnedID, Instant now) {
    std::vector<PanelRow> rows;
    rows.reserve(items.size());
    for (const TickerItem& item : items) {
        PanelRow row;
        const bool isOwn = item.source.rawValue == ownSource;
        row.id = item.id;
        row.title = item.text.label;
        row.isStale = item.isStale;
        // A pinned id "abc" matches "abc" and "abc#2" but not "abcd"; the size check comes before
        // the index so that the character exists.
        row.isPinned = pinnedID && (item.id == *pinnedID ||
                                    (item.id.starts_with(*pinnedID) && item.id.size() > pinnedID->size() &&
                                     item.id[pinnedID->size()] == '#'));
        row.isFavourite = item.isFavourite;
        row.isRealItem = !isOwn;
        if (!isOwn)
            row.link = item.link;
        row.category = item.category;
        row.group = item.group;
        // Market rows get a name and a value, and leave dot, details and age at their defaults.
        if (item.category.rawValue == "markets") {
            MarketParts parts = marketParts(item.text);
            row.line = std::move(parts.name);
            row.value = std::move(parts.value);
        } else {
            row.line = item.text.line;
            row.dot = item.dot;
            const double age = now - item.updatedAt;
            const bool isLive = item.group == TickerItem::Group::live;
            if (isLive)
                row.details = item.text.details;
            // A stale item shows its age in any group, a live one also once it reaches the
            // threshold; the app's own items never do.
            if (!isOwn && (item.isStale || (isLive && age >= liveAgeThreshold)))
                row.age = Staleness::ageDescription(age);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// With the label "BTC", the segments "BTC 64,000" and "  +1.2%" become the name "BTC" and the
// value "64,000", " +1.2%".
PanelModel::MarketParts PanelModel::marketParts(const ItemText& text) {
    const std::string prefix = text.label + " ";
    const TextLine& line = text.line;
    if (line.empty() || !line.front().text.starts_with(prefix))
        return {line, {}};
    TextLine changed = line;
    changed.front().text.erase(0, prefix.size());
    // With a single segment the last is also the first, and the value would gain a leading space.
    if (changed.size() >= 2)
        changed.back().text = " " + UnicodeText::trimmed(changed.back().text);
    MarketParts parts;
    parts.name = {TextSegment(text.label, line.front().emphasis)};
    for (TextSegment& segment : changed)
        if (!segment.text.empty())
            parts.value.push_back(std::move(segment));
    return parts;
}

// Looks at the last "#" alone: "a#b#3" gives "a#b", while "a#" and "a#x1" come back unchanged.
std::string PanelModel::stableID(std::string_view id) {
    const size_t hash = id.rfind('#');
    if (hash == std::string_view::npos || hash + 1 == id.size())
        return std::string(id);
    const std::string_view number = id.substr(hash + 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(number.data());
    const auto length = static_cast<int32_t>(std::min<size_t>(number.size(), INT32_MAX));
    for (int32_t at = 0; at < length;) {
        UChar32 c;
        U8_NEXT(bytes, at, length, c);
        // One character that is not a number, or malformed UTF-8, makes the "#" part of the id
        // itself.
        if (c < 0 || !isNumberCharacter(c))
            return std::string(id);
    }
    return std::string(id.substr(0, hash));
}

} // namespace corvane
