#include "platform/x11/X11KeepAbove.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace corvane {

namespace {

// A rectangle of root-window pixels, its far edges excluded.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool isEmpty() const { return left >= right || top >= bottom; }
    PixelBox intersection(const PixelBox& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
};

PixelBox boxOf(const xcb_get_geometry_reply_t& geometry) {
    const int border = 2 * geometry.border_width;
    return {geometry.x, geometry.y, geometry.x + geometry.width + border,
            geometry.y + geometry.height + border};
}

// Whether `box` lies wholly inside the union of `covers`: cutting each cover
// out of what is left (at most four pieces per cut) leaves nothing.
bool liesInside(const PixelBox& box, const std::vector<PixelBox>& covers) {
    std::vector<PixelBox> left{box};
    for (const PixelBox& cover : covers) {
        std::vector<PixelBox> next;
        for (const PixelBox& piece : left) {
            const PixelBox cut = piece.intersection(cover);
            if (cut.isEmpty()) {
                next.push_back(piece);
                continue;
            }
            if (piece.top < cut.top)
                next.push_back({piece.left, piece.top, piece.right, cut.top});
            if (cut.bottom < piece.bottom)
                next.push_back({piece.left, cut.bottom, piece.right, piece.bottom});
            if (piece.left < cut.left)
                next.push_back({piece.left, cut.top, cut.left, cut.bottom});
            if (cut.right < piece.right)
                next.push_back({cut.right, cut.top, piece.right, cut.bottom});
        }
        left = std::move(next);
        if (left.empty())
            return true;
    }
    return false;
}

} // namespace

struct X11KeepAbove::Stacking {
    enum class Kind { none, managed, bypassing };

    // Bottom to top.
    std::vector<xcb_window_t> children;
    // What each child is: none when it is not shown (or not read).
    std::vector<Kind> kinds;
    // The rectangles of the kept window and of the children above it.
    std::vector<PixelBox> boxes;
    size_t kept = 0;
    PixelBox root;

    // Whether the kept window's part on the root lies inside the windows shown
    // above it.
    bool coversKept() const {
        const PixelBox shown = boxes[kept].intersection(root);
        if (shown.isEmpty())
            return false;
        std::vector<PixelBox> covers;
        for (size_t i = kept + 1; i < children.size(); ++i)
            if (kinds[i] != Kind::none)
                covers.push_back(boxes[i]);
        return liesInside(shown, covers);
    }
};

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
    m_isCovered = false;
    if (!m_kept)
        return;
    restackOrCheckCover(true);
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
            // Mapped, reconfigured or circulated, a window may have risen;
            // unmapped, destroyed or reparented away, it may uncover the kept one.
            bool mayHaveRisen = true;
            switch (type) {
            case XCB_MAP_NOTIFY:
                window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                break;
            case XCB_CONFIGURE_NOTIFY:
                window = reinterpret_cast<xcb_configure_notify_event_t*>(event)->window;
                break;
            case XCB_CIRCULATE_NOTIFY:
                window = reinterpret_cast<xcb_circulate_notify_event_t*>(event)->window;
                break;
            case XCB_UNMAP_NOTIFY:
                window = reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window;
                mayHaveRisen = false;
                break;
            case XCB_DESTROY_NOTIFY:
                window = reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
                mayHaveRisen = false;
                break;
            case XCB_REPARENT_NOTIFY:
                window = reinterpret_cast<xcb_reparent_notify_event_t*>(event)->window;
                mayHaveRisen = false;
                break;
            default:
                break;
            }
            if (window) {
                stackingMayHaveChanged = true;
                keptMayHaveRisen |= mayHaveRisen && *window == m_kept;
            }
            std::free(event);
        }
        if (!anyEvent)
            break;
        next = xcb_poll_for_queued_event;
        if (m_kept && stackingMayHaveChanged)
            restacked |= restackOrCheckCover(keptMayHaveRisen);
    }
    return restacked;
}

bool X11KeepAbove::isInPlace() {
    if (!m_kept)
        return false;
    const std::optional<Stacking> stacking = readStacking(true);
    return !stacking || !belongsAbove(*stacking, true);
}

std::optional<X11KeepAbove::Stacking> X11KeepAbove::readStacking(bool lookBeneath) {
    xcb_connection_t* connection = m_connection->get();
    const xcb_window_t root = m_connection->root();
    const XcbOwned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree || !m_kept)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const auto count = static_cast<size_t>(xcb_query_tree_children_length(tree.get()));
    const auto kept = static_cast<size_t>(std::find(children, children + count, m_kept) - children);
    if (kept == count)
        return std::nullopt;

    // What each child in question is (shown, and whether it bypasses the
    // window manager) and where the kept window and those above it lie, asked
    // all at once.
    const size_t first = lookBeneath ? 0 : kept;
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    std::vector<xcb_get_geometry_cookie_t> geometryCookies;
    for (size_t i = first; i < count; ++i) {
        attributeCookies.push_back(xcb_get_window_attributes(connection, children[i]));
        if (i >= kept)
            geometryCookies.push_back(xcb_get_geometry(connection, children[i]));
    }
    const xcb_get_geometry_cookie_t rootCookie = xcb_get_geometry(connection, root);

    Stacking stacking;
    stacking.children.assign(children, children + count);
    stacking.kinds.assign(count, Stacking::Kind::none);
    stacking.boxes.resize(count);
    stacking.kept = kept;
    for (size_t i = first; i < count; ++i) {
        const XcbOwned<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, attributeCookies[i - first], nullptr));
        std::optional<PixelBox> box;
        if (i >= kept) {
            const XcbOwned<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(connection, geometryCookies[i - kept], nullptr));
            if (geometry)
                box = stacking.boxes[i] = boxOf(*geometry);
        }
        // A window gone meanwhile, or unread, is not shown.
        if (i != kept && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT && (i < kept || box))
            stacking.kinds[i] =
                attributes->override_redirect ? Stacking::Kind::bypassing : Stacking::Kind::managed;
    }
    const XcbOwned<xcb_get_geometry_reply_t> rootGeometry(
        xcb_get_geometry_reply(connection, rootCookie, nullptr));
    if (rootGeometry)
        stacking.root = boxOf(*rootGeometry);
    return stacking;
}

std::optional<uint32_t> X11KeepAbove::belongsAbove(const Stacking& stacking, bool lookBeneath) {
    using Kind = Stacking::Kind;
    const size_t count = stacking.children.size();
    const size_t kept = stacking.kept;
    // Bottom to top: from the kept window up, the managed windows that show
    // above it, until the first window that bypasses the window manager (a
    // menu, a tooltip, a screen locker or saver), which the kept window must
    // never cover.
    std::optional<uint32_t> covering;
    for (size_t i = kept + 1; i < count && stacking.kinds[i] != Kind::bypassing; ++i)
        if (stacking.kinds[i] == Kind::managed)
            covering = stacking.children[i];
    if (covering || !lookBeneath)
        return covering;
    // Mapped or raised, the kept window goes on top of everything, even of a
    // locker that was already up: it belongs right above the topmost managed
    // window when a window that bypasses the manager lies in between.
    bool bypassedBetween = false;
    for (size_t below = kept; below-- > 0;) {
        if (stacking.kinds[below] == Kind::managed)
            return bypassedBetween ? std::optional<uint32_t>(stacking.children[below]) : std::nullopt;
        bypassedBetween |= stacking.kinds[below] == Kind::bypassing;
    }
    return std::nullopt;
}

bool X11KeepAbove::restackOrCheckCover(bool lookBeneath) {
    const std::optional<Stacking> stacking = readStacking(lookBeneath);
    if (!stacking) {
        m_isCovered = false;
        return false;
    }
    const std::optional<uint32_t> managed = belongsAbove(*stacking, lookBeneath);
    if (managed) {
        const auto now = std::chrono::steady_clock::now();
        while (!m_raises.empty() && now - m_raises.front() > raiseWindow)
            m_raises.pop_front();
        if (static_cast<int>(m_raises.size()) < maxRaises) {
            m_raises.push_back(now);
            // Right above the managed window, so whatever is above that stays
            // above. The cover is looked at again once the server has moved it.
            const uint32_t above[] = {*managed, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(m_connection->get(), m_kept,
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, above);
            xcb_flush(m_connection->get());
            return true;
        }
    }
    m_isCovered = stacking->coversKept();
    return false;
}

} // namespace corvane
