#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace corvane {

// Frees what xcb hands out for the caller to free: replies, events, errors.
struct XcbFree {
    void operator()(void* allocated) const { std::free(allocated); }
};
template <class T>
using XcbOwned = std::unique_ptr<T, XcbFree>;

// A connection of its own to an X server, with the root window of its screen,
// so that its event selections never disturb another client's (the toolkit's
// included). Disconnects when it goes. One thread at a time; free of Qt.
class X11Connection {
public:
    // Connects to `display` ("" for $DISPLAY); none when no X server answers.
    static std::unique_ptr<X11Connection> open(const std::string& display);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return m_connection; }
    // The screen the display names, and its root window.
    int screen() const { return m_screen; }
    xcb_window_t root() const { return m_root; }
    // The socket to the server.
    int fileDescriptor() const { return xcb_get_file_descriptor(m_connection); }

private:
    X11Connection(xcb_connection_t* connection, int screen, xcb_window_t root)
        : m_connection(connection)
        , m_screen(screen)
        , m_root(root) {}

    xcb_connection_t* m_connection;
    int m_screen;
    xcb_window_t m_root;
};

} // namespace corvane
