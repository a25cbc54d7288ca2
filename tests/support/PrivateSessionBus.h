#pragma once

#include <optional>
#include <string>

namespace corvane::testing {

// For the main() of a test program that talks to desktop services: runs the
// program again under dbus-run-session on a bus of its own, so a test never
// reaches the user's session or a service the machine would start on demand.
// Returns at once when already on that bus, or when only listing the tests;
// otherwise does not return (on failure it reports and exits with 1).
void runOnPrivateSessionBus(int argc, char** argv);

// The address of the private bus this test program runs on; none when it runs
// on no bus of its own (it did not call runOnPrivateSessionBus).
std::optional<std::string> privateSessionBusAddress();

} // namespace corvane::testing
