/*
 * Cuts a slider value to a whole number and appends its unit.
 */
#include "app/settings/ValueLabel.h"

#include "engine/base/Numbers.h"

namespace corvane {

std::string valueLabel(double value, std::string_view unit) {
    return formatInteger(saturatingInt64(value)) + " " + std::string(unit);
}

} // namespace corvane
