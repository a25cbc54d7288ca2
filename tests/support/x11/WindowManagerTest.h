#pragma once

#include "tests/support/PrivateXServer.h"
#include "tests/support/x11/StandInWindowManager.h"
#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace corvane::testing {

// A test suite on a private X server of Width × Height pixels that its tests
// share; each test gets a window manager stand-in and a screen probe of its own. A test class that
// sets up more calls this SetUp() first and stops on a fatal failure.
template <int Width, int Height>
class WindowManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<PrivateXServer>(Width, Height); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        ASSERT_FALSE(display().empty());
        manager = std::make_unique<StandInWindowManager>(display());
        probe = std::make_unique<XScreenProbe>(display());
    }

    // The server's display name; empty when it did not start.
    static const std::string& display() { return s_server->display(); }

    std::unique_ptr<StandInWindowManager> manager;
    // Looks at the screen and drives the pointer and keyboard as a user would.
    std::unique_ptr<XScreenProbe> probe;

private:
    static inline std::unique_ptr<PrivateXServer> s_server;
};

} // namespace corvane::testing
