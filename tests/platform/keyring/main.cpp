#include "tests/support/PrivateSessionBus.h"

#include <gtest/gtest.h>

// Read by the sanitizers of a sanitized build, ignored otherwise. libsecret's
// item proxies (made when a search finds items) leave a few bytes of GDBus
// bookkeeping behind; the leak's stack only reaches libsecret when unwound
// without frame pointers, which glib is built without.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:secret_item_new_for_dbus_path\n";
}

int main(int argc, char** argv) {
    corvane::testing::runOnPrivateSessionBus(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
