#include "tests/support/PrivateSessionBus.h"

#include <gtest/gtest.h>

// The program under test and the stand-in services it talks to meet on a
// private bus.
int main(int argc, char** argv) {
    corvane::testing::runOnPrivateSessionBus(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
