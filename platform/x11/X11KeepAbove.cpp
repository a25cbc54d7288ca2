#include "platform/x11/X11KeepAbove.h"

#include <algorithm>
#include <vector>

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
    if (!m_kept)
        return;
    restackIfMisplaced(true);
    // Events read with the replies would wait unseen until the next one came.
    handleEvents();
}

bool X11KeepAbove::handleEvents() {
    bool restacked = false;
    // Checking the stacking reads replies, and events that come with them wait
    // in the queue without the socket saying so: look again until none is left
    // (bounded, should windows never stop changing).
    xcb_generic_event_t* (*next)(xcb_connection_t*) = xcb_poll_for_event;
    for (int round = 0; round < maxRounds; ++round) {
        bool anyEvent = false;
        bool stackingMayHaveChanged = false;
        // The kept window's own mapping or raising puts it on top of everything.
        bool keptMayHaveRisen = false;
        while (xcb_generic_event_t* event = next(m_connection->get())) {
            anyEvent = true;
            const uint8_t type = event->response_type & 0x7F;
            std::optional<uint32_t> window;
            if (type == XCB_MAP_NOTIFY)
                window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            else if (type == XCB_CONFIGURE_NOTIFY)
                window = reinterpret_cast<xcb_configure_notify_event_t*>(event)->window;
            else if (type == XCB_CIRCULATE_NOTIFY)
                window = reinterpret_cast<xcb_circulate_notify_event_t*>(event)->window;
            if (window) {
                stackingMayHaveChanged = true;
                keptMayHaveRisen |= *window == m_kept;
            }
            std::free(event);
        }
        if (!anyEvent)
            break;
        next = xcb_poll_for_queued_event;
        if (m_kept && stackingMayHaveChanged)
            restacked |= restackIfMisplaced(keptMayHaveRisen);
    }
    return restacked;
}

bool X11KeepAbove::isInPlace() {
    return m_kept && !belongsAbove(true);
}

std::optional<uint32_t> X11KeepAbove::belongsAbove(bool lookBeneath) {
    xcb_connection_t* connection = m_connection->get();
    const XcbOwned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, m_connection->root()), nullptr));
    if (!tree || !m_kept)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const int kept = static_cast<int>(std::find(children, children + count, m_kept) - children);
    if (kept == count)
        return std::nullopt;

    // What each child in question is, asked all at once: shown, and whether
    // it bypasses the window manager.
    const int first = lookBeneath ? 0 : kept + 1;
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (int i = first; i < count; ++i)
        cookies.push_back(xcb_get_window_attributes(connection, children[i]));
    enum class Kind { none, managed, bypassing };
    std::vector<Kind> kinds(static_cast<size_t>(count), Kind::none);
    for (int i = first; i < count; ++i) {
        const XcbOwned<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, cookies[static_cast<size_t>(i - first)], nullptr));
        if (i != kept && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            kinds[static_cast<size_t>(i)] = attributes->override_redirect ? Kind::bypassing : Kind::managed;
    }

    // Bottom to top: from the kept window up, the managed windows that show
    // above it, until the first window that bypasses the window manager (a
    // menu, a tooltip, a screen locker or saver), which the kept window must
    // never cover.
    std::optional<uint32_t> covering;
    for (int i = kept + 1; i < count && kinds[static_cast<size_t>(i)] != Kind::bypassing; ++i)
        if (kinds[static_cast<size_t>(i)] == Kind::managed)
            covering = children[i];
    if (covering || !lookBeneath)
        return covering;
    // Mapped or raised, the kept window goes on top of everything, even of a
    // locker that was already up: it belongs right above the topmost managed
    // window when a window that bypasses the manager lies in between.
    int below = kept - 1;
    bool bypassedBetween = false;
    for (; below >= 0 && kinds[static_cast<size_t>(below)] != Kind::managed; --below)
        bypassedBetween |= kinds[static_cast<size_t>(below)] == Kind::bypassing;
    if (below >= 0 && bypassedBetween)
        return children[below];
    return std::nullopt;
}

bool X11KeepAbove::restackIfMisplaced(bool lookBeneath) {
    const std::optional<uint32_t> managed = belongsAbove(lookBeneath);
    if (!managed)
        return false;
    const auto now = std::chrono::steady_clock::now();
    while (!m_raises.empty() && now - m_raises.front() > raiseWindow)
        m_raises.pop_front();
    if (static_cast<int>(m_raises.size()) >= maxRaises)
        return false;
    m_raises.push_back(now);
    // Right above the managed window, so whatever is above that stays above.
    const uint32_t above[] = {*managed, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(m_connection->get(), m_kept,
                         XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, above);
    xcb_flush(m_connection->get());
    return true;
}

} // namespace corvane
