/*
 * Runs the GoogleTest suite on a private session bus, entered first.
 */
#include "tests/support/PrivateSessionBus.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    corvane::testing::runOnPrivateSessionBus(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
