#include "platform/x11/X11KeepAbove.h"

namespace corvane {

std::unique_ptr<X11KeepAbove> X11KeepAbove::connect(const std::string& display) {
    std::unique_ptr<X11Connection> connection = X11Connection::open(display);
    if (!connection)
        return nullptr;
    // Mapping, restacking and circulating any child of the root.
    const uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(connection->get(), connection->root(), XCB_CW_EVENT_MASK, mask);
    xcb_flush(connection->get());
    return std::unique_ptr<X11KeepAbove>(new X11KeepAbove(std::move(connection)));
}

X11KeepAbove::X11KeepAbove(std::unique_ptr<X11Connection> connection)
    : m_connection(std::move(connection)) {}

X11KeepAbove::~X11KeepAbove() = default;

int X11KeepAbove::fileDescriptor() const {
    return m_connection->fileDescriptor();
}

void X11KeepAbove::keep(uint32_t window) {
    m_kept = window;
    m_raises.clear();
    if (m_kept)
        raiseIfCovered();
}

bool X11KeepAbove::handleEvents() {
    bool raised = false;
    // Checking the stacking reads replies, and events that come with them wait
    // in the queue without the socket saying so: look again until none is left.
    xcb_generic_event_t* (*next)(xcb_connection_t*) = xcb_poll_for_event;
    for (int round = 0; round < 3; ++round) {
        bool stackingMayHaveChanged = false;
        while (xcb_generic_event_t* event = next(m_connection->get())) {
            const uint8_t type = event->response_type & 0x7F;
            if (type == XCB_MAP_NOTIFY)
                stackingMayHaveChanged |= reinterpret_cast<xcb_map_notify_event_t*>(event)->window != m_kept;
            else if (type == XCB_CONFIGURE_NOTIFY)
                stackingMayHaveChanged |=
                    reinterpret_cast<xcb_configure_notify_event_t*>(event)->window != m_kept;
            else if (type == XCB_CIRCULATE_NOTIFY)
                stackingMayHaveChanged = true;
            std::free(event);
        }
        if (!m_kept || !stackingMayHaveChanged)
            break;
        raised |= raiseIfCovered();
        next = xcb_poll_for_queued_event;
    }
    return raised;
}

bool X11KeepAbove::isOnTop() {
    return m_kept && !coveringWindow();
}

std::optional<uint32_t> X11KeepAbove::coveringWindow() {
    xcb_connection_t* connection = m_connection->get();
    const XcbOwned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, m_connection->root()), nullptr));
    if (!tree || !m_kept)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Bottom to top: from the kept window up, the managed windows that show
    // above it, until the first window that bypasses the window manager (a
    // menu, a tooltip, a screen locker or saver), which the kept window must
    // never cover.
    int i = 0;
    while (i < count && children[i] != m_kept)
        ++i;
    std::optional<uint32_t> covering;
    for (++i; i < count; ++i) {
        const XcbOwned<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, children[i]), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        if (attributes->override_redirect)
            break;
        covering = children[i];
    }
    return covering;
}

bool X11KeepAbove::raiseIfCovered() {
    const std::optional<uint32_t> covering = coveringWindow();
    if (!covering)
        return false;
    const auto now = std::chrono::steady_clock::now();
    while (!m_raises.empty() && now - m_raises.front() > raiseWindow)
        m_raises.pop_front();
    if (static_cast<int>(m_raises.size()) >= maxRaises)
        return false;
    m_raises.push_back(now);
    // Right above the managed window, so whatever is above that stays above.
    const uint32_t above[] = {*covering, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(m_connection->get(), m_kept,
                         XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, above);
    xcb_flush(m_connection->get());
    return true;
}

} // namespace corvane
