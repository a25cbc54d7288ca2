/*
 * Checks what X11Desktop reads from an X server and which changes it reports, with a test window
 * manager playing the other side. The manager creates windows and sets the properties a desktop
 * would, and X11Desktop reads them over its own connection. Reading windows works at once, while
 * changes are reported after watch() and have to be collected through the file descriptor, which
 * the fixture's changes() does. Tests that expect silence wait out a short fixed time instead.
 */
#include "platform/x11/X11Desktop.h"

#include "tests/support/x11/WindowManagerTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Change = X11Desktop::Change;

// How long a test waits to be sure that nothing is reported.
constexpr std::chrono::milliseconds quiet(300);

// An application's window, made over a connection of its own, as a terminal
// makes one. Once the application ends its window is destroyed, and the server
// hands its ids to the next client that connects.
struct Application {
    // Makes the window and shows it without the test's window manager, over a connection that
    // belongs to this object alone. The window is the size of the test screen.
    explicit Application(const std::string& display)
        : connection(xcb_connect(display.c_str(), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1512, 982, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(connection, window);
        // xcb buffers requests, and this one needs an answer: by the time it arrives the server
        // has handled the two before it, so other connections can use the window as soon as the
        // constructor returns. The reply is allocated by xcb and is the caller's to free.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    // Closing the connection is what destroys the window; there is no separate request for it.
    ~Application() { xcb_disconnect(connection); }
    // A copy would close the same connection a second time.
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    xcb_connection_t* connection;
    xcb_window_t window = XCB_NONE;
};

class X11DesktopTest : public testing::WindowManagerTest<1512, 982> {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        // A fatal failure in the base's SetUp leaves that function only, so without this check the
        // code below would go on without a display.
        if (HasFatalFailure())
            return;
        desktop = X11Desktop::connect(display());
        ASSERT_TRUE(desktop);
    }

    // Collects changes until `count` have come or `timeout` passes.
    std::vector<Change> changes(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        // Everything taken in one go is kept, so the result can hold more than `count`. The tests
        // compare whole lists, and a change too many that came along makes them fail.
        std::vector<Change> all;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (all.size() < count && std::chrono::steady_clock::now() < deadline) {
            // Changes that X11Desktop has already read from the socket no longer make it readable,
            // so poll would wait for nothing; it is called only when none are held. The 50 ms
            // limit lets the loop look at its deadline again.
            pollfd readable{desktop->fileDescriptor(), POLLIN, 0};
            if (!desktop->hasChanges())
                ::poll(&readable, 1, 50);
            for (Change change : desktop->takeChanges())
                all.push_back(change);
        }
        return all;
    }

    std::unique_ptr<X11Desktop> desktop;
};

TEST_F(X11DesktopTest, ListsTheManagedWindowsShownFrontToBack) {
    EXPECT_TRUE(desktop->windows().empty()); // no manager's list yet
    const auto editor = manager->window(100, 80, 400, 300, "Editor");
    const auto hidden = manager->window(0, 0, 200, 200, "Hidden", false);
    const auto player = manager->window(0, 0, 1512, 982, "Player");
    const auto nameless = manager->window(20, 30, 50, 60, "");
    manager->state(player, {manager->atoms()._NET_WM_STATE_FULLSCREEN});
    // The list runs from the bottom to the top, and windows() returns it the other way round:
    // player, editor, nameless. The hidden window is in the list but is not returned.
    manager->stacking({nameless, editor, hidden, player});

    const std::vector<X11Desktop::Window> expected{
        {player, 0, Rect(0, 0, 1512, 982), "Player", true},
        {editor, 0, Rect(100, 80, 400, 300), "Editor", false},
        {nameless, 0, Rect(20, 30, 50, 60), "", false},
    };
    EXPECT_EQ(desktop->windows(), expected);

    // A window that is gone but still listed is left out.
    manager->destroy(editor);
    // The list still names four windows; without the hidden and the destroyed one, two are left.
    EXPECT_EQ(desktop->windows().size(), 2u);
}

TEST_F(X11DesktopTest, WithoutAStackingListTheClientListIsRead) {
    const auto editor = manager->window(100, 80, 400, 300, "Editor");
    const auto hidden = manager->window(0, 0, 200, 200, "Hidden", false);
    const auto player = manager->window(0, 0, 1512, 982, "Player");
    // The client list is read from its end too, so the window listed last comes first.
    manager->clients({editor, hidden, player});
    const std::vector<X11Desktop::Window> expected{
        {player, 0, Rect(0, 0, 1512, 982), "Player", false},
        {editor, 0, Rect(100, 80, 400, 300), "Editor", false},
    };
    EXPECT_EQ(desktop->windows(), expected);

    // The stacking list, once there, decides the order.
    manager->stacking({player, editor});
    // The stacking list has the editor on top, the reverse of the client list, so a wrong choice
    // between the two lists would show.
    EXPECT_EQ(desktop->windows(), (std::vector<X11Desktop::Window>{expected[1], expected[0]}));
}

TEST_F(X11DesktopTest, LayersFollowTheWindowsTypeAndState) {
    const auto& atoms = manager->atoms();
    struct Row {
        const char* name;
        std::vector<xcb_atom_t> types;
        std::vector<xcb_atom_t> states;
        int64_t layer;
    };
    // The last row decides between type and state: a panel that is also kept above stays in the
    // panels' layer. The second row shows that full screen alone does not change the layer.
    const std::vector<Row> rows{
        {"a normal window", {atoms._NET_WM_WINDOW_TYPE_NORMAL}, {}, X11Desktop::normalLayer},
        {"a full-screen window", {}, {atoms._NET_WM_STATE_FULLSCREEN}, X11Desktop::normalLayer},
        {"a panel", {atoms._NET_WM_WINDOW_TYPE_DOCK}, {}, X11Desktop::dockLayer},
        {"the desktop", {atoms._NET_WM_WINDOW_TYPE_DESKTOP}, {}, X11Desktop::desktopLayer},
        {"kept above", {}, {atoms._NET_WM_STATE_ABOVE}, X11Desktop::aboveLayer},
        {"kept below", {}, {atoms._NET_WM_STATE_BELOW}, X11Desktop::belowLayer},
        {"a panel kept above",
         {atoms._NET_WM_WINDOW_TYPE_DOCK},
         {atoms._NET_WM_STATE_ABOVE},
         X11Desktop::dockLayer},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto window = manager->window(0, 0, 300, 200, "App");
        for (xcb_atom_t type : row.types)
            manager->type(window, type);
        // Type and state are set before the window enters the stacking list, so it is complete
        // when windows() reads it.
        manager->state(window, row.states);
        manager->stacking({window});
        const auto windows = desktop->windows();
        // Has to be an ASSERT, since front() on an empty list is undefined.
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows.front().layer, row.layer);
        manager->destroy(window);
    }
}

TEST_F(X11DesktopTest, OnlyTheCurrentWorkspacesWindowsAreShown) {
    const auto first = manager->window(0, 0, 300, 200, "First");
    const auto second = manager->window(0, 0, 300, 200, "Second");
    const auto everywhere = manager->window(0, 0, 300, 200, "Sticky");
    manager->desktop(first, 0);
    manager->desktop(second, 1);
    // In the window manager specification this value means all workspaces.
    manager->desktop(everywhere, 0xFFFFFFFF);
    manager->stacking({first, second, everywhere});
    manager->currentDesktop(0);

    // Reads the windows anew at each call, so the same lambda serves before and after the switch
    // of workspace. Names come front to back, which puts the sticky window, last in the stacking
    // list, first.
    auto owners = [&] {
        std::vector<std::string> names;
        for (const auto& window : desktop->windows())
            names.push_back(window.owner);
        return names;
    };
    EXPECT_EQ(owners(), (std::vector<std::string>{"Sticky", "First"}));
    manager->currentDesktop(1);
    EXPECT_EQ(owners(), (std::vector<std::string>{"Sticky", "Second"}));
}

TEST_F(X11DesktopTest, TheActiveWindowWithItsFullScreenState) {
    EXPECT_FALSE(desktop->activeWindow());
    const auto player = manager->window(0, 0, 1512, 982, "Player");
    manager->activate(player);
    ASSERT_TRUE(desktop->activeWindow());
    EXPECT_FALSE(desktop->activeWindow()->isFullScreen);
    manager->state(player, {manager->atoms()._NET_WM_STATE_FULLSCREEN});
    // The window is already active when its state changes, so the state must be read afresh at
    // each call and not kept from the activation.
    EXPECT_EQ(desktop->activeWindow(),
              (X11Desktop::Window{player, 0, Rect(0, 0, 1512, 982), "Player", true}));
    manager->destroy(player);
    EXPECT_FALSE(desktop->activeWindow());
}

TEST_F(X11DesktopTest, ReportsWorkspaceActivationAndTheActiveWindowsState) {
    const auto& atoms = manager->atoms();
    const auto editor = manager->window(0, 0, 300, 200, "Editor");
    const auto player = manager->window(0, 0, 1512, 982, "Player");
    // Activated before watch() is called: what is already so when watching starts is not a change,
    // which the next check confirms.
    manager->activate(editor);
    desktop->watch();
    EXPECT_TRUE(changes(1, quiet).empty());

    manager->activate(player);
    EXPECT_EQ(changes(1), std::vector<Change>{Change::activeWindow});
    manager->state(player, {atoms._NET_WM_STATE_FULLSCREEN});
    EXPECT_EQ(changes(1), std::vector<Change>{Change::activeWindowState});
    // The window that lost its activation is no longer followed.
    manager->state(editor, {atoms._NET_WM_STATE_ABOVE});
    // Waits the full 300 ms. If the editor were still followed after the player took over, its new
    // state would be reported here.
    EXPECT_TRUE(changes(1, quiet).empty());
    manager->currentDesktop(1);
    EXPECT_EQ(changes(1), std::vector<Change>{Change::currentDesktop});

    // Changes that arrive while the windows are read are kept for the next take.
    manager->currentDesktop(0);
    manager->activate(editor);
    (void)desktop->windows();
    // The read in between may take these events off the socket, so both have to be kept, and in
    // the order in which they came. This is where changes() depends on hasChanges().
    EXPECT_EQ(changes(2), (std::vector<Change>{Change::currentDesktop, Change::activeWindow}));
}

TEST_F(X11DesktopTest, AClosedActiveWindowIsReportedAndANewOneWithItsIdIsFollowed) {
    const auto& atoms = manager->atoms();
    // On the heap so that it can be ended in the middle of the test, which closes its connection.
    auto terminal = std::make_unique<Application>(display());
    // Copied now, as the object is gone when the id is compared.
    const xcb_window_t id = terminal->window;
    manager->activate(id);
    desktop->watch();

    // Closed, it leaves the manager's active window as it was: the end of the
    // active window is reported all the same.
    terminal.reset();
    EXPECT_EQ(changes(1), std::vector<Change>{Change::activeWindow});
    // The next terminal's window gets the same id, and the manager activates it.
    const Application next(display());
    // The test rests on the server reusing the id. No other client may connect between the end of
    // the first application and the start of the second, or it would get the id instead.
    ASSERT_EQ(next.window, id) << "the server gave the new window another id; nothing to test";
    // The property gets the value it already had. Comparing the new id with the last one would
    // find no difference, yet the activation has to be reported.
    manager->activate(id);
    EXPECT_EQ(changes(1), std::vector<Change>{Change::activeWindow});

    // It is the new window whose state is followed.
    manager->state(id, {atoms._NET_WM_STATE_FULLSCREEN});
    EXPECT_EQ(changes(1), std::vector<Change>{Change::activeWindowState});
}

} // namespace
} // namespace corvane
