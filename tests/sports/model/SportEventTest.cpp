/*
 * Exercises the JSON form, equality and hash of an event's status and of the whole event. The
 * status tests work on bare values, while the event tests start from one filled sample, copy it,
 * and clear fields or edit the parsed JSON before decoding again. Where the wording of an error
 * matters for a whole event, a helper turns the thrown DecodeError into text, so path and reason
 * are compared in one expectation. The tests share no state, since each builds its own values.
 */
#include "sports/model/SportEvent.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Joins the error's description and detail with " | ". A decode that succeeds gives "decoded", so
// an unexpected success shows up as a text mismatch. Exceptions of other types are not caught and
// fail the calling test.
std::string decodeFailure(std::string_view bytes) {
    try {
        decodeJson<SportEvent>(bytes);
    } catch (const DecodeError& error) {
        return error.description() + " | " + error.detail();
    }
    return "decoded";
}

// Sets all fourteen keys, so the round trip covers each of them. One participant has a country and
// the other has none, which takes both forms through the JSON. The update time of 1000.5 has an
// exact binary fraction, so comparing it after decoding does not hinge on rounding.
SportEvent sampleEvent() {
    return SportEvent{
        .id = "m1",
        .sport = Sport::cricket,
        .competition = "Border-Gavaskar Trophy",
        .competitionCode = "BGT",
        .stage = "3rd Test",
        .status = EventStatus::break_("Tea"),
        .participants = {Participant{.id = "ind", .name = "India", .code = "IND", .country = "IN"},
                         Participant{.id = "aus", .name = "Australia", .code = "AUS"}},
        .score = Score::cricket(
            CricketScore{.innings = {CricketInnings{.team = "IND", .runs = 12, .wickets = 0}}}),
        .clock = "Day 2",
        .headline = "India lead",
        .updatedAt = Instant(1000.5),
        .source = "apify",
        .matchURL = Url::parse("https://example.com/m1"),
        .isStale = false,
    };
}

TEST(EventStatus, JsonForms) {
    struct Row {
        const char* name;
        EventStatus status;
        const char* json;
    };
    // Each row is checked in both directions. An absent optional payload leaves its inner key out,
    // so finished() becomes {"finished":{}} and not {"finished":{"at":null}}. Instants are written
    // as floating-point numbers, 750000000 as 750000000.0.
    const Row rows[] = {
        {"scheduled", EventStatus::scheduled(Instant(750000000)), R"({"scheduled":{"start":750000000.0}})"},
        {"live", EventStatus::live(), R"({"live":{}})"},
        {"break", EventStatus::break_("Rain"), R"({"break":{"reason":"Rain"}})"},
        {"finished at", EventStatus::finished(Instant(12.5)), R"({"finished":{"at":12.5}})"},
        {"finished", EventStatus::finished(), R"({"finished":{}})"},
        {"abandoned with reason", EventStatus::abandoned("Bad light"),
         R"({"abandoned":{"reason":"Bad light"}})"},
        {"abandoned", EventStatus::abandoned(), R"({"abandoned":{}})"},
    };
    for (const auto& row : rows) {
        // Adds the row's name to failure messages; without it every row would report the same
        // lines.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(encodeJson(row.status), row.json);
        EXPECT_EQ(decodeJson<EventStatus>(row.json), row.status);
    }
}

TEST(EventStatus, ReadingNeedsExactlyOneCase) {
    // Keys that name no case are passed over when the cases are counted, so "note" beside "live"
    // still leaves exactly one. Unknown keys inside a payload are ignored too, and null for an
    // optional value reads as absent.
    EXPECT_EQ(decodeJson<EventStatus>(R"({"live":{},"note":"x"})"), EventStatus::live());
    EXPECT_EQ(decodeJson<EventStatus>(R"({"finished":{"at":null,"x":1}})"), EventStatus::finished());
    EXPECT_EQ(decodeJson<EventStatus>(R"({"abandoned":{"reason":null}})"), EventStatus::abandoned());

    // These hold zero, two and again zero known cases: names are case-sensitive, so "Live" does
    // not count, and "over" is no case.
    for (const char* json : {R"({})", R"({"live":{},"finished":{}})", R"({"Live":{},"over":{}})"}) {
        SCOPED_TRACE(json);
        try {
            decodeJson<EventStatus>(json);
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.kind(), DecodeError::Kind::typeMismatch);
            EXPECT_EQ(error.detail(), "Invalid number of keys found, expected one.");
        }
    }
    // The case's value is an object, also for a case without a payload.
    EXPECT_THROW(decodeJson<EventStatus>(R"({"live":true})"), DecodeError);
    EXPECT_THROW(decodeJson<EventStatus>(R"({"live":null})"), DecodeError);
    // A scheduled status needs its start and a break needs its reason. Unlike the payloads of
    // finished and abandoned, these may be neither missing nor null.
    EXPECT_THROW(decodeJson<EventStatus>(R"({"scheduled":{}})"), DecodeError);
    EXPECT_THROW(decodeJson<EventStatus>(R"({"break":{"reason":null}})"), DecodeError);
}

TEST(EventStatus, EqualityAndHashCoverThePayload) {
    // No payload differs from a payload that happens to be zero or empty: Instant(0) and "" both
    // count as present.
    EXPECT_EQ(EventStatus::finished(), EventStatus::finished(std::nullopt));
    EXPECT_NE(EventStatus::finished(), EventStatus::finished(Instant(0)));
    EXPECT_NE(EventStatus::abandoned(), EventStatus::abandoned(""));
    EXPECT_NE(EventStatus::break_("Tea"), EventStatus::break_("Lunch"));
    EXPECT_NE(EventStatus::live(), EventStatus::finished());
    const std::hash<EventStatus> hash;
    EXPECT_EQ(hash(EventStatus::break_("Tea")), hash(EventStatus::break_("Tea")));
    // Neither value has a payload, so the hashes can differ only if the case itself takes part.
    EXPECT_NE(hash(EventStatus::abandoned()), hash(EventStatus::finished()));
}

TEST(SportEvent, JsonRoundTripWithEveryField) {
    const SportEvent event = sampleEvent();
    const std::string json = encodeJson(event);
    EXPECT_EQ(decodeJson<SportEvent>(json), event);
    // Keys are the field names, in declared order.
    const Json document = parseJson(json);
    std::vector<std::string> keys;
    for (auto it = document.begin(); it != document.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "sport", "competition", "competitionCode", "stage",
                                              "status", "participants", "score", "clock", "headline",
                                              "updatedAt", "source", "matchURL", "isStale"}));
    EXPECT_EQ(document["matchURL"], "https://example.com/m1");
    EXPECT_EQ(document["status"].dump(), R"({"break":{"reason":"Tea"}})");
}

TEST(SportEvent, OptionalKeysAndRequiredKeys) {
    SportEvent bare = sampleEvent();
    bare.competitionCode.reset();
    bare.stage.reset();
    bare.clock.reset();
    bare.headline.reset();
    bare.matchURL.reset();
    const std::string json = encodeJson(bare);
    // A plain text search is enough because no remaining value of the sample contains "stage" or
    // "null". A change to the sample must keep that true.
    EXPECT_EQ(json.find("stage"), std::string::npos) << json;
    EXPECT_EQ(json.find("null"), std::string::npos) << json;
    EXPECT_EQ(decodeJson<SportEvent>(json), bare);

    Json withNulls = parseJson(json);
    // Null reads like a missing key and an unknown key is skipped, so the result equals the event
    // without these fields.
    withNulls["stage"] = nullptr;
    withNulls["headline"] = nullptr;
    withNulls["unknown"] = "ignored";
    EXPECT_EQ(decodeJson<SportEvent>(withNulls.dump()), bare);

    Json noStale = parseJson(json);
    noStale.erase("isStale");
    // The missing key belongs to the top-level object, so the path after "at " is empty. Together
    // with the separator " | " this gives the two spaces before the bar.
    EXPECT_EQ(decodeFailure(noStale.dump()), "missing isStale at  | isStale");

    Json badSport = parseJson(json);
    // The raw text is "f1"; "F1" is only the display name. The check asks that the error mentions
    // the field and leaves the rest of the wording open.
    badSport["sport"] = "F1";
    EXPECT_NE(decodeFailure(badSport.dump()).find("sport"), std::string::npos);

    Json badStatus = parseJson(json);
    // An object without a case fails inside the status value, so here the path names "status".
    badStatus["status"] = Json::object();
    EXPECT_EQ(decodeFailure(badStatus.dump()),
              "wrong type at status | Invalid number of keys found, expected one.");
}

TEST(SportEvent, VersionsDifferingInUpdateTimeOrStalenessAreUnequal) {
    const SportEvent event = sampleEvent();
    // Each copy differs from the original in one field and keeps the id, so versions of an event
    // are unequal but can still be matched by id.
    SportEvent later = event;
    later.updatedAt = Instant(1001);
    SportEvent stale = event;
    stale.isStale = true;
    EXPECT_NE(later, event);
    EXPECT_NE(stale, event);
    EXPECT_EQ(later.id, event.id);
    EXPECT_EQ(SportEvent(event), event);
    const std::hash<SportEvent> hash;
    EXPECT_EQ(hash(event), hash(sampleEvent()));
    // Equality alone would allow equal hashes here; this needs staleness to go into the hash.
    EXPECT_NE(hash(stale), hash(event));
    EXPECT_EQ(SportEvent::underWayText, "under way");
}

} // namespace
} // namespace corvane
