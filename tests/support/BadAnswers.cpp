/*
 * Derives three named broken bodies from one good answer; a 9-byte answer is cut to its first 4.
 */
#include "tests/support/BadAnswers.h"

namespace corvane::testing {

std::vector<BadAnswer> badAnswers(std::string_view good) {
    return {
        {"truncated", std::string(good.substr(0, good.size() / 2))},
        {"empty", ""},
        {"garbage", "<html><body>Sign in to the Wi-Fi to continue\xff\xfe</body></html>"},
    };
}

} // namespace corvane::testing
