#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvane {

// A view of environment variables: a variable's value, none when it is unset
// (an empty value is set). Start-up reads through it so tests can give their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// This process's environment. Safe while nothing changes the environment.
std::optional<std::string> processEnvironment(const std::string& name);

} // namespace corvane
