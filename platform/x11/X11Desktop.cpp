#include "platform/x11/X11Desktop.h"

#include "platform/x11/X11Connection.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace corvane {

namespace {

// The longest lists read, in 32-bit units: the stacking list, a state or type
// list, and WM_CLASS (its two names).
constexpr uint32_t maximumWindows = 16384;
constexpr uint32_t maximumAtoms = 64;
constexpr uint32_t maximumClassLongs = 256;
// _NET_WM_DESKTOP of a window shown on every desktop.
constexpr uint32_t allDesktops = 0xFFFFFFFF;

// The 32-bit items of a property reply; empty when the property is missing or
// of another format.
std::vector<uint32_t> items(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 32 || reply->type == XCB_NONE)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    const int length = xcb_get_property_value_length(reply) / 4;
    return {values, values + std::max(length, 0)};
}

bool contains(const std::vector<uint32_t>& list, uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The class part of WM_CLASS: two NUL-terminated names, instance then class.
std::string className(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 8 || reply->type == XCB_NONE)
        return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
    const auto length = static_cast<size_t>(std::max(xcb_get_property_value_length(reply), 0));
    const std::string_view text(bytes, length);
    const size_t end = text.find('\0');
    if (end == std::string_view::npos)
        return {};
    std::string_view rest = text.substr(end + 1);
    rest = rest.substr(0, rest.find('\0'));
    return std::string(rest);
}

} // namespace

struct X11Desktop::Connection {
    // Goes last, after the atoms.
    std::unique_ptr<X11Connection> x;
    xcb_connection_t* connection = nullptr;
    xcb_ewmh_connection_t ewmh{};
    bool hasAtoms = false;
    int screen = 0;
    xcb_window_t root = XCB_NONE;

    ~Connection() {
        if (hasAtoms)
            xcb_ewmh_connection_wipe(&ewmh);
    }

    XcbOwned<xcb_get_property_reply_t> property(xcb_get_property_cookie_t cookie) const {
        return XcbOwned<xcb_get_property_reply_t>(xcb_get_property_reply(connection, cookie, nullptr));
    }
    xcb_get_property_cookie_t ask(xcb_window_t window, xcb_atom_t atom, uint32_t longs) const {
        return xcb_get_property(connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, longs);
    }
};

std::unique_ptr<X11Desktop> X11Desktop::connect(const std::string& display) {
    auto connection = std::make_unique<Connection>();
    connection->x = X11Connection::open(display);
    if (!connection->x)
        return nullptr;
    connection->connection = connection->x->get();
    connection->screen = connection->x->screen();
    connection->root = connection->x->root();
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection->connection, &connection->ewmh);
    if (!cookies || !xcb_ewmh_init_atoms_replies(&connection->ewmh, cookies, nullptr))
        return nullptr;
    connection->hasAtoms = true;
    return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(connection)));
}

X11Desktop::X11Desktop(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection)) {}

X11Desktop::~X11Desktop() = default;

std::vector<X11Desktop::Window> X11Desktop::windows() {
    const Connection& x = *m_connection;
    const xcb_get_property_cookie_t stackingCookie =
        x.ask(x.root, x.ewmh._NET_CLIENT_LIST_STACKING, maximumWindows);
    const xcb_get_property_cookie_t clientsCookie = x.ask(x.root, x.ewmh._NET_CLIENT_LIST, maximumWindows);
    std::vector<uint32_t> ids = items(x.property(stackingCookie).get());
    const std::vector<uint32_t> clients = items(x.property(clientsCookie).get());
    // Some managers publish no stacking list (xfwm4 with a single window); the
    // client list holds the same windows, oldest first, as the stacking list
    // runs bottom to top.
    if (ids.empty())
        ids = clients;
    std::reverse(ids.begin(), ids.end());
    std::vector<Window> result = read(ids, true);
    collect(false);
    return result;
}

std::optional<X11Desktop::Window> X11Desktop::activeWindow() {
    std::optional<Window> result;
    if (const auto id = activeWindowID()) {
        std::vector<Window> found = read({*id}, false);
        if (!found.empty())
            result = std::move(found.front());
    }
    collect(false);
    return result;
}

std::optional<uint32_t> X11Desktop::activeWindowID() {
    const Connection& x = *m_connection;
    const auto reply = x.property(x.ask(x.root, x.ewmh._NET_ACTIVE_WINDOW, 1));
    const std::vector<uint32_t> value = items(reply.get());
    if (value.empty() || value.front() == XCB_NONE)
        return std::nullopt;
    return value.front();
}

std::vector<X11Desktop::Window> X11Desktop::read(const std::vector<uint32_t>& ids, bool onScreenOnly) {
    const Connection& x = *m_connection;
    xcb_connection_t* c = x.connection;

    // Every request goes out before the first reply is awaited: one round trip in all.
    struct Cookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t position;
        xcb_get_property_cookie_t wmClass;
        xcb_get_property_cookie_t state;
        xcb_get_property_cookie_t type;
        xcb_get_property_cookie_t desktop;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(ids.size());
    const xcb_get_property_cookie_t currentDesktopCookie = x.ask(x.root, x.ewmh._NET_CURRENT_DESKTOP, 1);
    for (const uint32_t id : ids)
        cookies.push_back({
            xcb_get_window_attributes(c, id),
            xcb_get_geometry(c, id),
            xcb_translate_coordinates(c, id, x.root, 0, 0),
            x.ask(id, XCB_ATOM_WM_CLASS, maximumClassLongs),
            x.ask(id, x.ewmh._NET_WM_STATE, maximumAtoms),
            x.ask(id, x.ewmh._NET_WM_WINDOW_TYPE, maximumAtoms),
            x.ask(id, x.ewmh._NET_WM_DESKTOP, 1),
        });

    const std::vector<uint32_t> currentDesktop = items(x.property(currentDesktopCookie).get());
    std::vector<Window> result;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Every reply is taken, also of windows left out, so none stays queued.
        const Cookies& cookie = cookies[i];
        const XcbOwned<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, cookie.attributes, nullptr));
        const XcbOwned<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, cookie.geometry, nullptr));
        const XcbOwned<xcb_translate_coordinates_reply_t> position(
            xcb_translate_coordinates_reply(c, cookie.position, nullptr));
        const auto wmClass = x.property(cookie.wmClass);
        const std::vector<uint32_t> state = items(x.property(cookie.state).get());
        const std::vector<uint32_t> type = items(x.property(cookie.type).get());
        const std::vector<uint32_t> desktop = items(x.property(cookie.desktop).get());

        if (!attributes || !geometry || !position)
            continue; // gone meanwhile
        if (onScreenOnly) {
            if (attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            if (!desktop.empty() && !currentDesktop.empty() && desktop.front() != allDesktops &&
                desktop.front() != currentDesktop.front())
                continue;
        }

        Window window;
        window.id = ids[i];
        window.bounds = Rect(position->dst_x, position->dst_y, geometry->width, geometry->height);
        window.owner = className(wmClass.get());
        window.isFullScreen = contains(state, x.ewmh._NET_WM_STATE_FULLSCREEN);
        if (contains(type, x.ewmh._NET_WM_WINDOW_TYPE_DESKTOP))
            window.layer = desktopLayer;
        else if (contains(type, x.ewmh._NET_WM_WINDOW_TYPE_DOCK))
            window.layer = dockLayer;
        else if (contains(state, x.ewmh._NET_WM_STATE_ABOVE))
            window.layer = aboveLayer;
        else if (contains(state, x.ewmh._NET_WM_STATE_BELOW))
            window.layer = belowLayer;
        else
            window.layer = normalLayer;
        result.push_back(std::move(window));
    }
    return result;
}

void X11Desktop::watch() {
    if (m_watching)
        return;
    m_watching = true;
    const Connection& x = *m_connection;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x.connection, x.root, XCB_CW_EVENT_MASK, &mask);
    follow(activeWindowID());
    collect(false);
}

void X11Desktop::follow(std::optional<uint32_t> window) {
    const Connection& x = *m_connection;
    // Selections are per connection: this one's never change the toolkit's. A
    // window gone by now answers with an error event, which collect() drops.
    // The same id is selected again: once its window is destroyed the server
    // may hand the id to another client's new window (a terminal closed and
    // another opened), which carries none of this connection's selections.
    if (m_followed && m_followed != window) {
        const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(x.connection, *m_followed, XCB_CW_EVENT_MASK, &none);
    }
    if (window && *window != x.root) {
        // Its state, and its end: a window closed may leave the manager's
        // active window as it was, with nothing else to say that it went.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(x.connection, *window, XCB_CW_EVENT_MASK, &mask);
    }
    m_followed = window;
    // A round trip: once it returns the server has the new selection, so a state
    // change another client makes from now on is reported.
    const XcbOwned<xcb_get_input_focus_reply_t> synced(
        xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr));
}

int X11Desktop::fileDescriptor() const {
    return xcb_get_file_descriptor(m_connection->connection);
}

std::vector<X11Desktop::Change> X11Desktop::takeChanges() {
    collect(true);
    // A new active window is followed before its own changes can be missed; the
    // round trip may bring further changes, which are looked at in turn.
    size_t looked = 0;
    while (m_watching) {
        const auto from = m_changes.begin() + static_cast<std::ptrdiff_t>(looked);
        if (std::find(from, m_changes.end(), Change::activeWindow) == m_changes.end())
            break;
        looked = m_changes.size();
        follow(activeWindowID());
        collect(false);
    }
    return std::exchange(m_changes, {});
}

void X11Desktop::collect(bool readSocket) {
    const Connection& x = *m_connection;
    while (true) {
        const XcbOwned<xcb_generic_event_t> event(readSocket ? xcb_poll_for_event(x.connection)
                                                             : xcb_poll_for_queued_event(x.connection));
        if (!event)
            break;
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_DESTROY_NOTIFY) {
            const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get());
            if (m_followed && destroyed->window == *m_followed) {
                // Nothing of it is selected any more; whatever is active now is
                // followed afresh.
                m_followed.reset();
                m_changes.push_back(Change::activeWindow);
            }
            continue;
        }
        if (type != XCB_PROPERTY_NOTIFY)
            continue;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (notify->window == x.root) {
            if (notify->atom == x.ewmh._NET_CURRENT_DESKTOP)
                m_changes.push_back(Change::currentDesktop);
            else if (notify->atom == x.ewmh._NET_ACTIVE_WINDOW)
                m_changes.push_back(Change::activeWindow);
        } else if (m_followed && notify->window == *m_followed && notify->atom == x.ewmh._NET_WM_STATE) {
            m_changes.push_back(Change::activeWindowState);
        }
    }
}

} // namespace corvane
