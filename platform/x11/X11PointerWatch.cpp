#include "platform/x11/X11PointerWatch.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace corvane {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// The XInput version asked for: 2.1 sends raw events during grabs too.
constexpr uint16_t wantedMajor = 2;
constexpr uint16_t wantedMinor = 2;

} // namespace

struct X11PointerWatch::Connection {
    xcb_connection_t* connection = nullptr;
    uint8_t inputOpcode = 0;

    ~Connection() {
        if (connection)
            xcb_disconnect(connection);
    }
};

std::unique_ptr<X11PointerWatch> X11PointerWatch::connect(const std::string& display) {
    auto connection = std::make_unique<Connection>();
    int screen = 0;
    connection->connection = xcb_connect(display.empty() ? nullptr : display.c_str(), &screen);
    xcb_connection_t* const c = connection->connection;
    if (xcb_connection_has_error(c))
        return nullptr;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return nullptr;

    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present)
        return nullptr;
    connection->inputOpcode = extension->major_opcode;
    const ReplyPtr<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        c, xcb_input_xi_query_version(c, wantedMajor, wantedMinor), nullptr));
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1))
        return nullptr;

    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    const ReplyPtr<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, it.data->root, 1, &mask.head)));
    if (error)
        return nullptr;
    return std::unique_ptr<X11PointerWatch>(new X11PointerWatch(std::move(connection)));
}

X11PointerWatch::X11PointerWatch(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection)) {}

X11PointerWatch::~X11PointerWatch() = default;

int X11PointerWatch::fileDescriptor() const {
    return xcb_get_file_descriptor(m_connection->connection);
}

bool X11PointerWatch::handleEvents() {
    bool moved = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->connection)) {
        const ReplyPtr<xcb_generic_event_t> owned(event);
        if ((event->response_type & 0x7F) != XCB_GE_GENERIC)
            continue;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != m_connection->inputOpcode)
            continue;
        if (generic->event_type == XCB_INPUT_RAW_MOTION) {
            moved = true;
        } else if (generic->event_type == XCB_INPUT_RAW_BUTTON_RELEASE) {
            const auto* release = reinterpret_cast<const xcb_input_raw_button_release_event_t*>(event);
            moved |= release->detail == leftButton || release->detail == rightButton;
        }
    }
    return moved;
}

} // namespace corvane
