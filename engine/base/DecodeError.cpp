/*
 * Builds the texts of a decoding failure, joining the key path with dots and composing the what()
 * text once, in the constructor, so that what() can return a pointer without allocating.
 */
#include "engine/base/DecodeError.h"

#include "engine/base/Numbers.h"

namespace corvane {

std::string joinCodingPath(const CodingPath& path) {
    std::string out;
    for (const auto& key : path) {
        if (!out.empty())
            out += '.';
        out += key;
    }
    return out;
}

std::string indexKey(size_t index) {
    return "Index " + formatInteger(static_cast<int64_t>(index));
}

DecodeError::DecodeError(Kind kind, CodingPath path, std::string detail)
    : m_kind(kind)
    , m_path(std::move(path))
    , m_detail(std::move(detail)) {
    // description() reads the members, so they have to be initialized by now.
    m_what = description();
    // For keyNotFound the description already holds the detail, and appending it would repeat the
    // key.
    if (m_kind != Kind::keyNotFound && !m_detail.empty())
        m_what += " (" + m_detail + ")";
}

std::string DecodeError::description() const {
    const std::string path = joinCodingPath(m_path);
    switch (m_kind) {
    case Kind::typeMismatch:
        return "wrong type at " + path;
    case Kind::valueNotFound:
        return "null at " + path;
    case Kind::keyNotFound:
        return "missing " + m_detail + " at " + path;
    case Kind::dataCorrupted:
        return path.empty() ? std::string("not valid JSON") : "not valid JSON at " + path;
    }
    return "undecodable";
}

} // namespace corvane
