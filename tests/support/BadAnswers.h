#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::testing {

// The broken answers any service may send with a 200: its good answer cut off
// halfway (a dropped connection behind a proxy that had sent the headers), an
// empty body, and a page that is no JSON at all (a captive portal's).
struct BadAnswer {
    std::string name;
    std::string body;
};

std::vector<BadAnswer> badAnswers(std::string_view good);

} // namespace corvane::testing
