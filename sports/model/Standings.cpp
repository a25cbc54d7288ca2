/*
 * Collects the texts a table is matched by, and converts the table with its rows and next event to
 * and from JSON and into a hash. Rows and the next event have their own JSON pair, each reading
 * back the keys it writes. The hash walks into both by hand, so a field added to either must also
 * be added there to count.
 */
#include "sports/model/Standings.h"

#include "engine/base/HashCombine.h"
#include "engine/base/UnicodeText.h"

namespace corvane {

// A table titled "Premier League" with row codes "ars" and "che" gives "ARS", "CHE" and "PREMIER
// LEAGUE". Row names and the next event's code are not tags, so a follow has to carry a row's code
// or the title to match.
std::set<std::string> Standings::tags() const {
    std::set<std::string> tags{UnicodeText::uppercased(title)};
    for (const auto& row : rows)
        tags.insert(UnicodeText::uppercased(row.code));
    return tags;
}

Standings::Row Standings::Row::fromJson(const JsonValue& value) {
    return Row{
        .position = value.get<int64_t>("position"),
        .code = value.get<std::string>("code"),
        .name = value.get<std::string>("name"),
        .points = value.get<double>("points"),
    };
}

Json Standings::Row::toJson() const {
    Json object = Json::object();
    object["position"] = position;
    object["code"] = code;
    object["name"] = name;
    object["points"] = points;
    return object;
}

Standings::NextEvent Standings::NextEvent::fromJson(const JsonValue& value) {
    return NextEvent{
        .code = value.get<std::string>("code"),
        .name = value.get<std::string>("name"),
        .start = Instant(value.get<double>("start")),
    };
}

Json Standings::NextEvent::toJson() const {
    Json object = Json::object();
    // All three keys are written even when their text is empty; absence is expressed one level up,
    // by leaving out "next".
    object["code"] = code;
    object["name"] = name;
    object["start"] = start.secondsSinceReferenceDate();
    return object;
}

Standings Standings::fromJson(const JsonValue& value) {
    return Standings{
        .id = value.get<std::string>("id"),
        .sport = value.get<Sport>("sport"),
        .title = value.get<std::string>("title"),
        .rows = value.get<std::vector<Row>>("rows"),
        .next = value.getOptional<NextEvent>("next"),
        .updatedAt = Instant(value.get<double>("updatedAt")),
        .source = value.get<SourceID>("source"),
        .isStale = value.get<bool>("isStale"),
    };
}

Json Standings::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["sport"] = corvane::toJson(sport);
    object["title"] = title;
    object["rows"] = corvane::toJson(rows);
    putOptional(object, "next", next);
    object["updatedAt"] = updatedAt.secondsSinceReferenceDate();
    object["source"] = source.toJson();
    object["isStale"] = isStale;
    return object;
}

} // namespace corvane

size_t std::hash<corvane::Standings>::operator()(const corvane::Standings& standings) const noexcept {
    size_t seed = 0;
    corvane::hashCombineValue(seed, standings.id);
    corvane::hashCombineValue(seed, standings.sport);
    corvane::hashCombineValue(seed, standings.title);
    // The count goes in ahead of the rows, marking where this variable-length part ends: two rows
    // feed the number 2 and then eight values. Row order matters to equality, so rows are taken in
    // sequence.
    corvane::hashCombine(seed, standings.rows.size());
    for (const auto& row : standings.rows) {
        corvane::hashCombineValue(seed, row.position);
        corvane::hashCombineValue(seed, row.code);
        corvane::hashCombineValue(seed, row.name);
        corvane::hashCombineValue(seed, row.points);
    }
    // The presence flag is mixed in first, so a table without a next event still contributes a
    // value here, and the fields are read only when there is one.
    corvane::hashCombine(seed, standings.next.has_value());
    if (standings.next) {
        corvane::hashCombineValue(seed, standings.next->code);
        corvane::hashCombineValue(seed, standings.next->name);
        corvane::hashCombineValue(seed, standings.next->start);
    }
    corvane::hashCombineValue(seed, standings.updatedAt);
    corvane::hashCombineValue(seed, standings.source);
    corvane::hashCombineValue(seed, standings.isStale);
    return seed;
}
