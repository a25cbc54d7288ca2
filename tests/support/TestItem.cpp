/*
 * Builds the item's text from its id, its line and fixed strings; an empty `line` shows the id
 * instead.
 */
#include "tests/support/TestItem.h"

namespace corvane::testing {

ItemText TestItem::text(const FormatContext&) const {
    ItemText text;
    text.line = {
        TextSegment(m_fields.line.empty() ? m_fields.id : m_fields.line, TextSegment::Emphasis::primary)};
    text.label = m_fields.id;
    text.value = "value";
    text.details = {{TextSegment("detail", TextSegment::Emphasis::secondary)}};
    return text;
}

} // namespace corvane::testing
