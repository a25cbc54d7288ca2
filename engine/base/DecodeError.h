#pragma once

#include <exception>
#include <string>
#include <vector>

namespace corvane {

// The keys from the top of a JSON document to a value; array positions are
// written "Index 2".
using CodingPath = std::vector<std::string>;

// "events.Index 2.score"; empty at the top of the document.
std::string joinCodingPath(const CodingPath& path);
std::string indexKey(size_t index);

// A JSON document that does not match the type read from it. Thrown by the
// readers in engine/base/Json.h; never escapes a fetch (HTTPClient turns it into
// SourceError.malformed).
class DecodeError : public std::exception {
public:
    enum class Kind {
        typeMismatch,  // a value of the wrong JSON type
        valueNotFound, // null where a value is required
        keyNotFound,   // a required key is missing
        dataCorrupted, // not JSON, or a value that is not allowed
    };

    // For keyNotFound, `detail` is the missing key and `path` the object lacking it;
    // otherwise `detail` is a developer-facing description.
    DecodeError(Kind kind, CodingPath path, std::string detail);

    Kind kind() const { return m_kind; }
    const CodingPath& codingPath() const { return m_path; }
    const std::string& detail() const { return m_detail; }

    // The short text a fetch reports: "wrong type at ", "null at ", "missing <key> at ",
    // "not valid JSON" (with " at <path>" when the path is not empty).
    std::string description() const;

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    CodingPath m_path;
    std::string m_detail;
    std::string m_what;
};

} // namespace corvane
