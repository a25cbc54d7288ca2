/*
 * Listens for raw pointer motion and button events from the X server on a connection of its own,
 * and asks for the pointer's position separately. connect() hands out an object only once the
 * XInput extension, its version and the event selection are all confirmed. After that,
 * handleEvents() drains what arrived into a few flags that carry no coordinates, and pointer()
 * makes a round trip for the position and held buttons.
 */
#include "platform/x11/X11PointerWatch.h"

#include <xcb/xinput.h>

namespace corvane {

namespace {

// The XInput version asked for: 2.1 sends raw events during grabs too.
constexpr uint16_t wantedMajor = 2;
constexpr uint16_t wantedMinor = 2;

} // namespace

std::unique_ptr<X11PointerWatch> X11PointerWatch::connect(const std::string& display) {
    std::unique_ptr<X11Connection> connection = X11Connection::open(display);
    if (!connection)
        return nullptr;
    xcb_connection_t* const c = connection->get();
    // The reply belongs to the connection's cache, so it is not freed here and stays readable
    // while the connection is open.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present)
        return nullptr;
    const XcbOwned<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        c, xcb_input_xi_query_version(c, wantedMajor, wantedMinor), nullptr));
    // The server answers with the version it will speak: 2.1 and 2.2 pass, 2.0 and 1.x do not.
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1))
        return nullptr;

    // The request takes the mask bits directly behind the header, whose 1 counts the 32-bit words
    // that follow.
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
               XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    // The checked form waits for the server's verdict, so a refused selection fails here instead
    // of leaving a watch that hears nothing.
    const XcbOwned<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, connection->root(), 1, &mask.head)));
    if (error)
        return nullptr;
    return std::unique_ptr<X11PointerWatch>(
        new X11PointerWatch(std::move(connection), extension->major_opcode));
}

X11PointerWatch::X11PointerWatch(std::unique_ptr<X11Connection> connection, uint8_t inputOpcode)
    : m_connection(std::move(connection))
    , m_inputOpcode(inputOpcode) {}

X11PointerWatch::~X11PointerWatch() = default;

int X11PointerWatch::fileDescriptor() const {
    return m_connection->fileDescriptor();
}

X11PointerWatch::Heard X11PointerWatch::handleEvents() {
    Heard heard;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->get())) {
        const XcbOwned<xcb_generic_event_t> owned(event);
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        if ((event->response_type & 0x7F) != XCB_GE_GENERIC)
            continue;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        // Extensions share the generic event type; only the opcode tells XInput's events from
        // theirs.
        if (generic->extension != m_inputOpcode)
            continue;
        if (generic->event_type == XCB_INPUT_RAW_MOTION) {
            heard.moved = true;
        } else if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS ||
                   generic->event_type == XCB_INPUT_RAW_BUTTON_RELEASE) {
            // Press and release events share their layout.
            const uint32_t button =
                reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event)->detail;
            const bool leftOrRight = button == leftButton || button == rightButton;
            heard.buttons |= leftOrRight || button == middleButton;
            // Releasing the left or right button sets both flags, pressing one sets only buttons,
            // and the middle button never sets moved.
            heard.moved |= leftOrRight && generic->event_type == XCB_INPUT_RAW_BUTTON_RELEASE;
        }
    }
    return heard;
}

std::optional<X11PointerWatch::Pointer> X11PointerWatch::ask(xcb_connection_t* connection,
                                                             xcb_window_t root) {
    const XcbOwned<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
    if (!reply)
        return std::nullopt;
    // Modifier keys share this mask: 0x0110 (button 1 and a modifier) gives true, 0x0010 alone
    // false.
    return Pointer{reply->root_x, reply->root_y,
                   (reply->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)) != 0};
}

std::optional<X11PointerWatch::Pointer> X11PointerWatch::pointer() {
    return ask(m_connection->get(), m_connection->root());
}

} // namespace corvane
