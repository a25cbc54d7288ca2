/*
 * Plays the user and the onlooker on an X server: it sends fake input through XTEST and reads back
 * pixels, windows and properties. Watched events gather in xcb's queue until readEvents() turns
 * them into counts and flags, which clicks(), drawings() and wasCovered() do after a sync(). A
 * watch sees only what happens after it is set, so set it before the action under test.
 */
#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <xcb/damage.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace corvane::testing {

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they need free() and not
// delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

} // namespace

XScreenProbe::XScreenProbe(const std::string& display) {
    int screen = 0;
    m_connection = xcb_connect(display.c_str(), &screen);
    if (xcb_connection_has_error(m_connection)) {
        ADD_FAILURE() << "no X server at " << display;
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Steps to the screen named by the display: ":0.1" gives 1, so one step from the first.
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;
}

XScreenProbe::~XScreenProbe() {
    xcb_disconnect(m_connection);
}

// A new background shows only once the window is repainted, hence the clear; width and height 0
// reach to the window's edges. The server also uses this colour for parts exposed later.
void XScreenProbe::fill(xcb_window_t window, uint32_t rgb) {
    const uint32_t values[] = {rgb};
    xcb_change_window_attributes(m_connection, window, XCB_CW_BACK_PIXEL, values);
    xcb_clear_area(m_connection, 0, window, 0, 0, 0, 0);
    sync();
}

// Reads from the root window, so the result holds whatever is visible there, whichever window drew
// it. On failure, such as an area that reaches past the screen, `rgb` stays empty while the
// position and size are still filled in.
XScreenProbe::Pixels XScreenProbe::grab(int x, int y, int width, int height) {
    Pixels pixels{x, y, width, height, {}};
    const ReplyPtr<xcb_get_image_reply_t> image(
        xcb_get_image_reply(m_connection,
                            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
                                          static_cast<int16_t>(x), static_cast<int16_t>(y),
                                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
                            nullptr));
    if (!image)
        return pixels;
    // Depth 24 keeps each pixel in 32 bits, rows without padding at these widths.
    const int length = xcb_get_image_data_length(image.get());
    // Keeps the copy below within the reply: an area of 10 by 4 needs 160 bytes.
    if (length < width * height * 4)
        return pixels;
    pixels.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::memcpy(pixels.rgb.data(), xcb_get_image_data(image.get()), pixels.rgb.size() * 4);
    // The top byte carries no colour at depth 24; without it 0xFF102030 compares equal to
    // 0x102030.
    for (uint32_t& pixel : pixels.rgb)
        pixel &= 0xFFFFFF;
    return pixels;
}

void XScreenProbe::movePointer(int x, int y) {
    // Detail 0: the coordinates are where the pointer goes.
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    sync();
}

void XScreenProbe::movePointerBy(int dx, int dy) {
    // Detail 1: the coordinates are how far it goes.
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 1, XCB_CURRENT_TIME, XCB_NONE,
                        static_cast<int16_t>(dx), static_cast<int16_t>(dy), 0);
    sync();
}

// A core protocol request instead of fake device input. With no source window the move is
// unconditional, and the four zeros have no effect.
void XScreenProbe::warpPointer(int x, int y) {
    xcb_warp_pointer(m_connection, XCB_NONE, m_root, 0, 0, 0, 0, static_cast<int16_t>(x),
                     static_cast<int16_t>(y));
    sync();
}

// A failed query also gives {0, 0}, which looks the same as the top left corner.
std::pair<int, int> XScreenProbe::pointer() {
    const ReplyPtr<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (!reply)
        return {0, 0};
    return {reply->root_x, reply->root_y};
}

void XScreenProbe::click(uint8_t button) {
    press(button);
    release(button);
}

// The button goes down wherever the pointer is and stays down until release(), so pointer moves in
// between make a drag.
void XScreenProbe::press(uint8_t button) {
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void XScreenProbe::release(uint8_t button) {
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

// Finds the key whose first symbol, the one without modifiers, is `keysym`, then presses and
// releases it. A symbol that needs Shift is not found and gives false.
bool XScreenProbe::pressKey(uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const uint8_t first = setup->min_keycode;
    // Keycodes run from 8 at the lowest to 255, so the count is at most 248 and fits.
    const auto count = static_cast<uint8_t>(setup->max_keycode - first + 1);
    const ReplyPtr<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, first, count), nullptr));
    if (!mapping)
        return false;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKey = mapping->keysyms_per_keycode;
    // The table holds `perKey` symbols for each key in turn. With 7 per key and a first keycode of
    // 8, index 30 reads symbol 210 and stands for keycode 38.
    for (int key = 0; key < count; ++key) {
        if (perKey == 0 || symbols[key * perKey] != keysym)
            continue;
        const auto code = static_cast<uint8_t>(first + key);
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
        return true;
    }
    return false;
}

// The mask is this connection's own for the window, and setting it replaces the last one: of
// watchClicks() and watchCovering() on one window, the later call wins. X lets only one client at
// a time select button presses on a window.
void XScreenProbe::watchClicks(xcb_window_t window) {
    const uint32_t mask[] = {XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, mask);
    sync();
}

void XScreenProbe::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit only marks events sent by another client, so it is masked off. Errors arrive
        // in the same queue with type 0, and the test for a nonzero m_damageEvent keeps them from
        // counting as drawings.
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_BUTTON_PRESS)
            ++m_clicks;
        else if (type == XCB_VISIBILITY_NOTIFY)
            m_wasCovered |=
                reinterpret_cast<xcb_visibility_notify_event_t*>(event)->state != XCB_VISIBILITY_UNOBSCURED;
        else if (m_damageEvent && type == m_damageEvent)
            ++m_drawings;
        std::free(event);
    }
}

void XScreenProbe::watchCovering(xcb_window_t window) {
    const uint32_t mask[] = {XCB_EVENT_MASK_VISIBILITY_CHANGE};
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, mask);
    sync();
}

// The flag is only ever raised by readEvents(), so a window covered for a moment, even in part,
// still gives true after it is clear again.
bool XScreenProbe::wasCovered() {
    sync();
    readEvents();
    return m_wasCovered;
}

bool XScreenProbe::watchDrawing(xcb_window_t window) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!extension || !extension->present)
        return false;
    // The extension expects the client to agree on a version before it makes other Damage
    // requests.
    const ReplyPtr<xcb_damage_query_version_reply_t> version(xcb_damage_query_version_reply(
        m_connection,
        xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    if (!version)
        return false;
    // The server hands out extension event numbers as it runs, so the number is worked out from
    // its base.
    m_damageEvent = static_cast<uint8_t>(extension->first_event + XCB_DAMAGE_NOTIFY);
    // Raw rectangles: an event for every drawing request, never merged away.
    xcb_damage_create(m_connection, xcb_generate_id(m_connection), window,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    sync();
    return true;
}

// Events for what the server has already handled come ahead of the sync() reply, so they are in
// the queue when it is read. The count is a running total: compare two calls to see what one step
// drew.
int XScreenProbe::drawings() {
    sync();
    readEvents();
    return m_drawings;
}

xcb_window_t XScreenProbe::overrideRedirectWindow(int x, int y, int width, int height, uint32_t rgb) {
    const xcb_window_t window = xcb_generate_id(m_connection);
    // Values must follow the order of the mask bits, lowest first: background pixel, then
    // override-redirect. The 1 tells window managers to leave the window alone.
    const uint32_t values[] = {rgb, 1};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(m_connection, window);
    sync();
    return window;
}

// Returns the running total, which may be below `atLeast` after a timeout or above it. The queue
// is read before the clock, so a zero timeout still counts waiting clicks. To show that no further
// click comes, ask for one more than expected, so that the whole timeout passes.
int XScreenProbe::clicks(int atLeast, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        sync();
        readEvents();
        if (m_clicks >= atLeast || std::chrono::steady_clock::now() >= deadline)
            return m_clicks;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Gives the root's direct child, so a top-level window and not one nested inside it; nullopt over
// the bare root.
std::optional<xcb_window_t> XScreenProbe::windowUnderPointer() {
    const ReplyPtr<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (!pointer || pointer->child == XCB_NONE)
        return std::nullopt;
    return pointer->child;
}

std::vector<xcb_window_t> XScreenProbe::overrideRedirectWindows() {
    return mappedWindows(true);
}

std::vector<xcb_window_t> XScreenProbe::managedWindows() {
    return mappedWindows(false);
}

std::vector<xcb_window_t> XScreenProbe::mappedWindows(bool overrideRedirect) {
    std::vector<xcb_window_t> found;
    // The server lists children from bottom to top, and the result keeps that order.
    const ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        // A window destroyed since the list was taken has no attributes and is skipped.
        const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        if (attributes && bool(attributes->override_redirect) == overrideRedirect &&
            attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            found.push_back(children[i]);
    }
    return found;
}

std::optional<std::string> XScreenProbe::property(xcb_window_t window, const std::string& name) {
    // The 1 asks for an existing atom only, so looking up an unknown name does not create it.
    const ReplyPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, static_cast<uint16_t>(name.size()), name.c_str()),
        nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    // The length counts 32-bit units, so up to 16384 bytes are read and a longer value is cut.
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr));
    // Only properties of 8-bit items can become a string. One that exists but is empty gives an
    // empty string, not nullopt.
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8)
        return std::nullopt;
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(bytes, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

// Waits for a reply that the server sends only after handling this connection's earlier requests.
void XScreenProbe::sync() {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

} // namespace corvane::testing
