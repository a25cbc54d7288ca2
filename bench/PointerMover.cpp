// Moves the pointer of an X server as a mouse would, for the pointer-watching
// measurement (bench/run-pointer-bench): back and forth across the lower part
// of the screen, away from the notch, `rate` times a second for `seconds`; or,
// for the panel measurement (bench/run-panel-bench), once to a point, with a
// click of the left button there when asked.
//
//   corvane_bench_pointer_mover [seconds] [rate]
//   corvane_bench_pointer_mover at X Y [click]
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

void moveTo(xcb_connection_t* connection, const xcb_screen_t* screen, int x, int y) {
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root,
                        static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
    xcb_flush(connection);
}

} // namespace

int main(int argc, char** argv) {
    const bool once = argc > 3 && std::strcmp(argv[1], "at") == 0;
    const double seconds = !once && argc > 1 ? std::atof(argv[1]) : 20;
    const double rate = !once && argc > 2 ? std::atof(argv[2]) : 60;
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
    if (once) {
        moveTo(connection, screen, std::atoi(argv[2]), std::atoi(argv[3]));
        if (argc > 4 && std::strcmp(argv[4], "click") == 0) {
            // A pause between the moves and the presses, as a hand makes.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_flush(connection);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
        // A round trip, so that the server has had everything before we go.
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        std::free(reply);
        xcb_disconnect(connection);
        return 0;
    }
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
        moveTo(connection, screen, x, y);
    }
    xcb_disconnect(connection);
    return 0;
}
