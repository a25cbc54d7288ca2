/*
 * Tests JSON decoding and encoding through small records that bring their own fromJson and, where
 * they are also written, toJson. decodeJson parses the text and hands a JsonValue to fromJson,
 * whose get and getOptional read the members and keep track of the path, so a failure deep in a
 * document surfaces as a DecodeError naming its place. Further tests cover whole-number ranges,
 * the refusal to convert between kinds, member order, objects with one case key and enumerations
 * mapped to raw values.
 */
#include "engine/base/Json.h"
#include "engine/base/RawValueEnum.h"

#include <gtest/gtest.h>

#include <array>

namespace corvane {
namespace {

struct Inner {
    std::string id;
    std::optional<int64_t> count;

    static Inner fromJson(const JsonValue& value) {
        // get fails on a missing key, a null or a wrong type. getOptional gives nullopt for a
        // missing key or a null but still fails on a wrong type, as with "count":"3".
        return Inner{value.get<std::string>("id"), value.getOptional<int64_t>("count")};
    }
    Json toJson() const {
        Json object{{"id", id}};
        // Leaves the key out when there is no value instead of writing null, so the record "b"
        // without a count becomes {"id":"b"}.
        putOptional(object, "count", count);
        return object;
    }
    bool operator==(const Inner&) const = default;
};

struct Document {
    std::vector<Inner> events;

    static Document fromJson(const JsonValue& value) {
        return Document{value.get<std::vector<Inner>>("events")};
    }
    // The call is qualified because inside the class the plain name toJson would find this member
    // and hide the free function.
    Json toJson() const { return Json{{"events", corvane::toJson(events)}}; }
};

// A service's answer: read, never written, so it has no toJson.
struct Answer {
    std::vector<Inner> items;
    std::optional<Inner> first;

    static Answer fromJson(const JsonValue& value) {
        return Answer{value.get<std::vector<Inner>>("items"), value.getOptional<Inner>("first")};
    }
};

template <class T>
concept Encodable = requires(const T& value) {
    JsonCoding<T>::encode(value);
};

static_assert(Encodable<Inner> && Encodable<std::vector<Inner>>);
// For this to hold, the lack of a toJson has to show in the declaration of encode or in JsonCoding
// itself. An error that arises only inside a function body would not make the concept false.
static_assert(!Encodable<Answer>);

// Gives the error's description, or "decoded" when nothing was thrown, so that one string
// comparison covers both failing and passing rows.
std::string decodeFailure(std::string_view bytes) {
    try {
        decodeJson<Document>(bytes);
    } catch (const DecodeError& error) {
        return error.description();
    }
    return "decoded";
}

TEST(Json, DecodeFailuresNameTheProblemAndItsPath) {
    struct Row {
        const char* name;
        const char* json;
        const char* expected;
    };
    // Path parts are joined with dots and elements count from zero, so the third event without an
    // id is reported at events.Index 2. A missing key is reported at the object lacking it, which
    // leaves the path empty at the top; a null or a wrong type is reported at the value itself.
    // Text that doesn't parse has no path, while a number unfit for an integer gets the same words
    // with one.
    const Row rows[] = {
        {"missing at the top", R"({})", "missing events at "},
        {"missing in an element", R"({"events":[{"id":"a"},{"id":"b"},{"count":1}]})",
         "missing id at events.Index 2"},
        {"wrong type", R"({"events":[{"id":7}]})", "wrong type at events.Index 0.id"},
        {"null where required", R"({"events":[{"id":null}]})", "null at events.Index 0.id"},
        {"top-level null", R"(null)", "null at "},
        {"array expected", R"({"events":{}})", "wrong type at events"},
        {"not JSON", R"({"events":[)", "not valid JSON"},
        {"empty bytes", "", "not valid JSON"},
        {"fractional integer", R"({"events":[{"id":"a","count":1.5}]})",
         "not valid JSON at events.Index 0.count"},
        {"integer out of range", R"({"events":[{"id":"a","count":9223372036854775808}]})",
         "not valid JSON at events.Index 0.count"},
        {"string for an integer", R"({"events":[{"id":"a","count":"3"}]})",
         "wrong type at events.Index 0.count"},
        {"fine", R"({"events":[{"id":"a","count":3.0},{"id":"b","count":null},{"id":"c"}]})", "decoded"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeFailure(row.json), row.expected);
    }
}

TEST(Json, IntegersAreWholeNumbersInRange) {
    const auto read = [](const char* json) {
        return decodeJson<int64_t>(json);
    };
    EXPECT_EQ(read("42"), 42);
    EXPECT_EQ(read("-42"), -42);
    EXPECT_EQ(read("42.0"), 42);
    EXPECT_EQ(read("9223372036854775807"), 9223372036854775807LL);
    EXPECT_EQ(read("-9223372036854775808"), INT64_MIN);
    // 9223372036854775808 is one above the largest int64_t, and 1e19 is whole but too large as
    // well. A boolean or a quoted digit is refused for its kind.
    for (const char* bad : {"42.5", "1e19", "9223372036854775808", "-1e300", "true", "\"1\""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(read(bad), DecodeError);
    }
    // Fits an int64_t but exceeds the int32_t maximum of 2147483647, so the range check follows
    // the requested type.
    EXPECT_THROW(decodeJson<int32_t>("3000000000"), DecodeError);

    // The refused number is written out in plain decimals.
    const auto detail = [&](const char* json) -> std::string {
        try {
            read(json);
        } catch (const DecodeError& error) {
            return error.detail();
        }
        return "decoded";
    };
    EXPECT_EQ(detail("42.5"), "Parsed JSON number 42.5 is not a whole number in range.");
    EXPECT_EQ(detail("1e19"), "Parsed JSON number 10000000000000000000.0 is not a whole number in range.");
    EXPECT_EQ(detail("0.0001"), "Parsed JSON number 0.0001 is not a whole number in range.");
}

TEST(Json, ARecordWithOnlyFromJsonIsRead) {
    const auto answer = decodeJson<std::vector<Answer>>(
        R"([{"items":[{"id":"a","count":2},{"id":"b"}],"first":{"id":"a"}},{"items":[],"first":null}])");
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0].items, (std::vector<Inner>{{"a", 2}, {"b", std::nullopt}}));
    EXPECT_EQ(answer[0].first, (Inner{"a", std::nullopt}));
    EXPECT_TRUE(answer[1].items.empty());
    EXPECT_FALSE(answer[1].first);
    // A vector member is required: a missing items key is an error and isn't read as an empty
    // list.
    EXPECT_THROW(decodeJson<Answer>(R"({"first":{"id":"a"}})"), DecodeError);
}

TEST(Json, NeverCoercesBetweenKinds) {
    EXPECT_THROW(decodeJson<bool>("1"), DecodeError);
    EXPECT_THROW(decodeJson<std::string>("1"), DecodeError);
    EXPECT_THROW(decodeJson<double>("\"1.5\""), DecodeError);
    EXPECT_THROW(decodeJson<double>("false"), DecodeError);
    // A whole number is still a JSON number, so reading it as a double is no change of kind.
    EXPECT_EQ(decodeJson<double>("3"), 3.0);
    EXPECT_EQ(decodeJson<std::optional<std::string>>("null"), std::nullopt);
}

TEST(Json, EncodesCompactInFieldOrder) {
    Document document{{Inner{"a", 3}, Inner{"b", std::nullopt}}};
    EXPECT_EQ(encodeJson(document), R"({"events":[{"id":"a","count":3},{"id":"b"}]})");
}

TEST(Json, MembersKeepDocumentOrder) {
    const Json document = parseJson(R"({"zeta":1,"alpha":2,"mid":3})");
    std::vector<std::string> keys;
    // The keys are deliberately out of alphabetical order, as a sorting container would yield
    // alpha first. A member's path already ends in its own key, hence "zeta@zeta".
    for (const auto& [key, value] : JsonValue(document).members())
        keys.push_back(key + "@" + joinCodingPath(value.path()));
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta@zeta", "alpha@alpha", "mid@mid"}));
}

TEST(Json, SingleCaseNeedsExactlyOneCaseKey) {
    static constexpr std::array<std::string_view, 3> cases{"none", "cricket", "tennis"};
    const auto caseOf = [](const char* json) {
        const Json document = parseJson(json);
        return JsonValue(document).singleCase(cases).first;
    };
    EXPECT_EQ(caseOf(R"({"none":{}})"), "none");
    // Only keys from the list of cases are counted, so the unknown key beside cricket does no
    // harm.
    EXPECT_EQ(caseOf(R"({"cricket":{"_0":{}},"unknown":1})"), "cricket");
    // No key, two known keys and a single unknown key all end in the same error, since the number
    // of known keys is 0, 2 and 0.
    for (const char* bad : {R"({})", R"({"cricket":{},"tennis":{}})", R"({"other":{}})"}) {
        SCOPED_TRACE(bad);
        try {
            caseOf(bad);
            // Reached only if caseOf returned; without it a wrongly accepted document would pass
            // unnoticed.
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.kind(), DecodeError::Kind::typeMismatch);
            EXPECT_EQ(error.detail(), "Invalid number of keys found, expected one.");
        }
    }
    EXPECT_EQ(encodeCase("none").dump(), R"({"none":{}})");
}

enum class Colour { red, green };
enum class Rank { low = 1, high = 2 };

} // namespace

// A specialisation must stand in a namespace enclosing the primary template, so the unnamed
// namespace is closed here and reopened below. The enumerations declared in it stay visible.
template <>
struct EnumRawValues<Colour> {
    static constexpr std::array values{std::pair{Colour::red, std::string_view("red")},
                                       std::pair{Colour::green, std::string_view("green")}};
};
template <>
struct EnumRawValues<Rank> {
    // The raw values 10 and 20 differ from the enumerators' own 1 and 2, so the test can tell that
    // this table decides what is read and written.
    static constexpr std::array values{std::pair{Rank::low, int64_t{10}}, std::pair{Rank::high, int64_t{20}}};
};

namespace {

TEST(Json, RawValueEnumerations) {
    EXPECT_EQ(decodeJson<Colour>(R"("green")"), Colour::green);
    EXPECT_EQ(encodeJson(Colour::red), R"("red")");
    EXPECT_EQ(decodeJson<Rank>("20"), Rank::high);
    EXPECT_EQ(encodeJson(Rank::low), "10");
    EXPECT_EQ(rawValue(Colour::green), "green");
    // The direct lookup answers an unknown raw value with nullopt, while decoding the same text
    // throws. Matching is exact: "Red" is refused too, and 15 is not rounded to a neighbouring
    // Rank.
    EXPECT_EQ(fromRawValue<Colour>(std::string_view("blue")), std::nullopt);
    for (const char* bad : {R"("blue")", R"("Red")", "1", "null"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJson<Colour>(bad), DecodeError);
    }
    EXPECT_THROW(decodeJson<Rank>("15"), DecodeError);
}

} // namespace
} // namespace corvane
