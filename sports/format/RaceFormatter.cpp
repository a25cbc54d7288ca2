/*
 * Turns the running order of a race into a line, a label, a value and up to two detail rows.
 * Whether the session is over decides between lap and final wording, in the line and in the value
 * alike. The line and the detail rows walk the same order separately through appendPosition, so a
 * followed driver in fifth place appears in both.
 */
#include "sports/format/RaceFormatter.h"

#include "engine/base/Numbers.h"
#include "engine/base/UnicodeText.h"
#include "sports/format/SportFormatter.h"

#include <vector>

namespace corvane {

namespace {

constexpr std::string_view separator = SportFormatter::separator;
constexpr std::string_view raceStage = "Race";
constexpr std::string_view sprintStage = "Sprint";
constexpr size_t podium = 3; // positions always on the line
constexpr size_t detailsPerRow = 2;
constexpr size_t detailRows = 2;

// " +1.2" or " +1L"; nothing for the leader or an unknown gap. Seconds are written
// with a point whatever the user's locale.
std::string gapText(const RaceGap& gap) {
    if (auto* s = gap.as<RaceGap::Seconds>())
        return " +" + formatFixed(s->value, 1);
    if (auto* l = gap.as<RaceGap::Laps>())
        return " +" + formatInteger(l->value) + "L";
    return {};
}

// The number comes from the entry itself, not from its index in the order. With the separator as
// prefix, an entry at position 2 with a gap of 1.2 seconds reads " · P2 BBB +1.2".
void appendPosition(LineBuilder& line, const RacePosition& position, std::string_view prefix) {
    line.secondary(std::string(prefix) + "P" + formatInteger(position.position) + " ");
    line.primary(position.driver);
    line.secondary(gapText(position.gap));
}

} // namespace

std::string RaceFormatter::lapText(int64_t lap, std::optional<int64_t> total) {
    std::string text = "L" + formatInteger(lap);
    if (total)
        text += "/" + formatInteger(*total);
    return text;
}

ItemText RaceFormatter::text(const SportEvent& event, const RaceScore& score, const FormatContext& context) {
    const std::string comp = event.competitionCode.value_or(event.competition);
    const EventStatus& status = event.status;
    const bool over = status.is<EventStatus::Finished>() || status.is<EventStatus::Abandoned>();
    // The race itself is the unnamed default, so its stage is dropped from the line; another stage
    // is written after the competition, as in "F1 MON Sprint". The comparison is exact, including
    // case.
    const std::optional<std::string> stageText =
        event.stage && *event.stage != raceStage ? event.stage : std::optional<std::string>();
    // An event without a stage counts as the race. Other sessions, such as a qualifying, get no "
    // Final" when they are over.
    const bool countsAsRace = !event.stage || *event.stage == raceStage || *event.stage == sprintStage;

    LineBuilder line;
    line.secondary("F1 ");
    line.primary(comp);
    if (stageText)
        line.secondary(" " + *stageText);
    if (over && countsAsRace)
        line.secondary(" Final");
    if (!over && score.lap)
        line.secondary(" " + lapText(*score.lap, score.totalLaps));

    // The podium places, then any followed driver further back.
    const std::vector<RacePosition>& order = score.order;
    for (size_t i = 0; i < order.size(); ++i) {
        // The cut goes by index, so the first three entries are shown whatever position numbers
        // they carry. The driver is uppercased before the lookup, so the emphasis set must hold
        // upper-case entries to match.
        if (i >= podium && !context.emphasis.contains(UnicodeText::uppercased(order[i].driver)))
            continue;
        appendPosition(line, order[i], separator);
    }
    if (auto* b = status.as<EventStatus::Break>())
        line.secondary(std::string(separator) + b->reason);
    else if (status.is<EventStatus::Live>() && event.headline)
        line.secondary(std::string(separator) + *event.headline);

    ItemText text;
    text.line = line.take();
    text.label = "F1 " + comp;
    // Before the end, the value joins whichever of lap and leader are known: "L12 · AAA" with
    // both, "AAA" without a lap, and an empty value with neither. The total number of laps stays
    // on the line only.
    if (!over) {
        std::vector<std::string> parts;
        if (score.lap)
            parts.push_back("L" + formatInteger(*score.lap));
        if (!order.empty())
            parts.push_back(order.front().driver);
        for (size_t i = 0; i < parts.size(); ++i)
            text.value += (i > 0 ? std::string(separator) : std::string()) + parts[i];
    } else if (event.headline) {
        // Once over, the event's headline takes precedence over a winner derived from the first
        // entry of the order.
        text.value = *event.headline;
    } else if (!order.empty()) {
        text.value = order.front().driver + " wins";
    } else {
        text.value = "Final";
    }

    for (size_t row = 0; row < detailRows; ++row) {
        // The rows start at indexes 3 and 5. With six entries the first row holds indexes 3 and 4
        // and the second only index 5; with three or fewer the loop stops before adding a row.
        const size_t start = podium + row * detailsPerRow;
        if (start >= order.size())
            break;
        LineBuilder details;
        for (size_t i = start; i < order.size() && i < start + detailsPerRow; ++i)
            appendPosition(details, order[i], i > start ? separator : std::string_view());
        text.details.push_back(details.take());
    }
    return text;
}

} // namespace corvane
