#pragma once

#include <string>
#include <string_view>

namespace corvane::testing {

// `data` as a gzip file (RFC 1952), for tests of content decoding and of the
// gzipped instrument lists.
std::string gzipCompress(std::string_view data);

} // namespace corvane::testing
