/*
 * Turns race calendars, results and championship tables into sport events, standings and follow
 * search entries. A body is decoded first, and a missing table throws; gaps further in drop one
 * element or yield an empty outcome. The functions that look ahead in a calendar share one choice
 * of current round, so the coming sessions and the next event under a table name the same race.
 * The scheduled race and its finished result are built in different functions but get their id
 * from the same helper, so both carry the same id.
 */
#include "sports/providers/jolpica/JolpicaMapper.h"

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/base/UnicodeText.h"
#include "engine/base/Url.h"
#include "engine/http/HTTPClient.h"
#include "engine/http/SourceError.h"
#include "sports/model/F1Codes.h"
#include "sports/providers/ProviderIdentity.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <map>

namespace corvane {

namespace {

// Compared in upcoming() to recognise the race among the sessions, and used in the id of the
// finished event, so sessions() and result() must both take it from here.
constexpr std::string_view raceSlug = "race";

const SourceID& sourceID() {
    return ProviderIdentity::jolpica().id;
}

// "jolpica:f1-" followed by `suffix`: the prefix of every event and table id.
std::string itemID(std::string_view suffix) {
    return sourceID().rawValue + ":f1-" + std::string(suffix);
}

// Season "2024", round "5" and slug "sprint" give "jolpica:f1-2024-5-sprint". No date goes in, so
// a session that is moved to another day keeps its id.
std::string eventID(const Jolpica::Race& race, std::string_view slug) {
    return itemID(race.season + "-" + race.round + "-" + std::string(slug));
}

// An unreadable date leaves the race without a start, and each caller then passes over that race.
std::optional<Instant> raceStart(const Jolpica::Race& race) {
    return JolpicaMapper::date(race.date, race.time);
}

// Missing text and text that is no integer both come out as absent, so callers need a single
// check.
std::optional<int64_t> integer(const std::optional<std::string>& text) {
    return text ? parseInteger(*text) : std::nullopt;
}

std::optional<double> number(const std::optional<std::string>& text) {
    return text ? parseDecimal(*text) : std::nullopt;
}

// The race's code: the known code of its circuit, else three letters of the
// circuit's country, else of the race's name.
std::string circuitCode(const Jolpica::Race& race) {
    const auto& known = F1Codes::circuits();
    if (const auto found = known.find(race.circuit.circuitId); found != known.end())
        return found->second;
    if (race.circuit.location && race.circuit.location->country)
        return F1Codes::abbreviation(*race.circuit.location->country);
    return F1Codes::abbreviation(race.raceName);
}

// Only web pages are worth a click; anything else the service sends is no link.
std::optional<Url> raceLink(const Jolpica::Race& race) {
    return race.url ? Url::webLink(*race.url) : std::nullopt;
}

// An empty code is treated like a missing one and falls back to the family name. A given code is
// upper-cased, so "abc" and "ABC" come out alike.
std::string driverCode(const Jolpica::Driver& driver) {
    if (driver.code && !driver.code->empty())
        return UnicodeText::uppercased(*driver.code);
    return F1Codes::abbreviation(driver.familyName);
}

std::string driverName(const Jolpica::Driver& driver) {
    return driver.givenName ? *driver.givenName + " " + driver.familyName : driver.familyName;
}

// The lookup goes by the constructor's id, so a changed display name does not alter a known team's
// code; the name matters only for an id the table lacks.
std::string teamCode(const Jolpica::Constructor& constructor) {
    const auto& known = F1Codes::constructors();
    if (const auto found = known.find(constructor.constructorId); found != known.end())
        return found->second;
    return F1Codes::abbreviation(constructor.name);
}

// ICU takes a 32-bit length, hence the cast, so the text must stay under 2 GiB. Ill-formed UTF-8
// becomes replacement characters instead of failing.
icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Folding makes "Laps", "LAP" and "lap" match alike. This is a substring test, with no regard to
// word boundaries.
bool mentionsLap(std::string_view text) {
    icu::UnicodeString folded = unicode(text);
    folded.foldCase();
    return folded.indexOf(icu::UnicodeString(u"lap")) >= 0;
}

// The characters at the start of `text` that are numbers of any script, so that a
// count written with other digits is seen, and then refused by the integer parse.
std::string_view leadingNumerals(std::string_view text) {
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        int32_t next = offset;
        UChar32 c = 0;
        // U8_NEXT moves `next` past one whole code point and makes `c` negative for ill-formed
        // bytes. `offset` follows only once the character is accepted, so the cut never falls
        // inside a multi-byte sequence.
        U8_NEXT(text.data(), next, length, c);
        if (c < 0 || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) == U_NT_NONE)
            break;
        offset = next;
    }
    // For "2 Laps" the loop stops at the space with offset 1 and gives "2"; for "Lap" it stops at
    // once and gives an empty view.
    return text.substr(0, static_cast<size_t>(offset));
}

// "+5.123" and "+1:02.345" as seconds behind; absent when a piece is no number.
std::optional<double> secondsBehind(std::string_view rest) {
    // Pieces between colons are read left to right in base 60: "1:02.345" gives 1, then 1 * 60 +
    // 2.345 = 62.345.
    double value = 0;
    bool anyPiece = false;
    size_t begin = 0;
    while (begin <= rest.size()) {
        // Without a further colon find() returns npos, which min() turns into the text's length.
        // `begin` then becomes length + 1 and ends the loop, while a `begin` equal to the length
        // is still a valid start for substr() and gives an empty piece.
        const size_t end = std::min(rest.find(':', begin), rest.size());
        const std::string_view piece = rest.substr(begin, end - begin);
        // An empty piece is skipped without multiplying by 60. `anyPiece` tells a text of nothing
        // but colons, or an empty one, from a real gap of 0.
        if (!piece.empty()) {
            const auto parsed = parseDecimal(piece);
            if (!parsed)
                return std::nullopt;
            value = value * 60 + *parsed;
            anyPiece = true;
        }
        begin = end + 1;
    }
    if (!anyPiece)
        return std::nullopt;
    return value;
}

Jolpica::Response decodeResponse(std::string_view body) {
    return HTTPClient::decode<Jolpica::Response>(body);
}

Jolpica::StandingsTable decodeStandings(std::string_view body) {
    Jolpica::Response response = decodeResponse(body);
    // The test must come before the dereference below. A table that is present but has no lists
    // passes here and is left to the callers, which answer with an empty outcome.
    if (!response.body.standings)
        throw SourceError::malformed("no StandingsTable");
    return std::move(*response.body.standings);
}

} // namespace

std::optional<Instant> JolpicaMapper::date(std::string_view date, const std::optional<std::string>& time) {
    // "2024-03-02" and "15:00:00Z" become "2024-03-02T15:00:00Z". The default time carries its own
    // "Z", because text without a zone is refused. A time that is present but empty is not
    // replaced by the default.
    const std::string text = std::string(date) + "T" + (time ? *time : std::string("00:00:00Z"));
    return Instant::fromISO8601(text);
}

std::vector<JolpicaMapper::Session> JolpicaMapper::sessions(const Jolpica::Race& race) {
    // The session may come under either of two fields. sprintQualifying wins when both are
    // present, and both get the same name and slug.
    const Jolpica::Session* sprintQualifying = race.sprintQualifying
                                                   ? &*race.sprintQualifying
                                                   : (race.sprintShootout ? &*race.sprintShootout : nullptr);
    // names[row] labels sources[row]: the two arrays must keep the same order and length, since
    // the loop takes its bound from `sources` and indexes both.
    const std::pair<const char*, const char*> names[] = {
        {"FP1", "fp1"},       {"FP2", "fp2"},     {"FP3", "fp3"}, {"Sprint Quali", "sprint-quali"},
        {"Sprint", "sprint"}, {"Quali", "quali"},
    };
    const Jolpica::Session* sources[] = {
        race.firstPractice ? &*race.firstPractice : nullptr,
        race.secondPractice ? &*race.secondPractice : nullptr,
        race.thirdPractice ? &*race.thirdPractice : nullptr,
        sprintQualifying,
        race.sprint ? &*race.sprint : nullptr,
        race.qualifying ? &*race.qualifying : nullptr,
    };

    std::vector<Session> out;
    for (size_t row = 0; row < std::size(sources); ++row) {
        if (!sources[row])
            continue;
        if (const auto start = date(sources[row]->date, sources[row]->time))
            out.push_back(Session{names[row].first, names[row].second, *start});
    }
    // The race is appended last, so the stable sort leaves it behind a session that starts at the
    // same instant. upcoming() relies on the sorted order when it takes the front and the back.
    if (const auto start = raceStart(race))
        out.push_back(Session{"Race", std::string(raceSlug), *start});
    std::stable_sort(out.begin(), out.end(),
                     [](const Session& a, const Session& b) { return a.start < b.start; });
    return out;
}

std::optional<std::pair<Jolpica::Race, Instant>>
JolpicaMapper::currentRound(const std::vector<Jolpica::Race>& races, Instant now) {
    const Jolpica::Race* current = nullptr;
    Instant currentStart;
    for (const auto& race : races) {
        const auto start = raceStart(race);
        // With a span of 10800 seconds, a race that started at 13:00 is current up to, but not
        // including, 16:00.
        if (!start || !(*start + currentRoundSpan > now))
            continue;
        if (!current || *start < currentStart) {
            // Points into the caller's vector, which does not change during the loop; the race is
            // copied on return, so the result does not depend on that vector's life.
            current = &race;
            currentStart = *start;
        }
    }
    if (!current)
        return std::nullopt;
    return std::pair{*current, currentStart};
}

std::optional<Standings::NextEvent> JolpicaMapper::nextEvent(const std::vector<Jolpica::Race>& races,
                                                             Instant now) {
    const auto round = currentRound(races, now);
    if (!round)
        return std::nullopt;
    // The start may lie up to three hours back, since a race under way is still the current round.
    return Standings::NextEvent{
        .code = circuitCode(round->first),
        .name = round->first.raceName,
        .start = round->second,
    };
}

std::vector<SportEvent> JolpicaMapper::upcoming(const std::vector<Jolpica::Race>& races, Instant now) {
    const auto round = currentRound(races, now);
    if (!round)
        return {};
    const Jolpica::Race& race = round->first;

    std::vector<Session> coming;
    for (auto& session : sessions(race)) {
        // A session that starts exactly now is already left out. Once the race has begun and
        // nothing follows it, the list is empty even though currentRound() still finds the round.
        if (session.start > now)
            coming.push_back(std::move(session));
    }
    if (coming.empty())
        return {};

    // The sessions are sorted, so the front is the next one. With FP3, Quali and Race to come, FP3
    // and Race are picked; with the race alone left, front and back are equal and it is listed
    // once.
    std::vector<Session> picked{coming.front()};
    if (coming.back().slug == raceSlug && coming.back() != coming.front())
        picked.push_back(coming.back());

    const std::string code = circuitCode(race);
    const std::optional<Url> link = raceLink(race);
    std::vector<SportEvent> events;
    for (const auto& session : picked) {
        events.push_back(SportEvent{
            .id = eventID(race, session.slug),
            .sport = Sport::f1,
            .competition = race.raceName,
            .competitionCode = code,
            .stage = session.name,
            .status = EventStatus::scheduled(session.start),
            .participants = {},
            .score = Score::none(),
            .clock = std::nullopt,
            .headline = std::nullopt,
            .updatedAt = now,
            .source = sourceID(),
            .matchURL = link,
            .isStale = false,
        });
    }
    return events;
}

bool JolpicaMapper::wantsResult(const std::vector<Jolpica::Race>& races, Instant now) {
    return std::any_of(races.begin(), races.end(), [now](const Jolpica::Race& race) {
        const auto start = raceStart(race);
        // The first comparison is needed because a future race has a negative age, which would
        // also pass the window test. A race that started at 13:00 is wanted up to and including
        // 23:00.
        return start && *start <= now && now.since(*start) <= resultWindow;
    });
}

std::vector<Jolpica::Race> JolpicaMapper::races(std::string_view body) {
    Jolpica::Response response = decodeResponse(body);
    // Only an absent table is an error; a table with an empty race list gives an empty vector.
    if (!response.body.races)
        throw SourceError::malformed("no RaceTable");
    report(response.body.races->races.dropped, "races");
    return std::move(response.body.races->races.elements);
}

std::optional<SportEvent> JolpicaMapper::result(std::string_view body, Instant now) {
    // `race`, `classified` and `winner` below refer into this vector, so it must outlive them.
    const std::vector<Jolpica::Race> all = races(body);
    if (all.empty())
        return std::nullopt;
    const Jolpica::Race& race = all.front();
    if (!race.results)
        return std::nullopt;
    const auto start = raceStart(race);
    if (!start)
        return std::nullopt;
    report(race.results->dropped, "results");

    // Classified cars only: a retirement's position text is a letter ("R", "D").
    std::vector<std::pair<int64_t, const Jolpica::Result*>> classified;
    for (const auto& entry : race.results->elements) {
        // Both texts must be integers for a car to count: position "18" with position text "R" is
        // left out, while an entry without a position text passes on its position alone.
        const auto position = parseInteger(entry.position);
        if (!position)
            continue;
        if (entry.positionText && !parseInteger(*entry.positionText))
            continue;
        classified.emplace_back(*position, &entry);
    }
    // The sort puts the winner in front whatever the document's order, and cars sharing a position
    // keep the order they were listed in.
    std::stable_sort(classified.begin(), classified.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (classified.empty())
        return std::nullopt;

    // The winner is the car with the lowest classified position; its laps are the measure for the
    // other cars' gaps.
    const Jolpica::Result& winner = *classified.front().second;
    const std::optional<int64_t> winnerLaps = integer(winner.laps);
    const std::optional<double> winnerMillis = winner.time ? number(winner.time->millis) : std::nullopt;
    // Milliseconds become seconds: "5400000" gives 5400. The duration only sets the finish time in
    // the event's status, so the assumed value does not affect the order or the gaps.
    const double duration = winnerMillis ? *winnerMillis / 1000 : assumedRaceDuration;

    RaceScore score{.lap = winnerLaps, .totalLaps = winnerLaps, .order = {}};
    // The leader's gap goes by position and not by place in the list, so a list whose first
    // readable car is at position 2 has no leader and that car goes through gap().
    for (const auto& [position, entry] : classified) {
        score.order.push_back(RacePosition{
            .position = position,
            .driver = driverCode(entry->driver),
            .gap = position == 1 ? RaceGap::leader() : gap(*entry, winnerLaps),
        });
    }
    // Must be read before `score` is moved into the event below. The order has at least one car,
    // because an empty `classified` has already returned.
    const std::string headline = score.order.front().driver + " wins";

    return SportEvent{
        .id = eventID(race, raceSlug),
        .sport = Sport::f1,
        .competition = race.raceName,
        .competitionCode = circuitCode(race),
        .stage = "Race",
        .status = EventStatus::finished(*start + duration),
        .participants = {},
        .score = Score::race(std::move(score)),
        .clock = std::nullopt,
        .headline = headline,
        .updatedAt = now,
        .source = sourceID(),
        .matchURL = raceLink(race),
        .isStale = false,
    };
}

RaceGap JolpicaMapper::gap(const Jolpica::Result& result, std::optional<int64_t> winnerLaps) {
    // A car a lap or more down has a time text for its own, shorter distance
    // ("+24.633" for a car that took 24.6 s longer for one lap less), which is no
    // gap to the winner; the lap counts are the only sound measure then.
    const std::optional<int64_t> laps = integer(result.laps);
    // With 57 laps for the winner and 55 for this car the gap is 2 laps. If either count is
    // missing, the decision falls to the time text.
    if (winnerLaps && laps && *laps < *winnerLaps)
        return RaceGap::laps(*winnerLaps - *laps);

    // The sign marks a text as a gap; a text without it, such as a full race time, is not read as
    // one.
    if (result.time && result.time->time && result.time->time->starts_with('+')) {
        const std::string_view rest = std::string_view(*result.time->time).substr(1);
        // Lap texts are settled in this branch and never reach secondsBehind(). "+2 Laps" gives a
        // count of "2", while "+Lap" has no count and stays unknown.
        if (mentionsLap(rest)) {
            const std::string_view count = leadingNumerals(rest);
            if (count.empty())
                return RaceGap::unknown();
            const auto n = parseInteger(count);
            return n ? RaceGap::laps(*n) : RaceGap::unknown();
        }
        if (const auto seconds = secondsBehind(rest))
            return RaceGap::seconds(*seconds);
    }
    // Without a readable time only the lap counts could tell, and they were read above.
    return RaceGap::unknown();
}

std::optional<Standings> JolpicaMapper::standings(Table table, std::string_view body,
                                                  std::optional<Standings::NextEvent> next, Instant now) {
    const Jolpica::StandingsTable document = decodeStandings(body);
    if (document.lists.elements.empty())
        return std::nullopt;
    // Later lists in the document are ignored.
    const Jolpica::StandingsList& list = document.lists.elements.front();

    std::vector<Standings::Row> rows;
    // A standing without a position takes its place in the list.
    const auto add = [&rows](size_t index, const std::optional<std::string>& positionText,
                             const std::string& pointsText, std::string code, std::string name) {
        // An entry with unreadable points is left out, but its index is still used up: if the
        // second entry is dropped, a third one without a position still gets place 3.
        const auto points = parseDecimal(pointsText);
        if (!points)
            return;
        const int64_t position = integer(positionText).value_or(static_cast<int64_t>(index) + 1);
        rows.push_back(Standings::Row{position, std::move(code), std::move(name), *points});
    };

    if (table == Table::drivers) {
        // One branch is a temporary, so the expression copies the list; binding it to a const
        // reference keeps that copy alive to the end of the block.
        const auto& items = list.drivers ? list.drivers->elements : std::vector<Jolpica::DriverStanding>{};
        report(list.drivers ? list.drivers->dropped : 0, "driver standings");
        for (size_t index = 0; index < items.size(); ++index) {
            const auto& item = items[index];
            add(index, item.position, item.points, driverCode(item.driver), driverName(item.driver));
        }
    } else {
        const auto& items =
            list.constructors ? list.constructors->elements : std::vector<Jolpica::ConstructorStanding>{};
        report(list.constructors ? list.constructors->dropped : 0, "constructor standings");
        for (size_t index = 0; index < items.size(); ++index) {
            const auto& item = items[index];
            add(index, item.position, item.points, teamCode(item.constructor), item.constructor.name);
        }
    }
    // A table without rows counts as absent, so the caller gets nothing to show instead of an
    // empty table.
    if (rows.empty())
        return std::nullopt;
    // Entries sharing a position keep the document's order.
    std::stable_sort(rows.begin(), rows.end(), [](const Standings::Row& a, const Standings::Row& b) {
        return a.position < b.position;
    });

    const bool drivers = table == Table::drivers;
    return Standings{
        .id = itemID(drivers ? "drivers" : "constructors"),
        .sport = Sport::f1,
        .title = drivers ? "F1 Drivers" : "F1 Constructors",
        .rows = std::move(rows),
        .next = std::move(next),
        .updatedAt = now,
        .source = sourceID(),
        .isStale = false,
    };
}

std::vector<EntityResult> JolpicaMapper::entities(std::string_view body) {
    // Owns everything that `list`, `standings` and the Team pointers refer to, so it must live
    // until the results are built.
    const Jolpica::StandingsTable table = decodeStandings(body);
    const Jolpica::StandingsList* list =
        table.lists.elements.empty() ? nullptr : &table.lists.elements.front();
    // A named empty vector makes both branches below the same kind of object, so the reference
    // binds without copying the standings.
    const std::vector<Jolpica::DriverStanding> none;
    const auto& standings = list && list->drivers ? list->drivers->elements : none;

    struct Team {
        const Jolpica::Constructor* constructor;
        std::string code;
        std::vector<std::string> drivers;
    };
    // This vector keeps the order of first appearance and the map only finds a team in it. The map
    // holds indexes because growth of the vector may move its elements.
    std::vector<Team> teams;
    std::map<std::string, size_t, std::less<>> teamIndex; // constructorId to its place in `teams`
    std::vector<EntityResult> drivers;

    for (const auto& standing : standings) {
        const std::string code = driverCode(standing.driver);
        // The last team listed is the one the driver races for now.
        const Jolpica::Constructor* team = standing.constructors && !standing.constructors->elements.empty()
                                               ? &standing.constructors->elements.back()
                                               : nullptr;
        // A driver without a team is still listed, with the code alone as detail; the `continue`
        // below only keeps that driver out of the teams.
        drivers.emplace_back("f1.driver." + standing.driver.driverId, Sport::f1, Follow::Kind::player,
                             driverName(standing.driver), team ? team->name + " · " + code : code,
                             std::vector<std::string>{code});
        if (!team)
            continue;
        if (const auto found = teamIndex.find(team->constructorId); found != teamIndex.end()) {
            teams[found->second].drivers.push_back(code);
        } else {
            // The size is read before push_back(), so it is the index the new team is about to
            // get.
            teamIndex.emplace(team->constructorId, teams.size());
            teams.push_back(Team{team, teamCode(*team), {code}});
        }
    }

    std::vector<EntityResult> out;
    for (const auto& team : teams) {
        std::string detail;
        // The separator goes in front of every code but the first: "AAA" and "BBB" give "AAA ·
        // BBB".
        for (const auto& code : team.drivers)
            detail += (detail.empty() ? "" : " · ") + code;
        std::vector<std::string> codes{team.code};
        codes.insert(codes.end(), team.drivers.begin(), team.drivers.end());
        out.emplace_back("f1.team." + team.constructor->constructorId, Sport::f1, Follow::Kind::team,
                         team.constructor->name, std::move(detail), std::move(codes));
    }
    // Moves the drivers' entries behind the teams; `drivers` must not be read after this.
    out.insert(out.end(), std::make_move_iterator(drivers.begin()), std::make_move_iterator(drivers.end()));
    return out;
}

void JolpicaMapper::report(int64_t dropped, std::string_view noun) {
    // Callers pass their count unconditionally, and a count of zero writes no log line.
    if (dropped < 1)
        return;
    Log::providers().error("Jolpica: dropped " + formatInteger(dropped) + " unreadable " + std::string(noun));
}

} // namespace corvane
