#pragma once

namespace corvane::testing {

// For the main() of a test program that talks to desktop services: runs the
// program again under dbus-run-session on a bus of its own, so a test never
// reaches the user's session or a service the machine would start on demand.
// Returns at once when already on that bus, or when only listing the tests;
// otherwise does not return (on failure it reports and exits with 1).
void runOnPrivateSessionBus(int argc, char** argv);

} // namespace corvane::testing
