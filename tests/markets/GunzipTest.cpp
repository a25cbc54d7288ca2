/*
 * Checks a gzip reader that finds where the DEFLATE data starts, then inflates it and hands the
 * output to a callback in pieces of limited size. Tests build inputs by putting their own header
 * before data compressed by zlib, or by cutting and altering a complete file. Header errors must
 * show before the callback runs, while errors in the data may come after some pieces have been
 * delivered. Exceptions from the callback itself must come through as they are.
 */
#include "markets/Gunzip.h"

#include "tests/support/Gzip.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace corvane {
namespace {

constexpr size_t gzipHeaderSize = 10;

// Text that compresses to many DEFLATE blocks' worth of output.
std::string sampleText(size_t records) {
    // The indexes are scattered so that records differ: record 1 gets 7919 and record 13 gets
    // 102947 - 100003 = 2944. They do not repeat below 100003 records.
    std::string text = "[";
    for (size_t i = 0; i < records; ++i)
        text += (i ? "," : "") + std::string(R"({"segment":"NSE_FO","index":)") +
                std::to_string(i * 7919 % 100003) + "}";
    return text + "]";
}

// zlib's gzip file split into its fixed header and the DEFLATE data that
// follows (with the trailer), so tests can put their own header in front.
std::string deflateData(const std::string& content) {
    // This holds only while gzipCompress writes no optional header fields; with one, the cut would
    // land inside the header.
    return testing::gzipCompress(content).substr(gzipHeaderSize);
}

std::string header(unsigned char flags, unsigned char method = 8) {
    // The bytes are the two magic bytes, the method, the flags, four bytes of time, the extra
    // flags and the system. The list form keeps the zero bytes, at which a plain string literal
    // would end.
    return std::string{'\x1F', '\x8B', static_cast<char>(method), static_cast<char>(flags), 0, 0, 0, 0, 0, 3};
}

std::string inflated(std::string_view gzip, size_t chunkSize = 1024) {
    std::string out;
    // Each piece is copied into the result inside the callback, so its view is not kept
    // afterwards.
    Gunzip::inflate(gzip, chunkSize, [&](std::string_view piece) { out += piece; });
    return out;
}

TEST(Gunzip, HeaderFieldsAreSkippedAsTheFlagsSay) {
    const std::string content = sampleText(50);
    const std::string data = deflateData(content);
    struct Row {
        const char* name;
        std::string header;
        size_t start;
    };
    // The field length is two bytes, low byte first, so this says 5. The explicit count of 2 keeps
    // the zero byte.
    const std::string extra5 = std::string("\x05\x00", 2) + "ABCDE";
    // Optional fields follow the ten fixed bytes in a set order: extra field, name, comment,
    // header CRC. With every field the data starts at 10 + (2 + 5) + 2 + 2 + 2 = 23, as names and
    // comments include their closing zero. Flag 1 and the reserved bits add no bytes.
    const Row rows[] = {
        {"no flags", header(0), 10},
        {"name, as gzip tools write it", header(8) + "NSE.json" + '\0', 19},
        {"empty extra field", header(4) + std::string("\0\0", 2), 12},
        {"extra field of 5 bytes", header(4) + extra5, 17},
        {"comment", header(16) + "made by a test" + '\0', 25},
        {"header CRC", header(2) + "\x12\x34", 12},
        {"every field", header(2 | 4 | 8 | 16) + extra5 + "n" + '\0' + "c" + '\0' + "\x12\x34", 23},
        {"text and reserved bits", header(1 | 32 | 64 | 128), 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string gzip = row.header + data;
        EXPECT_EQ(Gunzip::deflateStart(gzip), row.start);
        EXPECT_EQ(inflated(gzip), content);
    }
}

TEST(Gunzip, ReadsAFileWrittenByTheGzipTool) {
    // `gzip -9` keeps the file's name in the header (FNAME) and its time.
    const std::string gzip = testing::readTestData("upstox/instruments-sample.json.gz");
    ASSERT_GT(gzip.size(), gzipHeaderSize);
    EXPECT_EQ(gzip[3], 8);
    // The name has 23 characters and a closing zero, so the data starts at 10 + 23 + 1 = 34.
    EXPECT_EQ(Gunzip::deflateStart(gzip),
              gzipHeaderSize + std::string_view("instruments-sample.json").size() + 1);
    EXPECT_EQ(inflated(gzip, 100), testing::readTestData("realdata/upstox/instruments-sample.json"));
}

TEST(Gunzip, BrokenHeadersAreMalformed) {
    const std::string data = deflateData("[]");
    struct Row {
        const char* name;
        std::string bytes;
    };
    // A complete header is not enough: with no data behind it the file is still malformed. The
    // long extra field claims 255 bytes where only 3 follow.
    const Row rows[] = {
        {"empty", ""},
        {"nine bytes", header(0).substr(0, 9)},
        {"only the ten header bytes", header(0)},
        {"wrong first magic byte", "\x1E" + header(0).substr(1) + data},
        {"wrong second magic byte", header(0).replace(1, 1, "\x8C") + data},
        {"method other than deflate", header(0, 7) + data},
        {"extra length missing", header(4) + "\x05"},
        {"extra field longer than the file", header(4) + std::string("\xFF\x00", 2) + "abc"},
        {"name without its zero byte", header(8) + "NSE.json"},
        {"comment without its zero byte", header(16) + "no end"},
        {"name ends the file", header(8) + "NSE.json" + '\0'},
        {"header CRC ends the file", header(2) + "\x12\x34"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(Gunzip::deflateStart(row.bytes), Gunzip::Malformed);
        // The header is checked before any output, so the callback must not have run.
        bool called = false;
        EXPECT_THROW(Gunzip::inflate(row.bytes, 64, [&](std::string_view) { called = true; }),
                     Gunzip::Malformed);
        EXPECT_FALSE(called);
    }
}

TEST(Gunzip, InflatesInPiecesNoLargerThanTheChunk) {
    const std::string content = sampleText(20000);
    const std::string gzip = testing::gzipCompress(content);
    // The content must shrink to less than a quarter, so that a little input expands into far more
    // output than it takes up.
    ASSERT_LT(gzip.size(), content.size() / 4);
    // The sizes run from one byte at a time to a chunk larger than the whole content.
    for (const size_t chunkSize : {size_t{1}, size_t{4096}, size_t{262144}, content.size() * 2}) {
        SCOPED_TRACE(chunkSize);
        std::vector<size_t> sizes;
        std::string out;
        Gunzip::inflate(gzip, chunkSize, [&](std::string_view piece) {
            sizes.push_back(piece.size());
            out += piece;
        });
        EXPECT_EQ(out, content);
        for (const size_t size : sizes) {
            // An empty piece is never passed on, so a callback need not handle one.
            EXPECT_GE(size, 1u);
            EXPECT_LE(size, chunkSize);
        }
        // This is the size divided by the chunk, rounded up: 10000 bytes in chunks of 4096 need at
        // least 14095 / 4096 = 3 pieces. More are allowed, as a piece may be smaller than the
        // chunk.
        EXPECT_GE(sizes.size(), (content.size() + chunkSize - 1) / chunkSize);
    }
    // A chunk size of 0 is an error of the caller, so it has its own exception type and is not
    // reported as malformed data.
    EXPECT_THROW(Gunzip::inflate(gzip, 0, [](std::string_view) {}), std::invalid_argument);
}

TEST(Gunzip, TrailerAndTrailingBytesAreNotRead) {
    const std::string content = sampleText(100);
    std::string gzip = testing::gzipCompress(content);
    // A wrong CRC-32 and size, then bytes of another member.
    for (size_t i = gzip.size() - 8; i < gzip.size(); ++i)
        gzip[i] = static_cast<char>(~gzip[i]);
    // Only the first member is decoded; neither the second member nor the text after it may reach
    // the output or cause an error.
    gzip += testing::gzipCompress("more") + "garbage";
    EXPECT_EQ(inflated(gzip), content);
}

TEST(Gunzip, CutOrCorruptDataIsMalformedAfterTheBytesDecodedSoFar) {
    const std::string content = sampleText(20000);
    const std::string gzip = testing::gzipCompress(content);

    // Cut in the middle, and just before the end-of-stream block ends.
    for (const size_t keep : {gzip.size() / 2, gzip.size() - 9, gzipHeaderSize + 1}) {
        SCOPED_TRACE(keep);
        std::string out;
        EXPECT_THROW(Gunzip::inflate(std::string_view(gzip).substr(0, keep), 4096,
                                     [&](std::string_view piece) { out += piece; }),
                     Gunzip::Malformed);
        // Whatever was delivered before the failure must be a correct beginning of the content.
        EXPECT_EQ(content.substr(0, out.size()), out);
        // Half of the input must already have produced a good part of the output, which shows that
        // pieces are passed on before the end of the data is seen.
        if (keep == gzip.size() / 2) {
            EXPECT_GT(out.size(), content.size() / 4);
            EXPECT_LT(out.size(), content.size());
        }
    }

    // A first block of the reserved type 3.
    std::string corrupt = gzip;
    // The bits of 7 are read from the lowest: 1 marks the last block, and the next two, both 1,
    // give type 3.
    corrupt[gzipHeaderSize] = '\x07';
    EXPECT_THROW(inflated(corrupt), Gunzip::Malformed);
}

TEST(Gunzip, WhatTheConsumerThrowsPassesUnchanged) {
    const std::string gzip = testing::gzipCompress(sampleText(20000));
    int calls = 0;
    EXPECT_THROW(Gunzip::inflate(gzip, 1024,
                                 [&](std::string_view) {
                                     // The third call throws. The count checked below must still
                                     // be 3, so the callback is not run again after it has failed.
                                     if (++calls == 3)
                                         throw std::out_of_range("enough");
                                 }),
                 std::out_of_range);
    EXPECT_EQ(calls, 3);
}

} // namespace
} // namespace corvane
