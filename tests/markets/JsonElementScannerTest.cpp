#include "markets/JsonElementScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

constexpr size_t roomy = 1 << 20;

// The elements of `document` fed in pieces of `pieceSize` bytes.
std::vector<std::string> scan(std::string_view document, size_t pieceSize, size_t maximum = roomy,
                              int64_t* oversized = nullptr) {
    JsonElementScanner scanner(maximum);
    std::vector<std::string> elements;
    for (size_t at = 0; at < document.size(); at += pieceSize)
        scanner.feed(document.substr(at, pieceSize),
                     [&](std::string_view element) { elements.emplace_back(element); });
    if (oversized)
        *oversized = scanner.oversized();
    return elements;
}

TEST(JsonElementScanner, CutsEachTopLevelObjectWhateverItsStringsHold) {
    const std::vector<std::string> elements{
        R"({"segment":"NSE_EQ","name":"A}B","trading_symbol":"AB"})",
        R"({"name":"say \"}\" twice \\","n":[1,{"x":"]"}],"o":{"p":{}}})",
        R"({"name":"back\\\\slash\\","k":"{["})",
        R"({})",
        R"({"unicode":"\u007D Ünïcödé }"})",
    };
    std::string document = "[\n  ";
    for (size_t i = 0; i < elements.size(); ++i)
        document += (i ? " ,\n  " : "") + elements[i];
    document += "\n]";

    // Every piece size, down to one byte at a time: an element split anywhere
    // is found exactly as if whole.
    for (size_t pieceSize = 1; pieceSize <= document.size(); ++pieceSize) {
        SCOPED_TRACE(pieceSize);
        EXPECT_EQ(scan(document, pieceSize), elements);
    }
}

TEST(JsonElementScanner, OversizedElementsAreCountedNotKept) {
    const std::string big = R"({"segment":"NSE_EQ","name":")" + std::string(5000, 'x') + R"("})";
    const std::string small = R"({"name":"}"})";
    const std::string document = "[" + small + "," + big + "," + small + "," + big + "]";
    for (const size_t pieceSize : {size_t{1}, size_t{100}, document.size()}) {
        SCOPED_TRACE(pieceSize);
        int64_t oversized = -1;
        EXPECT_EQ(scan(document, pieceSize, 4096, &oversized), (std::vector<std::string>{small, small}));
        EXPECT_EQ(oversized, 2);
    }
    // The maximum itself still fits.
    int64_t oversized = -1;
    EXPECT_EQ(scan("[" + big + "]", 7, big.size(), &oversized), std::vector<std::string>{big});
    EXPECT_EQ(oversized, 0);
}

TEST(JsonElementScanner, OtherShapesYieldNoObjectsOrOnlyPieces) {
    struct Row {
        const char* name;
        std::string document;
        std::vector<std::string> elements;
    };
    const Row rows[] = {
        {"empty array", "[]", {}},
        {"an object at the top: its members' objects", R"({"a":{"b":1},"c":2})", {R"({"b":1})"}},
        {"array of numbers and strings", R"([1,"{",2])", {}},
        {"unclosed element", R"([{"a":"b")", {}},
        {"stray closers first", R"(]}]{"a":1}[{"b":2})", {}},
        {"array of arrays", R"([[{"a":1}],{"b":2}])", {R"({"b":2})"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(scan(row.document, 3), row.elements);
    }
}

} // namespace
} // namespace corvane
