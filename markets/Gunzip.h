#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string_view>

namespace corvane {

// Reads gzip files (RFC 1952) without holding their content whole: the header is
// parsed here and the raw DEFLATE data (RFC 1951) is inflated through zlib into
// one fixed buffer that is handed out piece by piece. The trailer (CRC-32 and
// size) is not checked, and bytes after the end of the DEFLATE data are ignored.
// Pure functions; any thread.
class Gunzip {
public:
    Gunzip() = delete;

    // Every fault of the container or of the compressed data.
    class Malformed : public std::exception {
    public:
        const char* what() const noexcept override { return "malformed gzip data"; }
    };

    // Called with each non-empty piece of inflated output, in order. The bytes are
    // valid only during the call.
    using Consumer = std::function<void(std::string_view piece)>;

    // The offset at which the DEFLATE data begins: past the 10 fixed bytes, the
    // extra field, the zero-terminated name and comment and the header CRC, as the
    // flags announce them (the header CRC is not checked). Throws Malformed for
    // fewer than 10 bytes, wrong magic bytes, a method other than deflate (8), a
    // field that runs past the end, or a header that leaves no data.
    static size_t deflateStart(std::string_view data);

    // Inflates the whole stream into a buffer of `chunkSize` bytes, calling
    // `consumer` each time the buffer has output. Throws Malformed for a bad
    // header, corrupt data or data that ends before the end-of-stream block;
    // the consumer has then already seen every byte decoded before the fault.
    // What the consumer throws ends the inflation and passes out unchanged.
    // Throws std::invalid_argument when `chunkSize` is 0.
    static void inflate(std::string_view data, size_t chunkSize, const Consumer& consumer);
};

} // namespace corvane
