/*
 * Builds the texts for a cricket event: a one-line summary, a label with a value, and detail rows.
 * text() is the entry point; it turns to a simpler form when there are no innings and otherwise
 * puts the side of the last innings first. The end of the line depends on the status, and during
 * play or a break chaseText() supplies it when a chase is on.
 */
#include "sports/format/CricketFormatter.h"

#include "engine/base/Numbers.h"
#include "sports/format/SportFormatter.h"

#include <limits>

namespace corvane {

namespace {

// Views, so they are wrapped in std::string wherever they are joined to a string with +.
constexpr std::string_view separator = SportFormatter::separator;
constexpr std::string_view versus = SportFormatter::versus;

// Counts come from outside data and may be anything; the difference saturates
// instead of overflowing.
int64_t saturatingDifference(int64_t a, int64_t b) {
    int64_t out = 0;
    if (!__builtin_sub_overflow(a, b, &out))
        return out;
    // Subtracting a negative number can only overflow upwards and a positive one only downwards,
    // so the sign of b picks the limit.
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

std::vector<std::string> codesOf(const SportEvent& event) {
    std::vector<std::string> codes;
    for (const auto& participant : event.participants)
        codes.push_back(participant.code);
    return codes;
}

// Every innings of one side, "310 & 187/4".
std::string inningsText(const std::vector<CricketInnings>& innings, const std::string& team) {
    std::string out;
    for (const auto& one : innings) {
        if (one.team != team)
            continue;
        if (!out.empty())
            out += " & ";
        out += one.scoreText();
    }
    return out;
}

std::optional<std::string> tail(const SportEvent& event, const CricketScore& score) {
    const EventStatus& status = event.status;
    // A chase stays visible during a break, placed after the reason.
    if (auto* b = status.as<EventStatus::Break>()) {
        if (auto chase = CricketFormatter::chaseText(score))
            return b->reason + std::string(separator) + *chase;
        return b->reason;
    }
    if (status.is<EventStatus::Live>()) {
        // What is still needed takes precedence over the headline, which shows only when there is
        // no chase.
        if (auto chase = CricketFormatter::chaseText(score))
            return chase;
        return event.headline;
    }
    if (status.is<EventStatus::Finished>() || status.is<EventStatus::Abandoned>())
        return SportFormatter::statusText(event);
    return std::nullopt;
}

// A match that has begun (or ended) without a ball bowled.
ItemText textBeforePlay(const SportEvent& event, const std::vector<std::string>& codes) {
    ItemText text;
    // Without two codes there is no pairing to show, so the competition stands in.
    text.label = codes.size() >= 2 ? codes[0] + std::string(versus) + codes[1] : event.competition;
    if (auto status = SportFormatter::statusText(event))
        text.value = *status;
    else
        text.value = event.headline.value_or("Live");
    LineBuilder line;
    line.primary(text.label);
    line.secondary(std::string(separator) + text.value);
    text.line = line.take();
    return text;
}

} // namespace

// With a target of 180, 150 runs, 120 balls per innings and 96 bowled, the text is "need 30 off
// 24". Without a ball limit or a ball count it is just "need 30".
std::optional<std::string> CricketFormatter::chaseText(const CricketScore& score) {
    if (score.innings.size() < 2 || !score.target)
        return std::nullopt;
    const CricketInnings& last = score.innings.back();
    const int64_t need = saturatingDifference(*score.target, last.runs);
    // The target has been reached, so nothing is left to chase.
    if (need < 1)
        return std::nullopt;
    if (score.ballsPerInnings && last.balls) {
        const int64_t left = saturatingDifference(*score.ballsPerInnings, *last.balls);
        // No balls remain, so "off 0" is never shown.
        if (left < 1)
            return std::nullopt;
        return "need " + formatInteger(need) + " off " + formatInteger(left);
    }
    return "need " + formatInteger(need);
}

// Rows come in a fixed order of batters, bowler and recent balls, and a part without data adds no
// row, so a row's index does not tell what it holds.
std::vector<TextLine> CricketFormatter::details(const CricketScore& score) {
    std::vector<TextLine> rows;

    LineBuilder batters;
    // At most the first two batters are shown. One on strike with 34 runs from 20 balls reads
    // "34*" and then "(20)" after the name.
    for (size_t i = 0; i < score.batters.size() && i < 2; ++i) {
        const CricketBatter& batter = score.batters[i];
        if (i > 0)
            batters.secondary(separator);
        batters.secondary(batter.name + " ");
        batters.primary(formatInteger(batter.runs) + (batter.onStrike ? "*" : ""));
        if (batter.balls)
            batters.secondary(" (" + formatInteger(*batter.balls) + ")");
    }
    if (!batters.segments().empty())
        rows.push_back(batters.take());

    if (score.bowler) {
        const CricketBowler& bowler = *score.bowler;
        LineBuilder row;
        row.secondary(bowler.name + " ");
        // Wickets come before runs, so 2 for 31 reads "2/31".
        row.primary(formatInteger(bowler.wickets) + "/" + formatInteger(bowler.runs));
        row.secondary(" (" + CricketInnings::overs(bowler.balls) + ")");
        rows.push_back(row.take());
    }

    std::string recent;
    for (size_t i = 0; i < score.recentBalls.size(); ++i)
        recent += (i > 0 ? " " : "") + score.recentBalls[i];
    LineBuilder balls;
    balls.secondary(recent);
    if (!balls.segments().empty())
        rows.push_back(balls.take());

    return rows;
}

ItemText CricketFormatter::text(const SportEvent& event, const CricketScore& score) {
    const std::vector<std::string> codes = codesOf(event);
    // Must come before back() below, which is undefined on an empty list.
    if (score.innings.empty())
        return textBeforePlay(event, codes);

    const CricketInnings& last = score.innings.back();
    const std::string& batting = last.team;
    // The first participant whose code differs from the batting side's; it stays empty when there
    // is none.
    std::string other;
    for (const auto& code : codes) {
        if (code != batting) {
            other = code;
            break;
        }
    }
    const bool live = event.status.is<EventStatus::Live>();
    // Overs appear only while play is live and the ball count is known; a break or a result drops
    // them from both the line and the value.
    const bool showOvers = live && last.balls.has_value();
    const std::string overs = showOvers ? CricketInnings::overs(*last.balls) : std::string();

    ItemText text;
    LineBuilder line;
    // All innings of the batting side are joined, so a second innings reads like "310 & 187/4"
    // after the code.
    line.primary(batting + " " + inningsText(score.innings, batting));
    if (showOvers)
        line.secondary(" (" + overs + ")");
    line.secondary(versus);
    line.primary(other);
    // A side that has not batted yet is shown by its code alone.
    if (const std::string otherInnings = inningsText(score.innings, other); !otherInnings.empty())
        line.primary(" " + otherInnings);
    if (auto end = tail(event, score))
        line.secondary(std::string(separator) + *end);
    text.line = line.take();

    text.label = batting + std::string(versus) + other;
    if (showOvers)
        text.value = last.scoreText() + std::string(separator) + overs;
    else
        text.value = SportFormatter::statusText(event).value_or(last.scoreText());

    // Batters, bowler and recent balls are listed only while the match is live or in a break;
    // otherwise the details keep their default.
    if (live || event.status.is<EventStatus::Break>())
        text.details = details(score);
    return text;
}

} // namespace corvane
