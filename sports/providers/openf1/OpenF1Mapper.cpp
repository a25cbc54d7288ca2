#include "sports/providers/openf1/OpenF1Mapper.h"

#include "engine/base/Numbers.h"
#include "engine/base/UnicodeText.h"
#include "sports/model/F1Codes.h"
#include "sports/providers/ProviderIdentity.h"

#include <algorithm>
#include <array>
#include <utility>

namespace corvane {

namespace {

constexpr std::string_view raceSlug = "race";

struct StageEntry {
    std::string_view sessionName; // lower-cased
    std::string_view name;
    std::string_view slug;
    bool isRace;
};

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

SportEvent scheduledEvent(const OpenF1::Session& session, const OpenF1Mapper::MeetingNames& names,
                          Instant now) {
    // Only usable sessions come here, and those have a stage.
    return sessionEvent(session, *OpenF1Mapper::stage(session), names, now);
}

} // namespace

std::optional<OpenF1Mapper::Stage> OpenF1Mapper::stage(const OpenF1::Session& session) {
    const std::string lowered = UnicodeText::lowercased(session.sessionName);
    for (const auto& entry : stages)
        if (lowered == entry.sessionName)
            return Stage{std::string(entry.name), std::string(entry.slug), entry.isRace};
    return std::nullopt;
}

std::vector<OpenF1::Session> OpenF1Mapper::usable(const std::vector<OpenF1::Session>& sessions) {
    std::vector<OpenF1::Session> kept;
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
    const std::vector<OpenF1::Session> candidates = usable(sessions);
    std::vector<SportEvent> events;

    std::vector<const OpenF1::Session*> ahead;
    for (const auto& session : candidates) {
        if (session.start.date > now) {
            ahead.push_back(&session);
            continue;
        }
        if (finished.contains(session.sessionKey))
            continue;
        const bool running = now < session.end.date;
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
        if (!(*session == next))
            events.push_back(scheduledEvent(*session, names, now));
        break;
    }
    return events;
}

OpenF1Mapper::DriverCodes OpenF1Mapper::driverCodes(const std::vector<OpenF1::Driver>& drivers) {
    DriverCodes codes;
    for (const auto& driver : drivers) {
        std::string code = driver.nameAcronym && !driver.nameAcronym->empty()
                               ? UnicodeText::uppercased(*driver.nameAcronym)
                               : F1Codes::abbreviation(driver.lastName.value_or(""));
        codes.insert_or_assign(driver.driverNumber, std::move(code));
    }
    std::erase_if(codes, [](const auto& entry) { return entry.second.empty(); });
    return codes;
}

} // namespace corvane
