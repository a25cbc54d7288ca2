/*
 * These tests check a scanner that takes a JSON array in pieces of bytes and hands back the text
 * of each object directly inside it. The helper `scan` drives the real scanner at a chosen piece
 * size and collects what it emits, so the same document can be replayed with its cuts in different
 * places. Hand-written documents pin the brackets-in-strings, size and odd-shape cases. Generated
 * ones are then compared with a second scanner that handles one byte at a time, whose elements and
 * oversized count must both match for several piece sizes.
 */
#include "markets/JsonElementScanner.h"

#include <gtest/gtest.h>

#include <random>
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
    // `pieceSize` must be at least 1, or `at` would never advance. The last piece may be shorter,
    // since `substr` stops at the end of the document. One scanner sees all the pieces, so what it
    // knows of an element cut in two has to survive from one `feed` to the next.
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
    // The wrapper adds 30 bytes to the 5000, so `big` is 5030 bytes: over the 4096 used first, and
    // exactly at the maximum used last.
    const std::string big = R"({"segment":"NSE_EQ","name":")" + std::string(5000, 'x') + R"("})";
    const std::string small = R"({"name":"}"})";
    const std::string document = "[" + small + "," + big + "," + small + "," + big + "]";
    for (const size_t pieceSize : {size_t{1}, size_t{100}, document.size()}) {
        SCOPED_TRACE(pieceSize);
        // Starting at -1, a value no count can have, shows that `scan` really wrote the result.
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
    // The depth counts brackets without matching their kinds, and strings are not followed at the
    // top level. In `[1,"{",2]` the quoted brace therefore opens an element, the next quote opens
    // a string that swallows the rest, and nothing is emitted. The stray closers take the depth to
    // -3, so the later objects never start at depth 1.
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

// The scanner's rules one byte at a time, written as plainly as they can be.
struct ReferenceScanner {
    size_t maximum = roomy;
    int64_t depth = 0;
    bool inString = false;
    bool escape = false;
    bool started = false;
    std::string buffer;
    std::vector<std::string> elements;
    int64_t oversized = 0;

    void feed(std::string_view bytes) {
        for (const char c : bytes) {
            if (depth <= 1) {
                // Only a brace seen at depth 1 starts an element. A `[` there also leads to depth
                // 2, but leaves `started` false, so the inner array is skipped with all the
                // objects in it.
                if (c == '{' && depth == 1) {
                    started = true;
                    // This branch ends in `continue` before the append below, so the opening brace
                    // has to be put in here. Assigning also drops anything left in the buffer.
                    buffer = "{";
                }
                if (c == '{' || c == '[')
                    ++depth;
                else if (c == '}' || c == ']')
                    --depth;
                continue;
            }
            buffer += c;
            // The escape is tested first, so an escaped quote cannot end a string and the second
            // of two backslashes cannot escape what follows it.
            if (escape) {
                escape = false;
            } else if (c == '\\') {
                escape = true;
            } else if (inString) {
                inString = c != '"';
            } else if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 1) {
                // The depth is back at 1 and the buffer holds both braces, so its size is the
                // element's full length and equality with the maximum still fits. An element
                // closed by `]` is dropped.
                if (c == '}' && started) {
                    if (buffer.size() > maximum)
                        ++oversized;
                    else
                        elements.push_back(buffer);
                }
                started = false;
                buffer.clear();
            }
        }
    }
};

// Documents that stress the scanner: arrays of objects whose strings hold
// brackets, quotes and runs of backslashes, with stray bytes now and then.
std::string randomDocument(std::mt19937& random) {
    // Gives 0 to n - 1; `n` must be positive.
    const auto below = [&](int n) {
        return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    std::string text = "[";
    const std::string_view noise = "{}[]\"\\a ,:";
    const std::function<void(int)> value = [&](int level) {
        // Values start at level 1 and containers are chosen only up to level 3, so the recursion
        // ends with plain values at level 4.
        switch (below(level > 3 ? 3 : 5)) {
        case 0: {
            text += '"';
            for (int i = below(20); i > 0; --i) {
                const int pick = below(10);
                // One to five backslashes, then a quote or an `n`. An odd run escapes the quote,
                // while an even run leaves it to end the string early, so the text after it is
                // read as structure. The documents are thus not always valid JSON.
                if (pick == 0)
                    text += std::string(static_cast<size_t>(1 + below(5)), '\\') + (below(2) ? "\"" : "n");
                else if (pick == 1)
                    text += "{[]}"[below(4)];
                else
                    text += static_cast<char>('a' + below(26));
            }
            text += '"';
            break;
        }
        case 1:
            text += std::to_string(below(100000));
            break;
        case 2:
            text += below(2) ? "null" : "true";
            break;
        case 3: {
            text += '{';
            for (int i = below(6); i >= 0; --i) {
                text += "\"k" + std::to_string(i) + "\":";
                value(level + 1);
                text += i ? "," : "";
            }
            text += '}';
            break;
        }
        default: {
            text += '[';
            for (int i = below(5); i >= 0; --i) {
                value(level + 1);
                text += i ? "," : "";
            }
            text += ']';
            break;
        }
        }
    };
    for (int element = below(40); element >= 0; --element) {
        text += '{';
        for (int i = below(8); i >= 0; --i) {
            text += "\"m" + std::to_string(i) + "\":";
            value(1);
            text += i ? "," : "";
        }
        text += '}';
        text += element ? "," : "";
        // The stray byte lands between elements and can shift the depth for all that follows.
        // After a `}`, for example, the next element opens at depth 0, and its members' objects
        // are cut out instead.
        if (below(25) == 0)
            text += noise[static_cast<size_t>(below(static_cast<int>(noise.size())))];
    }
    return text + "]";
}

TEST(JsonElementScanner, AgreesWithTheRulesByteByByteOnRandomDocuments) {
    std::mt19937 random(20261217);
    size_t elementsSeen = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string document = randomDocument(random);
        // Every third round uses a maximum of 64 to 575 bytes, so that oversized elements occur
        // too.
        const size_t maximum = round % 3 == 0 ? 64 + random() % 512 : roomy;
        ReferenceScanner reference;
        reference.maximum = maximum;
        reference.feed(document);
        elementsSeen += reference.elements.size();

        for (const size_t pieceSize : {size_t{1} + random() % 200, size_t{64}, size_t{65}, document.size()}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", pieces of " + std::to_string(pieceSize));
            int64_t oversized = -1;
            ASSERT_EQ(scan(document, pieceSize, maximum, &oversized), reference.elements) << document;
            ASSERT_EQ(oversized, reference.oversized);
        }
    }
    // Two empty lists would also agree, so this makes sure the rounds compared a real number of
    // elements.
    EXPECT_GT(elementsSeen, 1000u);
}

} // namespace
} // namespace corvane
