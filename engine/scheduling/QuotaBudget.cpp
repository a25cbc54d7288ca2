/*
 * Answers quota questions from two records: the day's count for the per-day limit, and a list of
 * timed charges for the sliding windows. After construction record() updates them, and the other
 * methods derive their answers on demand. Charges are expected in time order, because the window
 * search and the merging of equal instants rely on the oldest entry being first. Counts saturate
 * at the int64 range instead of wrapping.
 */
#include "engine/scheduling/QuotaBudget.h"

#include <algorithm>
#include <limits>

namespace corvane {

namespace {

// Addition overflows only when both operands share a sign, so the sign of `b` tells which end to
// clamp to.
int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

// Subtracting a negative can only overflow upwards and a positive only downwards, hence the
// reversed test.
int64_t saturatingSub(int64_t a, int64_t b) {
    int64_t out = 0;
    if (__builtin_sub_overflow(a, b, &out))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

int64_t nonNegative(int64_t cost) {
    return std::max<int64_t>(cost, 0);
}

} // namespace

QuotaBudget::QuotaBudget(RateLimit limits, Calendar calendar, std::optional<DailyUsage> saved, Instant now)
    : m_limits(limits)
    , m_calendar(std::move(calendar)) {
    const std::string today = DailyUsage::dayStamp(now, m_calendar);
    if (saved && saved->day == today)
        m_usage = *saved;
    else
        m_usage = DailyUsage{today, 0};
}

std::vector<QuotaBudget::Window> QuotaBudget::windows() const {
    std::vector<Window> out;
    if (m_limits.perSecond)
        out.push_back({1, *m_limits.perSecond});
    if (m_limits.perMinute)
        out.push_back({60, *m_limits.perMinute});
    if (m_limits.perHour)
        out.push_back({3600, *m_limits.perHour});
    return out;
}

int64_t QuotaBudget::todayCount(Instant at) const {
    return m_usage.day == DailyUsage::dayStamp(at, m_calendar) ? m_usage.count : 0;
}

Instant QuotaBudget::earliestAllowed(int64_t cost, Instant at) const {
    cost = nonNegative(cost);
    Instant earliest = at;
    if (m_limits.perDay) {
        const int64_t needed = saturatingAdd(cost, todayCount(at));
        if (*m_limits.perDay < needed)
            earliest = std::max(earliest, nextMidnight(at));
    }
    for (const Window& window : windows()) {
        if (window.limit < cost)
            return Instant::distantFuture();
        const Instant start = at - window.length;
        // The window is open at its old end: with a 60 s window, a charge made exactly 60 s ago no
        // longer counts. record() drops expired charges by the same rule.
        auto first =
            std::find_if(m_recent.begin(), m_recent.end(), [&](const Charge& c) { return c.at > start; });
        int64_t inWindow = 0;
        for (auto it = first; it != m_recent.end(); ++it)
            inWindow = saturatingAdd(inWindow, it->count);
        // With 10 a minute, 6 requests charged at 0 s and 4 at 20 s, a cost of 3 at 30 s is 3
        // over: the first entry covers that, so the answer is 60 s. A cost of 8 needs the second
        // entry too and waits until 80 s.
        const int64_t over = saturatingSub(saturatingAdd(inWindow, cost), window.limit);
        if (over <= 0)
            continue;
        // The request numbered `over` (oldest first) is the one that must leave.
        int64_t seen = 0;
        for (auto it = first; it != m_recent.end(); ++it) {
            seen = saturatingAdd(seen, it->count);
            if (seen >= over) {
                earliest = std::max(earliest, it->at + window.length);
                break;
            }
        }
    }
    // Overrides the midnight found above: a cost larger than the whole day's limit will not fit
    // tomorrow either.
    if (m_limits.perDay && *m_limits.perDay < cost)
        return Instant::distantFuture();
    return earliest;
}

void QuotaBudget::record(int64_t cost, Instant at) {
    cost = nonNegative(cost);
    const std::string today = DailyUsage::dayStamp(at, m_calendar);
    if (m_usage.day != today)
        m_usage = DailyUsage{today, 0};
    m_usage.count = saturatingAdd(m_usage.count, cost);

    const Instant expired = at - longestWindow;
    std::erase_if(m_recent, [&](const Charge& c) { return c.at <= expired; });
    if (cost == 0)
        return;
    if (!m_recent.empty() && m_recent.back().at == at)
        m_recent.back().count = saturatingAdd(m_recent.back().count, cost);
    else
        m_recent.push_back({at, cost});
}

std::optional<int64_t> QuotaBudget::remainingToday(Instant at) const {
    if (!m_limits.perDay)
        return std::nullopt;
    return std::max<int64_t>(saturatingSub(*m_limits.perDay, todayCount(at)), 0);
}

double QuotaBudget::stretchedInterval(double interval, int64_t cost, Instant at) const {
    if (!m_limits.perDay)
        return interval;
    const int64_t left = saturatingSub(*m_limits.perDay, todayCount(at));
    // With 100 a day, 40 used and a cost of 1, 56 fetches remain after the reserve; at noon that
    // gives 43200 / 56, about 771 s. With less than the reserve left, the quotient is zero or
    // negative and takes the branch below.
    const int64_t fetches = (std::max<int64_t>(left, 0) - reserve) / std::max<int64_t>(cost, 1);
    const double toMidnight = nextMidnight(at).since(at);
    if (fetches < 1)
        return std::max(interval, toMidnight);
    return std::max(interval, toMidnight / static_cast<double>(fetches));
}

Instant QuotaBudget::nextMidnight(Instant after) const {
    const int64_t today = m_calendar.dayNumber(after);
    // Where clocks fall back across midnight, `after` may lie past the first
    // occurrence of the coming midnight: that day's midnight has passed.
    for (int64_t ahead = 1; ahead <= 2; ++ahead) {
        const Instant midnight = m_calendar.startOfDay(today + ahead);
        if (midnight > after)
            return midnight;
    }
    return after + fallbackDayLength;
}

} // namespace corvane
