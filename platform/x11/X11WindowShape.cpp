/*
 * Turns region requests into X Shape protocol calls and turns the answers back into plain
 * rectangles. The shape functions first pass through hasExtension(), so a null connection or a
 * server without the extension ends them before any shape request is made. The two writers queue a
 * request and flush it; the readers block on a reply, which ReplyPtr owns until the function
 * returns. The compositing manager lookup uses core protocol requests alone and so works without
 * the extension.
 */
#include "platform/x11/X11WindowShape.h"

#include <xcb/shape.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace corvane {

namespace {

// xcb hands replies over as malloc'd blocks that the caller must release with free(), not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_shape_kind_t shapeKind(X11WindowShape::Kind kind) {
    return kind == X11WindowShape::Kind::bounding ? XCB_SHAPE_SK_BOUNDING : XCB_SHAPE_SK_INPUT;
}

// Protocol rectangles hold 16-bit numbers, and a bare cast would wrap: an x of 40000 would become
// -25536, while here it becomes 32767. Number must fit within int for the limits to pass through
// clamp<int>.
template <class Number>
Number clamped(int value) {
    return static_cast<Number>(
        std::clamp<int>(value, std::numeric_limits<Number>::min(), std::numeric_limits<Number>::max()));
}

// Cached by xcb after the first look; no round trip.
bool hasExtension(xcb_connection_t* connection) {
    if (!connection)
        return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shape_id);
    return extension && extension->present;
}

} // namespace

bool X11WindowShape::isAvailable(xcb_connection_t* connection) {
    if (!hasExtension(connection))
        return false;
    const ReplyPtr<xcb_shape_query_version_reply_t> version(
        xcb_shape_query_version_reply(connection, xcb_shape_query_version(connection), nullptr));
    // Input regions came with 1.1.
    return version &&
           (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 1));
}

void X11WindowShape::set(xcb_connection_t* connection, xcb_window_t window, Kind kind,
                         const std::vector<Rectangle>& rectangles) {
    if (!hasExtension(connection))
        return;
    std::vector<xcb_rectangle_t> list;
    list.reserve(rectangles.size());
    for (const Rectangle& rect : rectangles) {
        // Negative sizes would clamp to 0, so empty rectangles are dropped here. If none remain,
        // the request still goes out with a count of 0 and empties the region.
        if (rect.width <= 0 || rect.height <= 0)
            continue;
        list.push_back({clamped<int16_t>(rect.x), clamped<int16_t>(rect.y), clamped<uint16_t>(rect.width),
                        clamped<uint16_t>(rect.height)});
    }
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, shapeKind(kind), XCB_CLIP_ORDERING_UNSORTED, window, 0,
                         0, static_cast<uint32_t>(list.size()), list.data());
    // xcb buffers requests; without the flush the change could sit unsent until something else
    // flushes the connection.
    xcb_flush(connection);
}

void X11WindowShape::reset(xcb_connection_t* connection, xcb_window_t window, Kind kind) {
    if (!hasExtension(connection))
        return;
    // A mask of XCB_NONE removes the client's region, unlike an empty rectangle list, which would
    // leave a region with nothing in it.
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, shapeKind(kind), window, 0, 0, XCB_NONE);
    xcb_flush(connection);
}

std::optional<std::vector<X11WindowShape::Rectangle>> X11WindowShape::get(xcb_connection_t* connection,
                                                                          xcb_window_t window, Kind kind) {
    if (!hasExtension(connection))
        return std::nullopt;
    const ReplyPtr<xcb_shape_get_rectangles_reply_t> reply(xcb_shape_get_rectangles_reply(
        connection, xcb_shape_get_rectangles(connection, window, shapeKind(kind)), nullptr));
    if (!reply)
        return std::nullopt;
    std::vector<Rectangle> rectangles;
    // This pointer leads into the reply's own memory, so the rectangles are copied out before the
    // reply is freed.
    const xcb_rectangle_t* list = xcb_shape_get_rectangles_rectangles(reply.get());
    const int count = xcb_shape_get_rectangles_rectangles_length(reply.get());
    for (int i = 0; i < count; ++i)
        rectangles.push_back({list[i].x, list[i].y, list[i].width, list[i].height});
    return rectangles;
}

bool X11WindowShape::hasCompositingManager(xcb_connection_t* connection, int screenNumber) {
    if (!connection)
        return false;
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    // The 1 asks for the atom only if it already exists, so the lookup leaves no new atom on the
    // server.
    const ReplyPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.c_str()),
        nullptr));
    // The atom does not even exist when no manager ever claimed the selection.
    if (!atom || atom->atom == XCB_NONE)
        return false;
    const ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

} // namespace corvane
