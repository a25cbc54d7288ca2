#pragma once

#include "platform/x11/X11Connection.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

// Hears the pointer anywhere on an X server without taking it from anyone: the
// XInput2 raw motion and raw button events of the master pointers,
// selected on the root window over a connection of its own. Raw events reach
// every client that asks for them, whichever window the pointer is over and
// whoever holds a grab, and change nothing for anybody else; they carry no
// position, which the caller asks of the server when it needs it. They come
// from devices only: a pointer that a program puts somewhere (a warp) makes
// none, and is found only by asking the server.
//
// One thread at a time. Free of Qt.
class X11PointerWatch {
public:
    // The buttons whose release counts: the left and the right one.
    static constexpr uint32_t leftButton = 1;
    static constexpr uint32_t rightButton = 3;
    // The button between them, which counts as held with them.
    static constexpr uint32_t middleButton = 2;

    // Connects to `display` ("" for $DISPLAY); none when no X server answers or
    // it lacks XInput 2.1 (from which on raw events come during grabs too).
    static std::unique_ptr<X11PointerWatch> connect(const std::string& display = {});
    ~X11PointerWatch();
    X11PointerWatch(const X11PointerWatch&) = delete;
    X11PointerWatch& operator=(const X11PointerWatch&) = delete;

    // The socket to the server; readable when events may have come.
    int fileDescriptor() const;
    // What the events read by handleEvents() told.
    struct Heard {
        // The pointer moved, or the left or the right button went up.
        bool moved = false;
        // The left, middle or right button went down or up: which of them are
        // held may have changed.
        bool buttons = false;
    };
    // Reads every event that came since the last call, without waiting.
    Heard handleEvents();

    // Where the pointer is on the screen of the watched root window, in the
    // server's pixels, and whether the left, middle or right button is held.
    struct Pointer {
        int x = 0;
        int y = 0;
        bool buttonHeld = false;
    };
    // Asks the server over `connection` (a round trip), for the screen of
    // `root`; none when it does not answer.
    static std::optional<Pointer> ask(xcb_connection_t* connection, xcb_window_t root);
    // The same over the watch's own connection. Events that come meanwhile
    // wait for the next handleEvents(): the socket no longer says they are
    // there.
    std::optional<Pointer> pointer();

private:
    X11PointerWatch(std::unique_ptr<X11Connection> connection, uint8_t inputOpcode);

    std::unique_ptr<X11Connection> m_connection;
    // The XInput extension's major opcode, which its events carry.
    uint8_t m_inputOpcode;
};

} // namespace corvane
