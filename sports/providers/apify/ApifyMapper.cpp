/*
 * Converts the text of a scores snapshot into the program's own events, tables and feed status.
 * snapshot() checks the version and parses; its result then goes to events(), standings() or
 * status(), which do not depend on one another and can be called in any order. The first two work
 * out which feeds are healthy at the given time and flag the rest as stale, without removing
 * anything. No state is kept between calls apart from the constant table of feed names, and the
 * caller supplies the clock.
 */
#include "sports/providers/apify/ApifyMapper.h"

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/base/Url.h"
#include "engine/http/HTTPClient.h"
#include "engine/http/SourceError.h"

#include <algorithm>

namespace corvane {

namespace {

// Compares with ASCII digits only, so a byte of a multi-byte character, negative where char is
// signed, is simply not a digit; std::isdigit would be undefined for it.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The stage text with its letter case, hyphens and spacing taken out of play, as
// words: "Semi-Finals" -> {"semifinals"}, "Round  of 16" -> {"round", "of", "16"}.
std::vector<std::string> normalisedWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        // A hyphen vanishes without ending the word, while a space ends it. That is how
        // "Semi-Finals" becomes one word.
        if (c == '-')
            continue;
        if (c == ' ') {
            if (!word.empty())
                words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it must be cleared before the next
            // word is collected.
            word.clear();
            continue;
        }
        // Only A to Z are lowered; other bytes, accented letters included, pass through unchanged.
        word += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // The last word has no space after it to push it out, so it is added here.
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// Puts single spaces between the words, so that a stage can be compared as a whole whatever its
// original spacing.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& word : words) {
        if (!out.empty())
            out += ' ';
        out += word;
    }
    return out;
}

// The number a word starts with ("2nd" -> 2); absent without leading digits or
// when they do not fit int64.
std::optional<int64_t> leadingNumber(std::string_view word) {
    size_t end = 0;
    while (end < word.size() && isDigit(word[end]))
        ++end;
    if (end == 0)
        return std::nullopt;
    return parseInteger(word.substr(0, end));
}

// healthySources() gives an empty set for an old snapshot, which makes everything in it stale. A
// source id that the snapshot's feed list does not contain is stale as well.
bool isStale(const std::set<std::string>& healthy, const std::string& source) {
    return healthy.empty() || !healthy.contains(source);
}

} // namespace

// Display names for known feed ids. An id that is not listed here is shown as it stands, so a new
// feed works without an entry.
const std::map<std::string, std::string>& ApifyMapper::sourceNames() {
    static const std::map<std::string, std::string> names{
        {"bbc-cricket", "BBC cricket"},   {"espn-tennis", "ESPN tennis"},     {"wta", "WTA calendar"},
        {"bbc-football", "BBC football"}, {"espn-football", "ESPN football"},
    };
    return names;
}

Apify::Snapshot ApifyMapper::snapshot(std::string_view body) {
    // The version is read on its own first: a later schema may change any other
    // key, and its document must be refused with a text that says why.
    const auto header = HTTPClient::decode<Apify::Header>(body);
    // Older and newer versions are both refused; only an exact match goes on to the full parse.
    if (header.schemaVersion != Apify::schemaVersion)
        throw SourceError::malformed("scores snapshot is schema version " +
                                     formatInteger(header.schemaVersion) + "; this Lumaro reads version " +
                                     formatInteger(Apify::schemaVersion));

    // The body is parsed a second time, now in full. Failures inside single events or tables are
    // only counted, and the snapshot is still returned without them.
    auto snapshot = HTTPClient::decode<Apify::Snapshot>(body);
    // Two bad events and one bad table are logged as one line with the number 3.
    const int64_t dropped = snapshot.events.dropped + snapshot.standings.dropped;
    if (dropped >= 1)
        Log::providers().error("Scores feed: dropped " + formatInteger(dropped) +
                               " unreadable events or tables");
    return snapshot;
}

// Returns the ids of the feeds whose data can be shown as current. The age limit is exclusive: a
// snapshot exactly staleAfter old still counts.
std::set<std::string> ApifyMapper::healthySources(const Apify::Snapshot& snapshot, Instant now) {
    // A snapshot nobody has rewritten for a while says nothing about any feed.
    if (now.since(snapshot.generatedAt) > ScoresFeedStatus::staleAfter)
        return {};
    // A feed needs both no error and at least one success, so one that has never been read is not
    // healthy even when it reports no error. How long ago the success was is not looked at.
    std::set<std::string> healthy;
    for (const auto& source : snapshot.sources)
        if (!source.error && source.lastSuccess)
            healthy.insert(source.id);
    return healthy;
}

std::vector<SportEvent> ApifyMapper::events(const Apify::Snapshot& snapshot, Instant now) {
    // Worked out once for the snapshot, since each event needs only a lookup in the set.
    const auto healthy = healthySources(snapshot, now);
    std::vector<SportEvent> out;
    out.reserve(snapshot.events.elements.size());
    for (const auto& item : snapshot.events.elements)
        out.push_back(event(item, isStale(healthy, item.source)));
    return out;
}

SportEvent ApifyMapper::event(const Apify::Event& event, bool isStale) {
    std::vector<Participant> participants;
    participants.reserve(event.participants.size());
    for (const auto& participant : event.participants)
        participants.push_back(Participant{.id = participant.id,
                                           .name = participant.name,
                                           .code = participant.code,
                                           .country = participant.country});

    // Stays as it is when the event has no score, as before a start.
    Score score = Score::none();
    if (event.score) {
        if (const auto* c = event.score->as<Apify::Cricket>())
            score = cricket(*c);
        else if (const auto* t = event.score->as<Apify::Tennis>())
            score = tennis(*t);
        else if (const auto* f = event.score->as<Apify::Football>())
            score = FootballScore{.home = f->home, .away = f->away, .minute = f->minute};
    }

    // The feed's own id goes no further than the stale flag: the result names sourceID as its
    // source, whichever feed the event came from.
    return SportEvent{
        .id = event.id,
        .sport = event.sport,
        .competition = event.competition,
        .competitionCode = event.competitionCode,
        .stage = stage(event.stage, event.sport),
        .status = status(event.status),
        .participants = std::move(participants),
        .score = std::move(score),
        .clock = event.clock,
        .headline = event.headline,
        .updatedAt = event.updatedAt,
        .source = sourceID,
        // Only web pages are linked; any other scheme in outside data is no link.
        .matchURL = event.matchURL ? Url::webLink(*event.matchURL) : std::nullopt,
        .isStale = isStale,
    };
}

// Each state carries over only what it uses: the start time survives for scheduled events alone. A
// break without a reason gets the text "Break", while an abandonment without one keeps it absent.
EventStatus ApifyMapper::status(const Apify::Status& status) {
    using State = Apify::Status::State;
    switch (status.state) {
    case State::scheduled:
        return EventStatus::scheduled(status.start);
    case State::live:
        return EventStatus::live();
    case State::break_:
        return EventStatus::break_(status.reason.value_or("Break"));
    case State::finished:
        return EventStatus::finished(status.finishedAt);
    case State::abandoned:
        return EventStatus::abandoned(status.reason);
    }
    // Each listed state has returned by now; this gives a result for a value outside the
    // enumeration.
    return EventStatus::live();
}

// Shortens tennis round names: "Quarter-Finals" gives "QF", "2nd Round" gives "R2" and "Qualifying
// Round 1" gives "Q1". Other sports keep their text, and so does a tennis stage that fits no
// pattern.
std::optional<std::string> ApifyMapper::stage(const std::optional<std::string>& stage, Sport sport) {
    if (!stage || sport != Sport::tennis)
        return stage;

    const auto words = normalisedWords(*stage);
    const std::string text = joined(words);
    // The whole text must match, so that "Semi-Final" or a longer title containing "final" is not
    // taken for the final.
    if (text == "final")
        return "F";
    if (text == "semifinal" || text == "semifinals")
        return "SF";
    if (text == "quarterfinal" || text == "quarterfinals")
        return "QF";
    // "Round of 16" becomes "R16". When the third word is not a number, as in "Round of Sixteen",
    // control falls to the next test, finds no digits there and ends with the original text.
    if (words.size() == 3 && words[0] == "round" && words[1] == "of") {
        if (const auto number = parseInteger(words[2]))
            return "R" + formatInteger(*number);
    }
    if (std::ranges::find(words, "round") != words.end()) {
        const bool qualifying = std::ranges::find(words, "qualifying") != words.end();
        // The first word that starts with digits decides, wherever it stands, so "1st Round" and
        // "Round 1" both give "R1".
        for (const auto& word : words) {
            if (const auto number = leadingNumber(word))
                return (qualifying ? "Q" : "R") + formatInteger(*number);
        }
    }
    // Returns the text as received, not the lowered words: "Round Robin" has no number and keeps
    // its capitals.
    return stage;
}

CricketScore ApifyMapper::cricket(const Apify::Cricket& cricket) {
    CricketScore score;
    // value_or returns a copy, which the range-for keeps alive for the loop; an absent list simply
    // runs it zero times.
    for (const auto& innings : cricket.innings.value_or(std::vector<Apify::Cricket::Innings>{}))
        score.innings.push_back(CricketInnings{.team = innings.team,
                                               .runs = innings.runs,
                                               .wickets = innings.wickets,
                                               .balls = innings.balls,
                                               .declared = innings.declared.value_or(false)});
    score.target = cricket.target;
    score.ballsPerInnings = cricket.ballsPerInnings;
    for (const auto& batter : cricket.batters.value_or(std::vector<Apify::Cricket::Batter>{}))
        score.batters.push_back(CricketBatter{.name = batter.name,
                                              .runs = batter.runs,
                                              .balls = batter.balls,
                                              .fours = batter.fours,
                                              .sixes = batter.sixes,
                                              .onStrike = batter.onStrike.value_or(false)});
    // A bowler's figures are shown whole or not at all.
    if (const auto& bowler = cricket.bowler; bowler && bowler->balls && bowler->runs && bowler->wickets)
        score.bowler = CricketBowler{.name = bowler->name,
                                     .balls = *bowler->balls,
                                     .runs = *bowler->runs,
                                     .wickets = *bowler->wickets};
    // Absent and empty lists become the same here, unlike lastWicket below, which stays absent.
    score.recentBalls = cricket.recentBalls.value_or(std::vector<std::string>{});
    score.lastWicket = cricket.lastWicket;
    return score;
}

TennisScore ApifyMapper::tennis(const Apify::Tennis& tennis) {
    TennisScore score;
    // Entries that are not pairs are skipped and later ones move up: [[6,4],[3],[7,6]] gives two
    // sets, 6-4 and 7-6.
    if (tennis.sets) {
        for (const auto& games : *tennis.sets)
            if (games.size() == 2)
                score.sets.push_back(TennisSet{.a = games[0], .b = games[1]});
    }
    // Any other number leaves the server unset; it is not forced into range.
    if (tennis.server && (*tennis.server == 0 || *tennis.server == 1))
        score.server = tennis.server;
    if (tennis.points && tennis.points->size() == 2)
        score.points = tennis.points;
    score.inTiebreak = tennis.inTiebreak.value_or(false);
    // An absent value counts as best of three; a value that is present is passed on unchecked.
    score.bestOf = tennis.bestOf.value_or(3);
    return score;
}

// Tables and their rows keep the snapshot's order, and positions are copied, not recalculated. The
// snapshot has nothing to fill next with, so it is left empty.
std::vector<Standings> ApifyMapper::standings(const Apify::Snapshot& snapshot, Instant now) {
    const auto healthy = healthySources(snapshot, now);
    std::vector<Standings> out;
    out.reserve(snapshot.standings.elements.size());
    for (const auto& table : snapshot.standings.elements) {
        std::vector<Standings::Row> rows;
        rows.reserve(table.rows.size());
        for (const auto& row : table.rows)
            rows.push_back(Standings::Row{
                .position = row.position, .code = row.code, .name = row.name, .points = row.points});
        out.push_back(Standings{
            .id = table.id,
            .sport = table.sport,
            .title = table.title,
            .rows = std::move(rows),
            .next = std::nullopt,
            .updatedAt = table.updatedAt,
            .source = sourceID,
            .isStale = isStale(healthy, table.source),
        });
    }
    return out;
}

// Reports the feeds for the given sports. Age is not judged here: generatedAt is passed along for
// the caller to compare. With an empty set of sports, only feeds whose sport text is not
// recognised remain.
ScoresFeedStatus ApifyMapper::status(const Apify::Snapshot& snapshot, const std::set<Sport>& sports) {
    ScoresFeedStatus status{.generatedAt = snapshot.generatedAt, .sources = {}};
    const auto& names = sourceNames();
    for (const auto& source : snapshot.sources) {
        // A feed of a sport nobody follows is nobody's business; a feed whose sport
        // text names no sport is always shown.
        if (const auto sport = fromRawValue<Sport>(std::string_view(source.sport));
            sport && !sports.contains(*sport))
            continue;
        const auto name = names.find(source.id);
        status.sources.push_back(ScoresFeedStatus::Source{
            .id = source.id,
            .name = name != names.end() ? name->second : source.id,
            .lastSuccess = source.lastSuccess,
            .error = source.error,
        });
    }
    return status;
}

} // namespace corvane
