#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

// The shapes of an X window (the X Shape extension): where it is drawn (its
// bounding region) and where it takes pointer events (its input region). Outside
// the bounding region the window shows nothing, even where no compositing
// manager draws transparency; outside the input region clicks and pointer moves
// reach the windows below. Also tells whether a compositing manager runs.
//
// Stateless functions over a connection the caller owns; one thread at a time
// per connection. Setting sends requests without waiting for them; reading waits
// for the server's answer. A server without the extension, or with one too old
// for input regions (before 1.1), has no shapes: setting does nothing and
// reading answers none.
class X11WindowShape {
public:
    X11WindowShape() = delete;

    enum class Kind { bounding, input };

    // Window pixels, origin at the window's top left.
    struct Rectangle {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;

        bool operator==(const Rectangle&) const = default;
    };

    // Whether the server can shape a window's bounding and input regions.
    static bool isAvailable(xcb_connection_t* connection);

    // Sets the region of `kind` to the union of `rectangles`; an empty list
    // leaves none of the window in it.
    static void set(xcb_connection_t* connection, xcb_window_t window, Kind kind,
                    const std::vector<Rectangle>& rectangles);
    // Takes the shape off: the region of `kind` becomes the whole window again.
    static void reset(xcb_connection_t* connection, xcb_window_t window, Kind kind);

    // The rectangles of the window's region of `kind` as the server keeps them
    // (an unshaped window answers its whole area); none when the extension is
    // missing or the window does not exist.
    static std::optional<std::vector<Rectangle>> get(xcb_connection_t* connection, xcb_window_t window,
                                                     Kind kind);

    // Whether a compositing manager runs on screen `screenNumber` (someone owns
    // the selection _NET_WM_CM_S<n>): then the window's transparent pixels show
    // what lies below and only the input region needs the shape.
    static bool hasCompositingManager(xcb_connection_t* connection, int screenNumber);
};

} // namespace corvane
