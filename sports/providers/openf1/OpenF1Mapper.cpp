/*
 * Builds the program's events from OpenF1 rows: scheduled ones from the timetable, live ones from
 * collected timing samples, finished ones from a classification. The timing batches are first
 * folded into a Timing by its apply() overloads, and live() then turns that state into a running
 * order. usable() filters and sorts the sessions for upcoming(), which relies on both. The events
 * share one base from sessionEvent(), to which live() and result() add their status and score,
 * with gap() reducing the API's several gap shapes to one RaceGap.
 */
#include "sports/providers/openf1/OpenF1Mapper.h"

#include "engine/base/Numbers.h"
#include "engine/base/UnicodeText.h"
#include "sports/model/F1Codes.h"
#include "sports/providers/ProviderIdentity.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <utility>

namespace corvane {

namespace {

// Tells the weekend's main event from a sprint in upcoming(); isRace cannot do that, as it is set
// for both. Has to match the slug in the table below.
constexpr std::string_view raceSlug = "race";

struct StageEntry {
    std::string_view sessionName; // lower-cased
    std::string_view name;
    std::string_view slug;
    bool isRace;
};

// Names are compared whole, so "sprint" does not catch "sprint qualifying" and the order of the
// rows does not matter. The slug becomes part of the event id, so changing one changes the ids of
// its events.
constexpr std::array<StageEntry, 8> stages{{
    {"practice 1", "FP1", "fp1", false},
    {"practice 2", "FP2", "fp2", false},
    {"practice 3", "FP3", "fp3", false},
    {"qualifying", "Quali", "quali", false},
    {"sprint qualifying", "Sprint Quali", "sprint-quali", false},
    {"sprint shootout", "Sprint Quali", "sprint-quali", false},
    {"sprint", "Sprint", "sprint", true},
    {"race", "Race", "race", true},
}};

// Prefers the meeting's own name, then one made from the country ("Italy" gives "Italy Grand
// Prix"), then the bare series name.
std::string competition(const OpenF1::Session& session, const OpenF1Mapper::MeetingNames& names) {
    if (const auto found = names.find(session.meetingKey); found != names.end())
        return found->second;
    if (session.countryName)
        return *session.countryName + " Grand Prix";
    return "Formula 1";
}

// The fields every event of a session shares, whatever its status.
SportEvent sessionEvent(const OpenF1::Session& session, const OpenF1Mapper::Stage& stage,
                        const OpenF1Mapper::MeetingNames& names, Instant now) {
    // The id is made of the source, the session key and the stage slug, with no status in it, so a
    // session keeps its id from scheduled through live to finished.
    const SourceID& source = ProviderIdentity::openF1().id;
    return SportEvent{
        .id = source.rawValue + ":f1-" + formatInteger(session.sessionKey) + "-" + stage.slug,
        .sport = Sport::f1,
        .competition = competition(session, names),
        .competitionCode = F1Codes::race(session.circuitShortName, session.countryCode, session.countryName),
        .stage = stage.name,
        .status = EventStatus::scheduled(session.start.date),
        .participants = {},
        .score = Score::none(),
        .clock = std::nullopt,
        .headline = std::nullopt,
        .updatedAt = now,
        .source = source,
        .matchURL = std::nullopt,
        .isStale = false,
    };
}

std::string driverText(int64_t number, const OpenF1Mapper::DriverCodes& drivers) {
    if (const auto found = drivers.find(number); found != drivers.end())
        return found->second;
    return "#" + formatInteger(number);
}

// Covers every Unicode number category, not just 0 to 9, so a character such as "½" belongs to a
// run and is left to parseInteger().
bool isNumeric(UChar32 c) {
    return (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0;
}

// The whole number of the first run of numeric characters in `text` ("+1 LAP"
// gives 1, "+3.2" 3); absent when there is none or the run is not plain digits
// that fit.
std::optional<int64_t> firstNumber(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t at = 0;
    std::optional<int32_t> runStart;
    // Stands when the run reaches the end of the text and no later character closes it.
    int32_t runEnd = length;
    while (at < length) {
        const int32_t start = at;
        UChar32 c = 0;
        // Moves `at` past the whole character, which is why `start` was saved first. Malformed
        // UTF-8 gives a negative value and counts as not numeric. In "+1 LAP" the run starts at
        // byte 1 and ends at byte 2.
        U8_NEXT(bytes, at, length, c);
        const bool numeric = c >= 0 && isNumeric(c);
        if (!runStart && numeric) {
            runStart = start;
        } else if (runStart && !numeric) {
            runEnd = start;
            break;
        }
    }
    if (!runStart)
        return std::nullopt;
    return parseInteger(text.substr(static_cast<size_t>(*runStart), static_cast<size_t>(runEnd - *runStart)));
}

std::string_view headlineVerb(std::string_view slug) {
    // The slug is compared whole, so "sprint-quali" is not "quali" and gets the last wording, as
    // practice does.
    if (slug == "race" || slug == "sprint")
        return " wins";
    if (slug == "quali")
        return " on pole";
    return " fastest";
}

SportEvent scheduledEvent(const OpenF1::Session& session, const OpenF1Mapper::MeetingNames& names,
                          Instant now) {
    // Only usable sessions come here, and those have a stage.
    return sessionEvent(session, *OpenF1Mapper::stage(session), names, now);
}

// Sorts its own copy, leaving the caller's rows as they were. Rows with the same date keep the
// order they were received in, so the later one wins when they are applied.
template <class Row>
std::vector<Row> byDate(std::vector<Row> rows) {
    std::ranges::stable_sort(rows, {}, [](const Row& row) { return row.date.date; });
    return rows;
}

} // namespace

void OpenF1Mapper::Timing::apply(const std::vector<OpenF1::Position>& rows) {
    for (const auto& row : byDate(rows)) {
        // Rows run from oldest to newest, so a driver with several samples in one batch ends on
        // the latest.
        positions.insert_or_assign(row.driverNumber, row.position);
        // Moves forward only: a batch of older rows leaves the mark where it was.
        if (!lastPosition || row.date.date >= *lastPosition)
            lastPosition = row.date.date;
    }
}

void OpenF1Mapper::Timing::apply(const std::vector<OpenF1::Interval>& rows) {
    for (const auto& row : byDate(rows)) {
        // An absent gap means there is none now, so the stored one is removed instead of being
        // shown on as current.
        if (row.gapToLeader)
            gaps.insert_or_assign(row.driverNumber, *row.gapToLeader);
        else
            gaps.erase(row.driverNumber);
    }
}

void OpenF1Mapper::Timing::apply(const std::vector<OpenF1::Lap>& rows) {
    // Taking the maximum of an empty range is undefined, and an empty batch says nothing about the
    // lap.
    if (rows.empty())
        return;
    const int64_t highest = std::ranges::max(rows, {}, &OpenF1::Lap::lapNumber).lapNumber;
    // The highest lap in the batch counts, and the stored lap does not go down: 12 held and 10
    // received stays 12.
    lap = lap ? std::max(*lap, highest) : highest;
}

std::optional<OpenF1Mapper::Stage> OpenF1Mapper::stage(const OpenF1::Session& session) {
    const std::string lowered = UnicodeText::lowercased(session.sessionName);
    for (const auto& entry : stages)
        if (lowered == entry.sessionName)
            return Stage{std::string(entry.name), std::string(entry.slug), entry.isRace};
    return std::nullopt;
}

std::vector<OpenF1::Session> OpenF1Mapper::usable(const std::vector<OpenF1::Session>& sessions) {
    std::vector<OpenF1::Session> kept;
    // A session without a cancelled flag counts as taking place. Names missing from the stage
    // table are dropped here, which lets later code dereference stage() without a check.
    for (const auto& session : sessions)
        if (!session.isCancelled.value_or(false) && stage(session))
            kept.push_back(session);
    std::ranges::stable_sort(kept, {}, [](const OpenF1::Session& s) { return s.start.date; });
    return kept;
}

std::vector<SportEvent> OpenF1Mapper::upcoming(const std::vector<OpenF1::Session>& sessions,
                                               const std::set<int64_t>& finished,
                                               const std::set<int64_t>& stillLive, const MeetingNames& names,
                                               Instant now) {
    // `ahead` points into this vector, so it must stay alive and unchanged until the end of the
    // method. Its order by start makes ahead.front() the next session.
    const std::vector<OpenF1::Session> candidates = usable(sessions);
    std::vector<SportEvent> events;

    std::vector<const OpenF1::Session*> ahead;
    for (const auto& session : candidates) {
        if (session.start.date > now) {
            ahead.push_back(&session);
            continue;
        }
        // Comes before the live checks, so a session listed in both sets is treated as finished.
        if (finished.contains(session.sessionKey))
            continue;
        const bool running = now < session.end.date;
        // For a session that overran its timetable: past its end it stays listed only while its
        // key is in `stillLive` and stillLiveSpan has not run out.
        const bool heldLive =
            stillLive.contains(session.sessionKey) && now < session.end.date + stillLiveSpan;
        if (running || heldLive)
            events.push_back(scheduledEvent(session, names, now));
    }
    if (ahead.empty())
        return events;

    const OpenF1::Session& next = *ahead.front();
    events.push_back(scheduledEvent(next, names, now));
    // The weekend's main event, so the race shows from the first practice on.
    for (const OpenF1::Session* session : ahead) {
        if (session->meetingKey != next.meetingKey || stage(*session)->slug != raceSlug)
            continue;
        // When the race is itself the next session it has been added already. With practice next
        // the result is practice and race; with the race next, the race once.
        if (!(*session == next))
            events.push_back(scheduledEvent(*session, names, now));
        break;
    }
    return events;
}

OpenF1Mapper::DriverCodes OpenF1Mapper::driverCodes(const std::vector<OpenF1::Driver>& drivers) {
    DriverCodes codes;
    for (const auto& driver : drivers) {
        // An empty acronym is treated like a missing one, and the code is then made from the last
        // name.
        std::string code = driver.nameAcronym && !driver.nameAcronym->empty()
                               ? UnicodeText::uppercased(*driver.nameAcronym)
                               : F1Codes::abbreviation(driver.lastName.value_or(""));
        codes.insert_or_assign(driver.driverNumber, std::move(code));
    }
    // Without this an empty code would be found by driverText() and shown as a blank; once
    // removed, driver 44 appears as "#44".
    std::erase_if(codes, [](const auto& entry) { return entry.second.empty(); });
    return codes;
}

std::optional<SportEvent> OpenF1Mapper::live(const Timing& timing, const OpenF1::Session& session,
                                             const DriverCodes& drivers, const MeetingNames& names,
                                             Instant now) {
    const auto sessionStage = stage(session);
    if (!sessionStage || timing.positions.empty())
        return std::nullopt;

    std::vector<std::pair<int64_t, int64_t>> entries(timing.positions.begin(), timing.positions.end());
    // Each pair is driver number and position, so this puts the order by position.
    std::ranges::stable_sort(entries, {}, &std::pair<int64_t, int64_t>::second);
    RaceScore score;
    for (const auto& [number, position] : entries) {
        std::optional<OpenF1::Flexible> held;
        if (const auto found = timing.gaps.find(number); found != timing.gaps.end())
            held = found->second;
        // Live samples carry no lap counts, so gap() gets none and can use only the held gap.
        // Position 1 is the leader whatever gap is stored for it.
        score.order.push_back(RacePosition{
            .position = position,
            .driver = driverText(number, drivers),
            .gap = position == 1 ? RaceGap::leader() : gap(held, std::nullopt, std::nullopt),
        });
    }
    // Outside a race or sprint the lap stays absent, even when lap rows were applied.
    if (sessionStage->isRace)
        score.lap = timing.lap;

    SportEvent event = sessionEvent(session, *sessionStage, names, now);
    event.status = EventStatus::live();
    event.score = Score::race(std::move(score));
    return event;
}

std::optional<SportEvent> OpenF1Mapper::result(const std::vector<OpenF1::Result>& rows,
                                               const OpenF1::Session& session, const DriverCodes& drivers,
                                               const MeetingNames& names, Instant now) {
    const auto sessionStage = stage(session);
    if (!sessionStage)
        return std::nullopt;
    std::vector<const OpenF1::Result*> classified;
    // Drivers without a position, such as retirements, are left out of the order.
    for (const auto& row : rows)
        if (row.position)
            classified.push_back(&row);
    // The front of this list is read below for the winner's laps and the headline, so it must not
    // be empty.
    if (classified.empty())
        return std::nullopt;
    std::ranges::stable_sort(classified, {}, [](const OpenF1::Result* row) { return *row->position; });

    // Taken from the first classified line after sorting. Outside races it is absent, which also
    // keeps gap() from expressing a difference in laps.
    const std::optional<int64_t> winnerLaps =
        sessionStage->isRace ? classified.front()->numberOfLaps : std::nullopt;
    RaceScore score{.lap = winnerLaps, .totalLaps = winnerLaps, .order = {}};
    for (const OpenF1::Result* row : classified) {
        score.order.push_back(RacePosition{
            .position = *row->position,
            .driver = driverText(row->driverNumber, drivers),
            .gap = *row->position == 1 ? RaceGap::leader()
                                       : gap(row->gapToLeader, row->numberOfLaps, winnerLaps),
        });
    }

    SportEvent event = sessionEvent(session, *sessionStage, names, now);
    // Read before the score is moved into the event below. A race led by "VER" gives "VER wins".
    event.headline = score.order.front().driver + std::string(headlineVerb(sessionStage->slug));
    // A classification can come before the timetable's end; it never ends later than that.
    event.status = EventStatus::finished(std::min(now, session.end.date));
    event.score = Score::race(std::move(score));
    return event;
}

RaceGap OpenF1Mapper::gap(const std::optional<OpenF1::Flexible>& gap, std::optional<int64_t> laps,
                          std::optional<int64_t> winnerLaps) {
    // The sent gap goes first and the lap counts are the fallback. A text without a number and a
    // list of nulls both fall through to them.
    if (gap) {
        if (const auto* number = gap->as<OpenF1::Flexible::Number>())
            return RaceGap::seconds(number->value);
        if (const auto* list = gap->as<OpenF1::Flexible::List>()) {
            // Searched from the back for the last entry present: [0.5, 0.3, absent] gives 0.3
            // seconds.
            for (auto entry = list->values.rbegin(); entry != list->values.rend(); ++entry)
                if (*entry)
                    return RaceGap::seconds(**entry);
        } else if (const auto* text = gap->as<OpenF1::Flexible::Text>()) {
            if (const auto behind = firstNumber(text->value))
                return RaceGap::laps(*behind);
        }
    }
    // A winner with 57 laps and a driver with 55 give 2 laps. Equal counts say nothing about the
    // distance, so they end as unknown.
    if (laps && winnerLaps && *winnerLaps > *laps)
        return RaceGap::laps(*winnerLaps - *laps);
    return RaceGap::unknown();
}

} // namespace corvane
