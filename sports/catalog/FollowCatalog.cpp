/*
 * Builds fixed lists of teams, players and competitions for three sports and ranks, looks up and
 * suggests entries from such lists. Each sport's list is made on first use and then shared by
 * reference, while the operations return copies. A search trims and folds the query, gives each
 * entry a match level and sorts by level and list position. Suggestions for the sports with a list
 * go from fixed ids through the id lookup; those for F1 are picked from the list the caller
 * passes. The ids therefore tie the builders and the suggestions together and must change in both
 * places.
 */
#include "sports/catalog/FollowCatalog.h"

#include "engine/base/UnicodeText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace corvane {

namespace {

using Kind = Follow::Kind;

constexpr size_t quickPicksPerKind = 3; // F1 suggests this many teams and this many players
constexpr size_t playerCodeLength = 3;

EntityResult row(Sport sport, std::string id, Kind kind, std::string name, std::vector<std::string> codes) {
    return EntityResult(std::move(id), sport, kind, std::move(name), std::nullopt, std::move(codes));
}

// A tennis player: id "tennis." and the surname in plain lower-case letters, one
// code of the surname's first three letters, the name as written.
EntityResult playerRow(std::string fullName, std::string_view surname) {
    std::string plain;
    for (char c : UnicodeText::folded(surname))
        if (c >= 'a' && c <= 'z')
            plain += c;
    // substr stops at the end of the text, so a surname shorter than three letters becomes its own
    // code.
    std::string code = plain.substr(0, playerCodeLength);
    return row(Sport::tennis, "tennis." + plain, Kind::player, std::move(fullName), {std::move(code)});
}

// The order of rows matters in each of these lists: equal search matches keep it, and an id lookup
// takes the first row that fits. The first code of a row also ranks above its other codes.
std::vector<EntityResult> makeCricket() {
    const Sport s = Sport::cricket;
    return {
        row(s, "cricket.ind-men", Kind::team, "India (men)", {"IND"}),
        row(s, "cricket.aus-men", Kind::team, "Australia (men)", {"AUS"}),
        row(s, "cricket.eng-men", Kind::team, "England (men)", {"ENG"}),
        row(s, "cricket.sa-men", Kind::team, "South Africa (men)", {"SA"}),
        row(s, "cricket.nz-men", Kind::team, "New Zealand (men)", {"NZ"}),
        row(s, "cricket.pak-men", Kind::team, "Pakistan (men)", {"PAK"}),
        row(s, "cricket.sl-men", Kind::team, "Sri Lanka (men)", {"SL"}),
        row(s, "cricket.wi-men", Kind::team, "West Indies (men)", {"WI"}),
        row(s, "cricket.ban-men", Kind::team, "Bangladesh (men)", {"BAN"}),
        row(s, "cricket.afg-men", Kind::team, "Afghanistan (men)", {"AFG"}),
        row(s, "cricket.ire-men", Kind::team, "Ireland (men)", {"IRE"}),
        row(s, "cricket.zim-men", Kind::team, "Zimbabwe (men)", {"ZIM"}),
        row(s, "cricket.ipl", Kind::competition, "Indian Premier League", {"IPL", "Indian Premier League"}),
    };
}

std::vector<EntityResult> makeTennis() {
    const Sport s = Sport::tennis;
    // The tournaments are codes of one row, so "wimbledon" finds Grand Slams as an exact later
    // code, at level 3, though its name holds no such word.
    return {
        row(s, "tennis.grand-slams", Kind::competition, "Grand Slams",
            {"Australian Open", "Roland Garros", "French Open", "Wimbledon", "US Open"}),
        row(s, "tennis.atp", Kind::competition, "ATP Tour", {"ATP"}),
        row(s, "tennis.wta", Kind::competition, "WTA Tour", {"WTA"}),
        playerRow("Jannik Sinner", "Sinner"),
        playerRow("Carlos Alcaraz", "Alcaraz"),
        playerRow("Novak Djokovic", "Djokovic"),
        playerRow("Alexander Zverev", "Zverev"),
        playerRow("Aryna Sabalenka", "Sabalenka"),
        playerRow("Iga \u015Awi\u0105tek", "\u015Awi\u0105tek"),
        playerRow("Coco Gauff", "Gauff"),
    };
}

std::vector<EntityResult> makeFootball() {
    const Sport s = Sport::football;
    return {
        row(s, "football.premier-league", Kind::competition, "Premier League", {"Premier League", "EPL"}),
        row(s, "football.champions-league", Kind::competition, "Champions League",
            {"UEFA Champions League", "Champions League", "UCL"}),
        row(s, "football.la-liga", Kind::competition, "La Liga", {"La Liga", "LaLiga"}),
        row(s, "football.isl", Kind::competition, "Indian Super League", {"Indian Super League", "ISL"}),
        row(s, "football.arsenal", Kind::team, "Arsenal", {"ARS"}),
        row(s, "football.chelsea", Kind::team, "Chelsea", {"CHE"}),
        row(s, "football.liverpool", Kind::team, "Liverpool", {"LIV"}),
        row(s, "football.man-city", Kind::team, "Manchester City", {"MCI"}),
        row(s, "football.man-united", Kind::team, "Manchester United", {"MUN"}),
        row(s, "football.real-madrid", Kind::team, "Real Madrid", {"RMA"}),
        row(s, "football.barcelona", Kind::team, "Barcelona", {"BAR"}),
    };
}

// A local static is initialized once even when several threads arrive together, and the reference
// stays good for the rest of the program's normal run. The same holds for the other two lists.
const std::vector<EntityResult>& cricketEntries() {
    static const std::vector<EntityResult> entries = makeCricket();
    return entries;
}
const std::vector<EntityResult>& tennisEntries() {
    static const std::vector<EntityResult> entries = makeTennis();
    return entries;
}
const std::vector<EntityResult>& footballEntries() {
    static const std::vector<EntityResult> entries = makeFootball();
    return entries;
}

// The fixed suggestions of a sport with a catalogue. The tennis players are the
// first, second and fifth player rows.
std::vector<std::string> quickPickIds(Sport sport) {
    // Each id must be spelled as in the lists above, including the player ids that playerRow()
    // derives; the lookup skips an unknown id without a word, which would shorten the suggestions.
    switch (sport) {
    case Sport::cricket:
        return {"cricket.ind-men", "cricket.aus-men", "cricket.eng-men", "cricket.ipl"};
    case Sport::tennis:
        return {"tennis.grand-slams", "tennis.sinner", "tennis.alcaraz", "tennis.sabalenka"};
    case Sport::football:
        return {"football.premier-league", "football.champions-league", "football.isl", "football.arsenal"};
    case Sport::f1:
        break;
    }
    return {};
}

// Spaces (any space separator) and tabs; a line break is part of the query.
bool isTrimmedSpace(UChar32 c) {
    // U8_NEXT and U8_PREV give a negative value for ill-formed UTF-8; such bytes count as text and
    // stop the trimming.
    return c == u'\t' || (c >= 0 && u_charType(c) == U_SPACE_SEPARATOR);
}

// Walks inward from both ends by whole code points, so a no-break space of two bytes is removed as
// one. The result is a view into the caller's text and must not outlive it. For text of nothing
// but spaces, start reaches length, the second loop does not run and the view is empty.
std::string_view trimSpaces(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (!isTrimmedSpace(c))
            break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c = 0;
        // Passing start as the lower bound keeps the backward step from reading into what the
        // first loop already cut off.
        U8_PREV(bytes, start, previous, c);
        if (!isTrimmedSpace(c))
            break;
        end = previous;
    }
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// The runs of letters and numbers of `text`; everything else separates them.
std::vector<std::string_view> words(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::vector<std::string_view> found;
    int32_t wordStart = -1; // -1 while between words
    int32_t i = 0;
    while (i < length) {
        const int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        const bool inWord = c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
        if (inWord && wordStart < 0)
            wordStart = at;
        // The word ends at the start of the current character, because i has already moved past
        // it.
        if (!inWord && wordStart >= 0) {
            found.push_back(text.substr(static_cast<size_t>(wordStart), static_cast<size_t>(at - wordStart)));
            wordStart = -1;
        }
    }
    // A word that runs to the end of the text meets no separator and is added here.
    if (wordStart >= 0)
        found.push_back(text.substr(static_cast<size_t>(wordStart)));
    return found;
}

// The best level at which `entry` matches the folded query, lower is better.
std::optional<int> matchLevel(const EntityResult& entry, const std::string& query) {
    std::vector<std::string> codes;
    codes.reserve(entry.codes.size());
    for (const auto& code : entry.codes)
        codes.push_back(UnicodeText::folded(code));
    const std::string name = UnicodeText::folded(entry.name);

    if (!codes.empty() && codes.front() == query)
        return 0;
    if (name.starts_with(query))
        return 1;
    // A word holds no space, so a query of several words cannot match here; it needs the beginning
    // of the name, a whole code or the detail.
    for (std::string_view word : words(name))
        if (word.starts_with(query))
            return 2;
    if (std::find(codes.begin(), codes.end(), query) != codes.end())
        return 3;
    if (entry.detail && UnicodeText::folded(*entry.detail).find(query) != std::string::npos)
        return 4;
    return std::nullopt;
}

} // namespace

const std::vector<EntityResult>& FollowCatalog::entries(Sport sport) {
    // F1 has no built-in list, yet the function returns a reference, so it needs an empty list
    // that outlives the call.
    static const std::vector<EntityResult> none;
    switch (sport) {
    case Sport::cricket:
        return cricketEntries();
    case Sport::tennis:
        return tennisEntries();
    case Sport::football:
        return footballEntries();
    case Sport::f1:
        break;
    }
    return none;
}

std::vector<EntityResult> FollowCatalog::search(std::string_view query,
                                                const std::vector<EntityResult>& entries) {
    const std::string folded = UnicodeText::folded(trimSpaces(query));
    // Checked after trimming and folding, so a query of spaces alone also ends here instead of
    // matching every entry.
    if (folded.empty())
        return {};
    std::vector<std::pair<int, size_t>> ranked; // level, position in `entries`
    for (size_t i = 0; i < entries.size(); ++i)
        if (auto level = matchLevel(entries[i], folded))
            ranked.emplace_back(*level, i);
    // Pairs compare by level, then by position, and positions are unique, so a plain sort keeps
    // list order among equals. In cricket "in" ranks India and Indian Premier League at 1 in that
    // order, then West Indies at 2.
    std::sort(ranked.begin(), ranked.end());
    std::vector<EntityResult> results;
    results.reserve(ranked.size());
    for (const auto& [level, index] : ranked)
        results.push_back(entries[index]);
    return results;
}

// The result follows the order of the ids, not that of the entries; an id given twice yields its
// entry twice.
std::vector<EntityResult> FollowCatalog::ids(const std::vector<std::string>& ids,
                                             const std::vector<EntityResult>& entries) {
    std::vector<EntityResult> results;
    for (const auto& id : ids) {
        auto it =
            std::find_if(entries.begin(), entries.end(), [&id](const EntityResult& e) { return e.id == id; });
        if (it != entries.end())
            results.push_back(*it);
    }
    return results;
}

std::vector<EntityResult> FollowCatalog::quickPicks(Sport sport, const std::vector<EntityResult>& found) {
    std::vector<EntityResult> picks{EntityResult::all(sport)};
    if (sport != Sport::f1) {
        // ids() returned copies, so moving out of them leaves the shared catalogue as it was.
        for (auto& entry : ids(quickPickIds(sport), entries(sport)))
            picks.push_back(std::move(entry));
        return picks;
    }
    // The grid lists teams and drivers together; suggest a few of each, teams first.
    for (Kind kind : {Kind::team, Kind::player}) {
        // Counted afresh for each kind, so a shortage of teams is not made up with players. With
        // the whole-sport entry the list holds at most 1 + 3 + 3 = 7.
        size_t taken = 0;
        for (const auto& entry : found) {
            if (taken == quickPicksPerKind)
                break;
            if (entry.kind == kind) {
                picks.push_back(entry);
                ++taken;
            }
        }
    }
    return picks;
}

} // namespace corvane
