#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace corvane::testing {

namespace {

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
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;
}

XScreenProbe::~XScreenProbe() {
    xcb_disconnect(m_connection);
}

void XScreenProbe::fill(xcb_window_t window, uint32_t rgb) {
    const uint32_t values[] = {rgb};
    xcb_change_window_attributes(m_connection, window, XCB_CW_BACK_PIXEL, values);
    xcb_clear_area(m_connection, 0, window, 0, 0, 0, 0);
    sync();
}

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
    if (length < width * height * 4)
        return pixels;
    pixels.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::memcpy(pixels.rgb.data(), xcb_get_image_data(image.get()), pixels.rgb.size() * 4);
    for (uint32_t& pixel : pixels.rgb)
        pixel &= 0xFFFFFF;
    return pixels;
}

void XScreenProbe::movePointer(int x, int y) {
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    sync();
}

std::optional<xcb_window_t> XScreenProbe::windowUnderPointer() {
    const ReplyPtr<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (!pointer || pointer->child == XCB_NONE)
        return std::nullopt;
    return pointer->child;
}

std::vector<xcb_window_t> XScreenProbe::overrideRedirectWindows() {
    std::vector<xcb_window_t> found;
    const ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            found.push_back(children[i]);
    }
    return found;
}

void XScreenProbe::sync() {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

} // namespace corvane::testing
