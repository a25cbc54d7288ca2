/*
 * Composes a tennis match from its sets, competition, current game and closing words. Being live
 * steers text(): it keeps a set that has just begun at 0-0, marks the server, uses the sets as the
 * value and adds the game row. Otherwise the closing words from tail become the value, with the
 * sets as fallback.
 */
#include "sports/format/TennisFormatter.h"

#include "engine/base/Numbers.h"
#include "sports/format/SportFormatter.h"

#include <algorithm>
#include <array>

namespace corvane {

namespace {

constexpr std::string_view separator = SportFormatter::separator;
constexpr std::string_view versus = SportFormatter::versus;
constexpr std::string_view serveMarker = "\u2022";
constexpr int64_t deuce = 3; // both players on 40 or more

// Spoken points of a game; four points or more is still 40 unless compared.
std::string_view pointName(int64_t points) {
    static constexpr std::array<std::string_view, 4> names{"0", "15", "30", "40"};
    // The clamp keeps the index within the four names, so 4 points against 1 reads "40-15".
    return names[static_cast<size_t>(std::clamp<int64_t>(points, 0, 3))];
}

// Closing words of the line. They are absent while live, and a finished match without a headline
// has its winner worked out from the sets.
std::optional<std::string> tail(const SportEvent& event, const TennisScore& score) {
    if (!event.status.is<EventStatus::Finished>())
        return SportFormatter::statusText(event);
    if (event.headline)
        return event.headline;
    // Sets won by each side: 6-4 3-6 7-5 counts 2 to 1 and gives the first participant's code with
    // " won".
    size_t first = 0;
    size_t second = 0;
    for (const auto& set : score.completedSets())
        (set.a > set.b ? first : second) += 1;
    // Equal counts, including no completed sets at all, name no winner. The size check also
    // protects the index below.
    if (first == second || event.participants.size() != 2)
        return "Result";
    return event.participants[first > second ? 0 : 1].code + " won";
}

} // namespace

std::string TennisFormatter::setsText(const TennisScore& score, bool includeUnstartedSet) {
    size_t count = score.sets.size();
    // Only the last set is tested. 6-4 0-0 becomes "6-4", and a lone 0-0 gives an empty string,
    // for which text() leaves out the space before the sets.
    if (!includeUnstartedSet && count > 0 && score.sets.back() == TennisSet{0, 0})
        --count;
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            out += " ";
        out += formatInteger(score.sets[i].a) + "-" + formatInteger(score.sets[i].b);
    }
    return out;
}

std::string TennisFormatter::competitionText(const SportEvent& event) {
    std::string text = event.competitionCode.value_or(event.competition);
    if (event.stage)
        text += " " + *event.stage;
    return text;
}

std::optional<std::string> TennisFormatter::gameText(const TennisScore& score) {
    if (!score.points || score.points->size() != 2)
        return std::nullopt;
    // Points come from outside data; a negative count is shown as none won.
    const int64_t p = std::max<int64_t>(0, (*score.points)[0]);
    const int64_t q = std::max<int64_t>(0, (*score.points)[1]);
    // Tiebreak points must be handled before the deuce test, or a tiebreak at 5-4 would read
    // "AD-40".
    if (score.inTiebreak)
        return formatInteger(p) + "-" + formatInteger(q);
    // From here only the difference matters: 3-3 and 5-5 are both "40-40", and 5-4 is "AD-40". A
    // score of 4-2 fails this test and reads "40-30" below.
    if (p >= deuce && q >= deuce) {
        if (p == q)
            return "40-40";
        return p > q ? "AD-40" : "40-AD";
    }
    return std::string(pointName(p)) + "-" + std::string(pointName(q));
}

ItemText TennisFormatter::text(const SportEvent& event, const TennisScore& score) {
    const std::string first = event.participants.size() > 0 ? event.participants[0].code : std::string();
    const std::string second = event.participants.size() > 1 ? event.participants[1].code : std::string();
    const bool live = event.status.is<EventStatus::Live>();
    const std::string sets = setsText(score, live);
    const std::optional<std::string> end = tail(event, score);

    ItemText text;
    LineBuilder line;
    line.secondary(competitionText(event) + std::string(separator));
    line.primary(first);
    // The server is an index into the participants, 0 or 1. The sets follow the first player's
    // marker, since each pair of games is written from that player's side.
    if (live && score.server == 0)
        line.primary(serveMarker);
    if (!sets.empty())
        line.primary(" " + sets);
    line.secondary(versus);
    line.primary(second);
    if (live && score.server == 1)
        line.primary(serveMarker);
    if (end)
        line.secondary(std::string(separator) + *end);
    text.line = line.take();

    text.label = first + std::string(versus) + second;
    text.value = live ? sets : end.value_or(sets);

    if (live) {
        if (auto game = gameText(score)) {
            LineBuilder row;
            row.secondary(score.inTiebreak ? "Tiebreak " : "Game ");
            row.primary(*game);
            text.details.push_back(row.take());
        }
    }
    return text;
}

} // namespace corvane
