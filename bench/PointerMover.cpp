// Moves the pointer of an X server as a mouse would, for the pointer-watching
// measurement (bench/run-pointer-bench): back and forth across the lower part
// of the screen, away from the notch, `rate` times a second for `seconds`.
//
//   corvane_bench_pointer_mover [seconds] [rate]
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    const double rate = argc > 2 ? std::atof(argv[2]) : 60;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "corvane_bench_pointer_mover: no X server\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_screen_t* screen = it.data;
    const int width = screen->width_in_pixels;
    const int top = screen->height_in_pixels / 2;
    const int height = screen->height_in_pixels - top;

    const auto start = std::chrono::steady_clock::now();
    const auto step = std::chrono::duration<double>(1.0 / rate);
    for (long tick = 0;; ++tick) {
        const auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(step * tick);
        if (std::chrono::duration<double>(due - start).count() >= seconds)
            break;
        std::this_thread::sleep_until(due);
        // A slow figure of eight over the lower half of the screen.
        const double t = static_cast<double>(tick) / rate;
        const int x = static_cast<int>(width / 2 + (width / 2 - 10) * std::sin(t * 0.7));
        const int y = static_cast<int>(top + height / 2 + (height / 2 - 10) * std::sin(t * 1.4));
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root,
                            static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
        xcb_flush(connection);
    }
    xcb_disconnect(connection);
    return 0;
}
