#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::testing {

// `data` as a gzip file (RFC 1952), for tests of content decoding and of the
// gzipped instrument lists.
std::string gzipCompress(std::string_view data);

// A small gzip file that inflates to `head` followed by `fillerSize` bytes of
// `filler` (a gzip bomb), made without ever holding the inflated text: one
// mebibyte of filler is compressed once and its compressed form repeated. The
// trailer's CRC-32 and size are not those of the content.
std::string gzipBomb(std::string_view head, char filler, size_t fillerSize);

} // namespace corvane::testing
