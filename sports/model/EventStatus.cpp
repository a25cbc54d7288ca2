/*
 * Turns an event's status into JSON and back, and hashes it. Reading has `singleCase` pick the one
 * known key, then builds the matching alternative from that key's object; writing tests the
 * alternatives in turn and wraps the payload under the same key. The spelling of each key
 * therefore has to agree between the name list, the reader and the writer.
 */
#include "sports/model/EventStatus.h"

#include "engine/base/HashCombine.h"

#include <array>
#include <string_view>

namespace corvane {

namespace {

constexpr std::array<std::string_view, 5> caseNames{"scheduled", "live", "break", "finished", "abandoned"};

// A missing key stays absent instead of becoming instant 0, which would be a real moment in 2001.
std::optional<Instant> optionalInstant(const JsonValue& object, std::string_view key) {
    if (auto seconds = object.getOptional<double>(key))
        return Instant(*seconds);
    return std::nullopt;
}

} // namespace

EventStatus EventStatus::fromJson(const JsonValue& json) {
    const auto [name, payload] = json.singleCase(caseNames);
    payload.requireObject();
    if (name == "scheduled")
        return Scheduled{Instant(payload.get<double>("start"))};
    if (name == "live")
        return Live{};
    if (name == "break")
        return Break{payload.get<std::string>("reason")};
    if (name == "finished")
        return Finished{optionalInstant(payload, "at")};
    // Only "abandoned" is left here, because `singleCase` returns a name from `caseNames`. A name
    // added to that list without its own branch above would be read as abandoned.
    return Abandoned{payload.getOptional<std::string>("reason")};
}

Json EventStatus::toJson() const {
    if (auto* s = as<Scheduled>()) {
        Json payload = Json::object();
        payload["start"] = s->start.secondsSinceReferenceDate();
        return encodeCase("scheduled", std::move(payload));
    }
    if (is<Live>())
        return encodeCase("live");
    if (auto* b = as<Break>())
        return encodeCase("break", Json{{"reason", b->reason}});
    if (auto* f = as<Finished>()) {
        Json payload = Json::object();
        if (f->at)
            payload["at"] = f->at->secondsSinceReferenceDate();
        return encodeCase("finished", std::move(payload));
    }
    Json payload = Json::object();
    putOptional(payload, "reason", as<Abandoned>()->reason);
    return encodeCase("abandoned", std::move(payload));
}

} // namespace corvane

// Starts from the index of the alternative, so statuses without a payload still differ; a live
// status hashes to plain 1.
size_t std::hash<corvane::EventStatus>::operator()(const corvane::EventStatus& status) const noexcept {
    using corvane::EventStatus;
    size_t seed = status.value.index();
    if (auto* s = status.as<EventStatus::Scheduled>())
        corvane::hashCombineValue(seed, s->start);
    else if (auto* b = status.as<EventStatus::Break>())
        corvane::hashCombineValue(seed, b->reason);
    else if (auto* f = status.as<EventStatus::Finished>())
        corvane::hashCombineValue(seed, f->at);
    else if (auto* a = status.as<EventStatus::Abandoned>())
        corvane::hashCombineValue(seed, a->reason);
    return seed;
}
