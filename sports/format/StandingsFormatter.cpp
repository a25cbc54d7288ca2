/*
 * Writes the top rows, followed rows further down and the next event on one line, and the leader
 * alone as the value. Both places format points through pointsText, so the leader's figure reads
 * the same in each.
 */
#include "sports/format/StandingsFormatter.h"

#include "engine/base/Numbers.h"
#include "engine/base/UnicodeText.h"
#include "sports/format/Countdown.h"
#include "sports/format/SportFormatter.h"

#include <cmath>

namespace corvane {

namespace {

constexpr size_t topRows = 3; // rows always on the line

} // namespace

std::string StandingsFormatter::pointsText(double points) {
    // Non-finite points are no whole number and take the fixed format ("inf",
    // "nan"); whole numbers beyond int64 are written out rather than converted.
    if (!std::isfinite(points) || std::trunc(points) != points)
        return formatFixed(points, 1);
    // The bound is 2 to the power of 63, which a double holds exactly. Converting a value at or
    // above it to int64_t would be undefined behaviour, so the test must come before the cast.
    if (std::fabs(points) < 9223372036854775808.0)
        return formatInteger(static_cast<int64_t>(points));
    return formatFixed(points, 0);
}

ItemText StandingsFormatter::text(const Standings& standings, const FormatContext& context) {
    LineBuilder line;
    line.primary(standings.title);
    for (size_t i = 0; i < standings.rows.size(); ++i) {
        const Standings::Row& row = standings.rows[i];
        // The index decides what is shown while the printed number is the row's own position, so
        // tied rows can carry the same number.
        if (i >= topRows && !context.emphasis.contains(UnicodeText::uppercased(row.code)))
            continue;
        line.secondary(std::string(SportFormatter::separator) + formatInteger(row.position) + " ");
        line.primary(row.code + " " + pointsText(row.points));
    }
    if (standings.next) {
        line.secondary(" \u00B7 Next: ");
        line.primary(standings.next->code);
        line.secondary(" " + Countdown::text(context.now, standings.next->start));
    }

    ItemText text;
    text.line = line.take();
    text.label = standings.title;
    // An empty table has no front row to read; its value stays empty, while the title and a next
    // event still appear.
    if (!standings.rows.empty())
        text.value = standings.rows.front().code + " " + pointsText(standings.rows.front().points);
    return text;
}

} // namespace corvane
