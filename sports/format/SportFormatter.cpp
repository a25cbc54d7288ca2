/*
 * Supplies the label and status wording that do not depend on a score. Both upcoming and scoreless
 * start from matchLabel and reuse their value as the tail of the line, so the value has to be set
 * before the line is built. statusText stays absent for a live event, and that absence is what
 * sends scoreless on to the headline and then to "Live".
 */
#include "sports/format/SportFormatter.h"

#include "sports/format/StartTime.h"

namespace corvane {

namespace {

constexpr std::string_view raceStage = "Race";

} // namespace

std::optional<std::string> SportFormatter::statusText(const SportEvent& event) {
    const EventStatus& status = event.status;
    if (auto* b = status.as<EventStatus::Break>())
        return b->reason;
    if (status.is<EventStatus::Finished>())
        return event.headline.value_or("Result");
    if (auto* a = status.as<EventStatus::Abandoned>())
        return a->reason.value_or("Abandoned");
    return std::nullopt;
}

std::string SportFormatter::matchLabel(const SportEvent& event) {
    // Both branches name strings held by the event, so the reference stays valid throughout the
    // call without a copy.
    const std::string& competition = event.competitionCode ? *event.competitionCode : event.competition;
    if (event.sport != Sport::f1) {
        // A single participant is not enough for a pairing; the competition then stands in as the
        // label. Participants beyond the second are ignored.
        if (event.participants.size() >= 2)
            return event.participants[0].code + std::string(versus) + event.participants[1].code;
        return competition;
    }
    std::string label = "F1 " + competition;
    // A coming qualifying or sprint names its part of the weekend; once running
    // the live text says what is on.
    if (event.status.is<EventStatus::Scheduled>() && event.stage && *event.stage != raceStage)
        label += " " + *event.stage;
    return label;
}

ItemText SportFormatter::upcoming(const SportEvent& event, Instant start, const FormatContext& context) {
    ItemText text;
    text.label = matchLabel(event);
    LineBuilder line;
    line.primary(text.label);
    // The comparison is strict: a start equal to now already reads as under way. An event still
    // marked scheduled after its start therefore stops announcing a time that has passed.
    if (start > context.now) {
        text.value = StartTime::text(start, context);
        line.secondary(std::string(separator) + "starts " + text.value);
    } else {
        text.value = std::string(SportEvent::underWayText);
        line.secondary(std::string(separator) + text.value);
    }
    text.line = line.take();
    return text;
}

ItemText SportFormatter::scoreless(const SportEvent& event) {
    ItemText text;
    text.label = matchLabel(event);
    if (auto status = statusText(event))
        text.value = *status;
    else
        text.value = event.headline.value_or("Live");
    LineBuilder line;
    line.primary(text.label);
    line.secondary(std::string(separator) + text.value);
    text.line = line.take();
    return text;
}

} // namespace corvane
