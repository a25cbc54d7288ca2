#include "markets/Gunzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>

namespace corvane {

namespace {

constexpr unsigned char magic0 = 0x1F;
constexpr unsigned char magic1 = 0x8B;
constexpr unsigned char methodDeflate = 8;
constexpr size_t fixedHeaderSize = 10;

constexpr unsigned char flagHeaderCRC = 2;
constexpr unsigned char flagExtra = 4;
constexpr unsigned char flagName = 8;
constexpr unsigned char flagComment = 16;

// A raw DEFLATE stream: negative window bits tell zlib there is no wrapper.
constexpr int rawDeflateWindowBits = -15;

unsigned char byteAt(std::string_view data, size_t index) {
    return static_cast<unsigned char>(data[index]);
}

// Past the next zero byte at or after `from`.
size_t pastTerminator(std::string_view data, size_t from) {
    if (from >= data.size())
        throw Gunzip::Malformed();
    const size_t zero = data.find('\0', from);
    if (zero == std::string_view::npos)
        throw Gunzip::Malformed();
    return zero + 1;
}

// Ends the stream on every way out of inflate().
struct StreamGuard {
    z_stream* stream;
    ~StreamGuard() { inflateEnd(stream); }
};

} // namespace

size_t Gunzip::deflateStart(std::string_view data) {
    if (data.size() < fixedHeaderSize || byteAt(data, 0) != magic0 || byteAt(data, 1) != magic1 ||
        byteAt(data, 2) != methodDeflate)
        throw Malformed();
    const unsigned char flags = byteAt(data, 3);
    size_t position = fixedHeaderSize;
    if (flags & flagExtra) {
        if (data.size() < fixedHeaderSize + 2)
            throw Malformed();
        const size_t extraLength = byteAt(data, 10) + 256u * byteAt(data, 11);
        position = fixedHeaderSize + 2 + extraLength;
    }
    if (flags & flagName)
        position = pastTerminator(data, position);
    if (flags & flagComment)
        position = pastTerminator(data, position);
    if (flags & flagHeaderCRC)
        position += 2;
    if (position >= data.size())
        throw Malformed();
    return position;
}

void Gunzip::inflate(std::string_view data, size_t chunkSize, const Consumer& consumer) {
    if (chunkSize == 0)
        throw std::invalid_argument("Gunzip::inflate needs a chunk size");
    const size_t start = deflateStart(data);
    const auto buffer = std::make_unique<unsigned char[]>(chunkSize);
    // zlib counts in uInt: larger inputs and buffers are handed over in parts.
    const size_t outputSize = std::min<size_t>(chunkSize, UINT_MAX);

    z_stream stream{};
    if (inflateInit2(&stream, rawDeflateWindowBits) != Z_OK)
        throw Malformed();
    const StreamGuard guard{&stream};

    const auto* input = reinterpret_cast<const unsigned char*>(data.data()) + start;
    size_t inputLeft = data.size() - start;
    for (;;) {
        if (stream.avail_in == 0 && inputLeft > 0) {
            const auto part = static_cast<uInt>(std::min<size_t>(inputLeft, UINT_MAX));
            stream.next_in = const_cast<unsigned char*>(input);
            stream.avail_in = part;
            input += part;
            inputLeft -= part;
        }
        stream.next_out = buffer.get();
        stream.avail_out = static_cast<uInt>(outputSize);
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        const size_t produced = outputSize - stream.avail_out;
        if (produced > 0)
            consumer(std::string_view(reinterpret_cast<const char*>(buffer.get()), produced));
        if (result == Z_STREAM_END)
            return;
        if (result == Z_OK)
            continue;
        // Z_BUF_ERROR means no progress. Output made, or input not yet handed
        // over, lets the next step go on; otherwise the stream was cut short.
        if (result == Z_BUF_ERROR && (produced > 0 || (stream.avail_in == 0 && inputLeft > 0)))
            continue;
        throw Malformed();
    }
}

} // namespace corvane
