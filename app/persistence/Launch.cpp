#include "app/persistence/Launch.h"

#include "engine/base/AtomicFile.h"

#include <charconv>
#include <ctime>
#include <string>
#include <unistd.h>

namespace corvane {

namespace {

// The start time is field 22 of the record; the fields are counted after the
// program's name, which is field 2, set in parentheses and may hold anything.
constexpr int startTimeFieldAfterName = 22 - 2;

} // namespace

std::optional<double> Launch::elapsed(std::string_view statText, double secondsSinceBoot,
                                      long ticksPerSecond) {
    const auto nameEnd = statText.rfind(')');
    if (nameEnd == std::string_view::npos || ticksPerSecond <= 0)
        return std::nullopt;
    std::string_view rest = statText.substr(nameEnd + 1);
    std::string_view field;
    for (int index = 0; index < startTimeFieldAfterName; ++index) {
        const auto start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(start);
        const auto end = rest.find(' ');
        field = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    unsigned long long ticks = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), ticks);
    if (error != std::errc() || end != field.data() + field.size() || ticks == 0)
        return std::nullopt;
    const double start = static_cast<double>(ticks) / static_cast<double>(ticksPerSecond);
    return secondsSinceBoot - start;
}

std::optional<double> Launch::elapsed() {
    const auto stat = AtomicFile::read("/proc/self/stat");
    timespec now{};
    // The start time counts from boot, suspended time included.
    if (!stat || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    const double sinceBoot = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    return elapsed(*stat, sinceBoot, ::sysconf(_SC_CLK_TCK));
}

} // namespace corvane
