/*
 * Converts a day's request count to and from JSON and formats day stamps.
 */
#include "engine/scheduling/DailyUsage.h"

#include "engine/base/Numbers.h"

namespace corvane {

namespace {

// The width counts digits only, so -5 at width 4 gives "-0005". Longer numbers are never cut: 7 at
// width 2 gives "07", while 12024 at width 4 stays whole.
void appendPadded(std::string& out, int64_t value, size_t width) {
    if (value < 0) {
        out += '-';
        value = -value;
    }
    const std::string digits = formatInteger(value);
    for (size_t i = digits.size(); i < width; ++i)
        out += '0';
    out += digits;
}

} // namespace

DailyUsage DailyUsage::fromJson(const JsonValue& value) {
    return DailyUsage{value.get<std::string>("day"), value.get<int64_t>("count")};
}

Json DailyUsage::toJson() const {
    return Json{{"day", day}, {"count", count}};
}

std::string DailyUsage::dayStamp(Instant at, const Calendar& calendar) {
    const LocalDateTime local = calendar.components(at);
    std::string out;
    appendPadded(out, local.year, 4);
    out += '-';
    appendPadded(out, local.month, 2);
    out += '-';
    appendPadded(out, local.day, 2);
    return out;
}

} // namespace corvane
