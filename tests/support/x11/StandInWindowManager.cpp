/*
 * Makes windows and writes EWMH properties over a connection of its own, so that code under test
 * reads what a window manager would publish. The constructor fills m_ewmh with the atoms and finds
 * the root window, which the other methods rely on. xcb only queues requests, so each change ends
 * in sync(), and a test may look from another connection straight afterwards.
 */
#include "tests/support/x11/StandInWindowManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace corvane::testing {

StandInWindowManager::StandInWindowManager(const std::string& display) {
    int screen = 0;
    m_connection = xcb_connect(display.c_str(), &screen);
    // xcb_connect() returns an object even on failure, so the destructor disconnects in either
    // case. m_root stays XCB_NONE here, which tells the destructor that m_ewmh holds nothing to
    // wipe.
    if (xcb_connection_has_error(m_connection)) {
        ADD_FAILURE() << "no X server at " << display;
        return;
    }
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(m_connection, &m_ewmh);
    EXPECT_TRUE(xcb_ewmh_init_atoms_replies(&m_ewmh, cookies, nullptr));
    m_root = m_ewmh.screens[screen]->root;
    // Values left by an earlier manager on a shared server would otherwise pass for this one's.
    for (xcb_atom_t property : {m_ewmh._NET_CLIENT_LIST_STACKING, m_ewmh._NET_CLIENT_LIST,
                                m_ewmh._NET_ACTIVE_WINDOW, m_ewmh._NET_CURRENT_DESKTOP})
        xcb_delete_property(m_connection, m_root, property);
    sync();
}

StandInWindowManager::~StandInWindowManager() {
    if (m_root != XCB_NONE)
        xcb_ewmh_connection_wipe(&m_ewmh);
    xcb_disconnect(m_connection);
}

xcb_window_t StandInWindowManager::window(int x, int y, int width, int height, const std::string& owner,
                                          bool mapped) {
    const xcb_window_t id = xcb_generate_id(m_connection);
    // X carries positions as signed and sizes as unsigned 16-bit numbers, and refuses a width or
    // height of 0.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, id, m_root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (!owner.empty()) {
        // WM_CLASS is two strings, instance and class, each with its own ending null: "app" gives
        // 8 bytes.
        const std::string wmClass = owner + '\0' + owner + '\0';
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(wmClass.size()), wmClass.data());
    }
    if (mapped)
        xcb_map_window(m_connection, id);
    sync();
    return id;
}

void StandInWindowManager::stacking(std::vector<xcb_window_t> bottomToTop) {
    xcb_ewmh_set_client_list_stacking(&m_ewmh, 0, static_cast<uint32_t>(bottomToTop.size()),
                                      bottomToTop.data());
    sync();
}

void StandInWindowManager::clients(std::vector<xcb_window_t> oldestFirst) {
    xcb_ewmh_set_client_list(&m_ewmh, 0, static_cast<uint32_t>(oldestFirst.size()), oldestFirst.data());
    sync();
}

void StandInWindowManager::activate(xcb_window_t window) {
    xcb_ewmh_set_active_window(&m_ewmh, 0, window);
    sync();
}

// Replaces the whole state list, so pass every state the window should keep.
void StandInWindowManager::state(xcb_window_t window, std::vector<xcb_atom_t> atoms) {
    xcb_ewmh_set_wm_state(&m_ewmh, window, static_cast<uint32_t>(atoms.size()), atoms.data());
    sync();
}

void StandInWindowManager::type(xcb_window_t window, xcb_atom_t type) {
    xcb_ewmh_set_wm_window_type(&m_ewmh, window, 1, &type);
    sync();
}

void StandInWindowManager::desktop(xcb_window_t window, uint32_t desktop) {
    xcb_ewmh_set_wm_desktop(&m_ewmh, window, desktop);
    sync();
}

void StandInWindowManager::currentDesktop(uint32_t desktop) {
    xcb_ewmh_set_current_desktop(&m_ewmh, 0, desktop);
    sync();
}

// The published lists are not touched: the id stays in them until stacking() or clients() is
// called again.
void StandInWindowManager::destroy(xcb_window_t window) {
    xcb_destroy_window(m_connection, window);
    sync();
}

// The server handles one connection's requests in order, so the reply to this one means that the
// earlier ones are done.
void StandInWindowManager::sync() {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

} // namespace corvane::testing
