/*
 * Builds line, label and value of a football match from one goals string and one status suffix, so
 * the line and the value cannot disagree. The suffix brings its own separator and is empty when
 * the status gives no word, which leaves a bare "ARS 2-1 CHE" with nothing trailing.
 */
#include "sports/format/FootballFormatter.h"

#include "engine/base/Numbers.h"
#include "sports/format/SportFormatter.h"

namespace corvane {

namespace {

// The match clock while live, "FT" once over, a break's or abandonment's reason.
std::string statusWord(const SportEvent& event, const FootballScore& score) {
    const EventStatus& status = event.status;
    if (status.is<EventStatus::Live>())
        return score.minute.value_or("Live");
    if (auto* b = status.as<EventStatus::Break>())
        return b->reason;
    if (status.is<EventStatus::Finished>())
        return "FT";
    if (auto* a = status.as<EventStatus::Abandoned>())
        return a->reason.value_or("Abandoned");
    return {};
}

} // namespace

ItemText FootballFormatter::text(const SportEvent& event, const FootballScore& score) {
    // The order of the participants decides the sides: the first is paired with score.home, the
    // second with score.away. A missing participant becomes an empty code instead of a read past
    // the end.
    const std::string home = event.participants.size() > 0 ? event.participants[0].code : std::string();
    const std::string away = event.participants.size() > 1 ? event.participants[1].code : std::string();
    const std::string goals = formatInteger(score.home) + "-" + formatInteger(score.away);
    const std::string word = statusWord(event, score);
    const std::string suffix = word.empty() ? std::string() : std::string(SportFormatter::separator) + word;

    ItemText text;
    LineBuilder line;
    line.primary(home + " " + goals + " " + away);
    line.secondary(suffix);
    text.line = line.take();
    text.label = home + std::string(SportFormatter::versus) + away;
    text.value = goals + suffix;
    return text;
}

} // namespace corvane
