/*
 * Opens a connection and finds the root window of the chosen screen, disconnecting on each
 * failure.
 */
#include "platform/x11/X11Connection.h"

namespace corvane {

std::unique_ptr<X11Connection> X11Connection::open(const std::string& display) {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), &screen);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even on failure, and it still has to be released.
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Screens can only be reached by stepping; `rem` hits 0 when the number exceeds those present.
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    if (screen < 0 || !it.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(connection, screen, it.data->root));
}

X11Connection::~X11Connection() {
    xcb_disconnect(m_connection);
}

} // namespace corvane
