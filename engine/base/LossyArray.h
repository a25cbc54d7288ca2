#pragma once

#include "engine/base/Json.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace corvane {

// A JSON array whose elements may each be broken: the elements that decode, in
// array order, and how many did not. The value must be an array (anything else
// fails like any array); an element that fails to decode is skipped and counted,
// and a failure anywhere inside it costs only that element. Read-only: it is
// decoded from JSON and never written.
template <class T>
struct LossyArray {
    std::vector<T> elements;
    int64_t dropped = 0;

    LossyArray() = default;
    explicit LossyArray(std::vector<T> elements)
        : elements(std::move(elements)) {}

    bool operator==(const LossyArray&) const = default;

    // Reads each element with `reader` (a callable from const JsonValue& to T);
    // an element whose reader throws DecodeError is dropped. Other exceptions pass.
    template <class Reader>
    static LossyArray read(const JsonValue& value, Reader&& reader) {
        LossyArray out;
        for (const auto& element : value.elements()) {
            try {
                out.elements.push_back(reader(element));
            } catch (const DecodeError&) {
                ++out.dropped;
            }
        }
        return out;
    }
};

template <class T>
struct JsonCoding<LossyArray<T>> {
    static LossyArray<T> decode(const JsonValue& value) {
        return LossyArray<T>::read(value, [](const JsonValue& element) { return element.get<T>(); });
    }
};

} // namespace corvane
