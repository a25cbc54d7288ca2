#include "tests/support/Gzip.h"

#include <zlib.h>

#include <stdexcept>

namespace corvane::testing {

namespace {

// 15 window bits plus 16 asks zlib for a gzip header and trailer.
constexpr int gzipWindowBits = 15 + 16;
constexpr int memoryLevel = 8;

struct Deflater {
    z_stream stream{};

    Deflater() {
        if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzipWindowBits, memoryLevel,
                         Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateInit2 failed");
    }
    ~Deflater() { deflateEnd(&stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Compresses `data` and returns all that the stream wrote for it.
    std::string take(std::string_view data, int flush) {
        // Room for the worst case, a header and the flush's markers.
        std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        const int result = deflate(&stream, flush);
        if (result != (flush == Z_FINISH ? Z_STREAM_END : Z_OK) || stream.avail_in != 0 ||
            stream.avail_out == 0)
            throw std::runtime_error("deflate did not take everything");
        out.resize(out.size() - stream.avail_out);
        return out;
    }
};

} // namespace

std::string gzipCompress(std::string_view data) {
    Deflater deflater;
    return deflater.take(data, Z_FINISH);
}

std::string gzipBomb(std::string_view head, char filler, size_t fillerSize) {
    constexpr size_t block = size_t{1} << 20;
    Deflater deflater;
    // A full flush ends the output on a byte and forgets the history, so what
    // follows it decodes the same wherever it is put: the compressed block can
    // be repeated as often as wanted.
    std::string out = deflater.take(head, Z_FULL_FLUSH);
    const std::string compressedBlock = deflater.take(std::string(block, filler), Z_FULL_FLUSH);
    for (size_t copies = fillerSize / block; copies > 0; --copies)
        out += compressedBlock;
    out += deflater.take(std::string(fillerSize % block, filler), Z_FINISH);
    return out;
}

} // namespace corvane::testing
