/*
 * Converts display text to and from JSON, joins or hashes it, and builds lines out of runs. The
 * reading and writing functions share their key names, so a key must change in both. LineBuilder
 * merges runs as they arrive, which means its segments need no later clean-up.
 */
#include "engine/items/ItemText.h"

#include "engine/base/HashCombine.h"

namespace corvane {

TextSegment TextSegment::fromJson(const JsonValue& value) {
    return TextSegment(value.get<std::string>("text"), value.get<Emphasis>("emphasis"));
}

Json TextSegment::toJson() const {
    // The qualified name is needed: inside this member, plain toJson would find the member itself
    // and not the free function.
    return Json{{"text", text}, {"emphasis", corvane::toJson(emphasis)}};
}

// Label, value and details are left out, and so is the emphasis.
std::string ItemText::plain() const {
    std::string out;
    for (const auto& segment : line)
        out += segment.text;
    return out;
}

ItemText ItemText::fromJson(const JsonValue& value) {
    ItemText text;
    text.line = value.get<TextLine>("line");
    text.label = value.get<std::string>("label");
    text.value = value.get<std::string>("value");
    text.details = value.get<std::vector<TextLine>>("details");
    return text;
}

Json ItemText::toJson() const {
    return Json{{"line", corvane::toJson(line)},
                {"label", label},
                {"value", value},
                {"details", corvane::toJson(details)}};
}

void LineBuilder::append(std::string_view text, TextSegment::Emphasis emphasis) {
    // Returning before the comparison means an empty run cannot separate its neighbours: primary
    // "A", secondary "", primary "B" gives the single segment "AB".
    if (text.empty())
        return;
    if (!m_segments.empty() && m_segments.back().emphasis == emphasis)
        m_segments.back().text += text;
    else
        m_segments.emplace_back(std::string(text), emphasis);
}

} // namespace corvane

size_t std::hash<corvane::TextSegment>::operator()(const corvane::TextSegment& segment) const noexcept {
    size_t seed = 0;
    corvane::hashCombineValue(seed, segment.text);
    // Hashes the emphasis by its raw value, not by its position in the enum, so reordering the
    // enumerators leaves this input unchanged.
    corvane::hashCombineValue(seed, corvane::rawValue(segment.emphasis));
    return seed;
}

size_t std::hash<corvane::ItemText>::operator()(const corvane::ItemText& text) const noexcept {
    size_t seed = 0;
    corvane::hashCombineValue(seed, text.line);
    corvane::hashCombineValue(seed, text.label);
    corvane::hashCombineValue(seed, text.value);
    corvane::hashCombineValue(seed, text.details);
    return seed;
}
