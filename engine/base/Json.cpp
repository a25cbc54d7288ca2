/*
 * Turns JSON text into a document and its values into C++ types, reporting bad input as
 * DecodeError with the path to the offending value. parseJson builds the document; each step down
 * into it checks the kind of the current value and returns a new JsonValue that points into the
 * same document, its path one key longer. The decoders test for null first, then for the kind, and
 * only then convert. The fail functions throw and never return, so the code after such a check
 * relies on it having passed.
 */
#include "engine/base/Json.h"

#include "engine/base/Numbers.h"

#include <cmath>

namespace corvane {

namespace {

const char* typeName(const Json& json) {
    return json.type_name();
}

// Works on a copy, so siblings made from one parent each get their own path and the parent's stays
// unchanged.
CodingPath appended(const CodingPath& path, std::string key) {
    CodingPath out = path;
    out.push_back(std::move(key));
    return out;
}

} // namespace

JsonValue JsonValue::operator[](std::string_view key) const {
    requireObject();
    auto it = m_json->find(key);
    if (it == m_json->end())
        throw DecodeError(DecodeError::Kind::keyNotFound, m_path, std::string(key));
    return JsonValue(*it, appended(m_path, std::string(key)));
}

std::optional<JsonValue> JsonValue::optional(std::string_view key) const {
    requireObject();
    auto it = m_json->find(key);
    if (it == m_json->end() || it->is_null())
        return std::nullopt;
    return JsonValue(*it, appended(m_path, std::string(key)));
}

std::vector<JsonValue> JsonValue::elements() const {
    requireArray();
    std::vector<JsonValue> out;
    out.reserve(m_json->size());
    size_t index = 0;
    for (const auto& element : *m_json)
        out.emplace_back(element, appended(m_path, indexKey(index++)));
    return out;
}

std::vector<std::pair<std::string, JsonValue>> JsonValue::members() const {
    requireObject();
    std::vector<std::pair<std::string, JsonValue>> out;
    out.reserve(m_json->size());
    for (auto it = m_json->begin(); it != m_json->end(); ++it)
        out.emplace_back(it.key(), JsonValue(it.value(), appended(m_path, it.key())));
    return out;
}

std::pair<std::string, JsonValue> JsonValue::singleCase(std::span<const std::string_view> caseNames) const {
    requireObject();
    // Points into the document, not to a copy, so the returned JsonValue stays valid as long as
    // the document does.
    const Json* found = nullptr;
    std::string foundName;
    int count = 0;
    for (auto name : caseNames) {
        auto it = m_json->find(name);
        if (it != m_json->end()) {
            ++count;
            found = &*it;
            foundName = std::string(name);
        }
    }
    // Counts matches among caseNames only. With names "a" and "b", {"a":1,"x":2} gives one match
    // and succeeds, while {"a":1,"b":2} gives two and fails. Past this check, found is not null.
    if (count != 1)
        failTypeMismatch("Invalid number of keys found, expected one.");
    return {foundName, JsonValue(*found, appended(m_path, foundName))};
}

void JsonValue::failTypeMismatch(std::string detail) const {
    throw DecodeError(DecodeError::Kind::typeMismatch, m_path, std::move(detail));
}

void JsonValue::failDataCorrupted(std::string detail) const {
    throw DecodeError(DecodeError::Kind::dataCorrupted, m_path, std::move(detail));
}

void JsonValue::failNull() const {
    throw DecodeError(DecodeError::Kind::valueNotFound, m_path, "Expected a value but found null instead.");
}

void JsonValue::requireObject() const {
    // Null has to be tested first: it is not an object either, and would otherwise be reported as
    // a typeMismatch.
    if (isNull())
        failNull();
    if (!isObject())
        failTypeMismatch(std::string("Expected an object but found ") + typeName(*m_json) + ".");
}

void JsonValue::requireArray() const {
    if (isNull())
        failNull();
    if (!isArray())
        failTypeMismatch(std::string("Expected an array but found ") + typeName(*m_json) + ".");
}

Json parseJson(std::string_view bytes) {
    try {
        return Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception& error) {
        // The path is empty because parsing failed before there was any value to locate.
        throw DecodeError(DecodeError::Kind::dataCorrupted, {}, error.what());
    }
}

bool JsonCoding<bool>::decode(const JsonValue& value) {
    if (value.isNull())
        value.failNull();
    if (!value.raw().is_boolean())
        value.failTypeMismatch("Expected a boolean.");
    return value.raw().get<bool>();
}

std::string JsonCoding<std::string>::decode(const JsonValue& value) {
    if (value.isNull())
        value.failNull();
    if (!value.isString())
        value.failTypeMismatch("Expected a string.");
    return value.raw().get_ref<const std::string&>();
}

double JsonCoding<double>::decode(const JsonValue& value) {
    if (value.isNull())
        value.failNull();
    if (!value.isNumber())
        value.failTypeMismatch("Expected a number.");
    // Integers pass the number check too, so 3 reads as 3.0; those beyond 2^53 may be rounded.
    return value.raw().get<double>();
}

int64_t decodeJsonInteger(const JsonValue& value, int64_t min, int64_t max) {
    if (value.isNull())
        value.failNull();
    const Json& json = value.raw();
    int64_t result = 0;
    // Must come before is_number_integer, which is also true for unsigned values. The parser
    // stores non-negative whole numbers as unsigned.
    if (json.is_number_unsigned()) {
        const uint64_t u = json.get<uint64_t>();
        // Compared as unsigned, before the cast: 9223372036854775808 would otherwise turn
        // negative.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            value.failDataCorrupted("Parsed JSON number does not fit.");
        result = static_cast<int64_t>(u);
    } else if (json.is_number_integer()) {
        result = json.get<int64_t>();
    } else if (json.is_number_float()) {
        const double d = json.get<double>();
        constexpr double limit = 9223372036854775808.0; // 2^63
        // The upper bound is exclusive because 2^63 is one more than the largest int64_t, while
        // -2^63 itself fits. These tests keep the cast below defined; 3.5 fails because trunc
        // gives 3.
        if (!std::isfinite(d) || d != std::trunc(d) || d >= limit || d < -limit)
            value.failDataCorrupted("Parsed JSON number " + formatShortest(d) +
                                    " is not a whole number in range.");
        result = static_cast<int64_t>(d);
    } else {
        value.failTypeMismatch("Expected a whole number.");
    }
    // Narrows to the caller's type, so its cast of the result loses nothing: 200 fails for int8_t,
    // whose maximum is 127.
    if (result < min || result > max)
        value.failDataCorrupted("Parsed JSON number " + formatInteger(result) + " does not fit.");
    return result;
}

} // namespace corvane
