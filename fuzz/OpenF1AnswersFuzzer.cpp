// The live-timing API's answers: the input read as the rows of every data
// endpoint (sessions, meetings, drivers, results, positions, gaps, laps) and as
// the sign-in answer, then mapped as the provider maps them at a moment of the
// recorded race: the sessions to show, the running order folded from the rows,
// the classification, and shown.

#include "engine/base/LossyArray.h"
#include "engine/http/HTTPClient.h"
#include "engine/http/SourceError.h"
#include "fuzz/FuzzDisplay.h"
#include "sports/items/SportEventItem.h"
#include "sports/providers/openf1/OpenF1Client.h"
#include "sports/providers/openf1/OpenF1Mapper.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace corvane {
namespace {

// The rows of one endpoint as the client reads them: an array whose broken rows are skipped.
template <class Row>
std::vector<Row> rows(std::string_view body) {
    try {
        return HTTPClient::decode<LossyArray<Row>>(body).elements;
    } catch (const SourceError&) {
        return {};
    }
}

// The recorded race (Miami 2026, session 11280), for rows that bring no session of their own.
OpenF1::Session recordedRace() {
    OpenF1::Session race;
    race.sessionKey = 11280;
    race.meetingKey = 1284;
    race.sessionName = "Race";
    race.sessionType = "Race";
    race.start.date = *OpenF1::date("2026-05-03T17:00:00+00:00");
    race.end.date = *OpenF1::date("2026-05-03T19:00:00+00:00");
    race.circuitShortName = "Miami";
    race.countryCode = "USA";
    race.countryName = "United States";
    return race;
}

} // namespace
} // namespace corvane

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvane::fuzzing::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvane;
    // Forty minutes into the recorded race.
    static const Instant now = *Instant::fromISO8601("2026-05-03T17:40:00Z");
    static const OpenF1::Session race = recordedRace();
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::vector<LiveItemPtr> items;

    // The sign-in answer.
    try {
        const auto token = HTTPClient::decode<OpenF1::Token>(body);
        (void)OpenF1Client::lifetime(token.expiresIn);
    } catch (const SourceError&) {
    }

    const auto sessions = rows<OpenF1::Session>(body);
    OpenF1Mapper::MeetingNames names;
    for (const auto& meeting : rows<OpenF1::Meeting>(body))
        names[meeting.meetingKey] = meeting.meetingName;
    const OpenF1Mapper::DriverCodes codes = OpenF1Mapper::driverCodes(rows<OpenF1::Driver>(body));

    std::set<int64_t> keys;
    for (const auto& session : sessions) {
        (void)OpenF1Mapper::stage(session);
        keys.insert(session.sessionKey);
    }
    for (auto& event : OpenF1Mapper::upcoming(sessions, {}, keys, names, now))
        items.push_back(SportEventItem::make(std::move(event)));
    (void)OpenF1Mapper::upcoming(sessions, keys, {}, names, now);

    const std::vector<OpenF1::Session> usable = OpenF1Mapper::usable(sessions);
    const OpenF1::Session& session = usable.empty() ? race : usable.front();

    // The running order, folded from the input's rows twice (a batch may repeat an earlier one).
    OpenF1Mapper::Timing timing{.sessionKey = session.sessionKey};
    const auto positions = rows<OpenF1::Position>(body);
    const auto intervals = rows<OpenF1::Interval>(body);
    const auto laps = rows<OpenF1::Lap>(body);
    for (int pass = 0; pass < 2; ++pass) {
        timing.apply(positions);
        timing.apply(intervals);
        timing.apply(laps);
        if (auto live = OpenF1Mapper::live(timing, session, codes, names, now))
            items.push_back(SportEventItem::make(std::move(*live)));
    }

    const auto results = rows<OpenF1::Result>(body);
    for (const auto& line : results)
        (void)OpenF1Mapper::gap(line.gapToLeader, line.numberOfLaps, 57);
    for (const Instant at : {now, session.end.date + 60})
        if (auto result = OpenF1Mapper::result(results, session, codes, names, at))
            items.push_back(SportEventItem::make(std::move(*result)));

    fuzzing::display(items, now);
    return 0;
}
