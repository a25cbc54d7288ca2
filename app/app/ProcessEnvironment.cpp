/*
 * Copies the variable's value out of the environment, so the result does not point into it.
 */
#include "app/app/ProcessEnvironment.h"

#include <cstdlib>

namespace corvane {

std::optional<std::string> processEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

} // namespace corvane
