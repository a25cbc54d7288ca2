#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The text beside a settings slider: the whole-number part of `value` (toward
// zero), a space and `unit`, as in "300 pt" for 300.7. Locale-independent.
std::string valueLabel(double value, std::string_view unit);

} // namespace corvane
