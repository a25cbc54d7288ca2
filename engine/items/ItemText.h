#pragma once

#include "engine/base/Json.h"
#include "engine/base/RawValueEnum.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One run of text with an emphasis; how each emphasis is drawn is the renderer's choice.
struct TextSegment {
    enum class Emphasis {
        primary,   // the main text
        secondary, // subdued: separators, secondary facts
        positive,  // good news, such as a gain
        negative,  // bad news, such as a loss
    };

    std::string text;
    Emphasis emphasis = Emphasis::primary;

    TextSegment() = default;
    TextSegment(std::string text, Emphasis emphasis)
        : text(std::move(text))
        , emphasis(emphasis) {}

    bool operator==(const TextSegment&) const = default;

    static TextSegment fromJson(const JsonValue& value);
    Json toJson() const;
};

template <>
struct EnumRawValues<TextSegment::Emphasis> {
    static constexpr std::array values{
        std::pair{TextSegment::Emphasis::primary, std::string_view("primary")},
        std::pair{TextSegment::Emphasis::secondary, std::string_view("secondary")},
        std::pair{TextSegment::Emphasis::positive, std::string_view("positive")},
        std::pair{TextSegment::Emphasis::negative, std::string_view("negative")},
    };
};

using TextLine = std::vector<TextSegment>;

// An item's display text: the strip's line, a short label and value, and the
// panel's detail lines. JSON requires all four keys ("details" included).
struct ItemText {
    TextLine line;
    std::string label; // short name; on the left when an item spans both sides of the notch
    std::string value; // short current state, score or price
    std::vector<TextLine> details;

    bool operator==(const ItemText&) const = default;

    // The texts of `line` joined with nothing between.
    std::string plain() const;

    static ItemText fromJson(const JsonValue& value);
    Json toJson() const;
};

// Builds one line. Empty texts are dropped and a run with the same emphasis as
// the last one extends it, so a line never holds an empty segment or two
// neighbours of equal emphasis. Adds no separators of its own.
class LineBuilder {
public:
    void primary(std::string_view text) { append(text, TextSegment::Emphasis::primary); }
    void secondary(std::string_view text) { append(text, TextSegment::Emphasis::secondary); }
    void positive(std::string_view text) { append(text, TextSegment::Emphasis::positive); }
    void negative(std::string_view text) { append(text, TextSegment::Emphasis::negative); }
    void append(std::string_view text, TextSegment::Emphasis emphasis);

    const TextLine& segments() const { return m_segments; }
    TextLine take() { return std::move(m_segments); }

private:
    TextLine m_segments;
};

} // namespace corvane

// Over the text, then the emphasis's raw value.
template <>
struct std::hash<corvane::TextSegment> {
    size_t operator()(const corvane::TextSegment& segment) const noexcept;
};

// Over the line, label, value and details, in that order.
template <>
struct std::hash<corvane::ItemText> {
    size_t operator()(const corvane::ItemText& text) const noexcept;
};
