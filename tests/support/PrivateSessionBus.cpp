/*
 * The program replaces itself with dbus-run-session, which starts a bus and runs the same command
 * line again. An environment variable tells that second run that it is already on its own bus, and
 * the address lookup relies on the same variable.
 */
#include "tests/support/PrivateSessionBus.h"

#include "tests/support/TestData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace corvane::testing {

namespace {

constexpr const char* marker = "CORVANE_PRIVATE_SESSION_BUS";

} // namespace

void runOnPrivateSessionBus(int argc, char** argv) {
    // The variable survives the exec; without this check each run would start another bus and run
    // itself again without end.
    if (std::getenv(marker))
        return;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return;

    const std::string config = "--config-file=" + testDataPath("dbus/private-session.conf");
    std::vector<char*> arguments{const_cast<char*>("dbus-run-session"), const_cast<char*>(config.c_str()),
                                 const_cast<char*>("--")};
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);

    ::setenv(marker, "1", 1);
    ::execvp(arguments[0], arguments.data());
    // Reached only when execvp() fails, since on success it does not return.
    std::perror("dbus-run-session");
    std::exit(1);
}

std::optional<std::string> privateSessionBusAddress() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!std::getenv(marker) || !address)
        return std::nullopt;
    return std::string(address);
}

} // namespace corvane::testing
