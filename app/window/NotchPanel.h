#pragma once

#include "app/window/MenuTarget.h"
#include "engine/base/ObserverList.h"
#include "platform/layers/Geometry.h"

#include <functional>
#include <vector>

namespace corvane {

class NotchView;

// The one window of the notch: borderless, never focused, never in the task
// bar or the window switcher, above every other window (the desktop's panels
// included) on every workspace, free to cover the top row. It shows its content
// view's layers and hands it its pointer, click, right-click and wheel events.
// Outside the outline the view shows it is invisible and lets every click
// through to the windows below; while it ignores mouse events, so does the
// outline. Made once, by the controller, with no frame and
// not shown. The program's window is the Qt adapter over the X server
// (QtNotchPanel); tests use a fake. Main thread only.
class NotchPanel {
public:
    virtual ~NotchPanel() = default;

    // Makes `view` the window's content: it paints the view's layer and
    // delivers the view's events. Called once; the view outlives the window's
    // use of it.
    virtual void setContentView(NotchView& view) = 0;

    // The window's frame in screen space (origin at the bottom left of the
    // primary screen, y up, points).
    virtual Rect frame() const = 0;
    // Moves and sizes the window, without drawing it anew now; its content
    // view takes the new size.
    virtual void setFrame(const Rect& frame) = 0;
    // Shows the window above everything, whichever application is active.
    virtual void orderFrontRegardless() = 0;
    // Takes the window off the screen.
    virtual void orderOut() = 0;
    // Whether the window is on the screen (ordered in).
    virtual bool isVisible() const = 0;
    // Whether some of the window can be seen now: it is on the screen and the
    // system has not reported it wholly covered or its screen off.
    virtual bool isExposed() const = 0;
    // Whether changes to the content are drawn. Held while nobody can see the
    // window (the session locked, the display off, the strip covered): nothing
    // is painted meanwhile, and released, the window is brought up to date at
    // once. Drawn at first.
    virtual void setDrawingHeld(bool held) = 0;
    // Calls `onChange` on the main thread, on a later turn of the main loop,
    // after isExposed() may have changed, until the subscription ends.
    [[nodiscard]] virtual Subscription observeExposure(std::function<void()> onChange) = 0;

    // Where the pointer is on the desktop now, in screen space.
    virtual Point mouseLocation() const = 0;
    // Whether a mouse button is held down now, wherever the pointer is.
    virtual bool isMouseButtonDown() const = 0;
    // Calls `onEvent` on the main thread after the pointer moved or a left or
    // right button was released anywhere on the desktop, over this window or
    // another application's, without taking the pointer from anyone; several
    // events may come as one call. Until the subscription ends.
    [[nodiscard]] virtual Subscription observeMouseEvents(std::function<void()> onEvent) = 0;
    // Hears no mouse events for `seconds`: those that come meanwhile reach the
    // observers as one call when the time is up. Nothing for a time that is
    // not positive; a later call replaces the time.
    virtual void quietMouseEvents(double seconds) = 0;

    // Whether clicks pass through the whole window (true) or land on it where
    // the outline is (false). True at first.
    virtual void setIgnoresMouseEvents(bool ignores) = 0;

    // Pops a menu of `items` up with its top-left corner at `location` (view
    // coordinates) and returns once it has closed, after calling `chosen` with
    // the tag of the item chosen, if any; an item without a tag is a
    // separator. The window's events wait meanwhile; the menu takes the
    // keyboard only while it is open.
    virtual void popUpMenu(const std::vector<MenuTarget::Item>& items, Point location,
                           const std::function<void(int tag)>& chosen) = 0;

protected:
    NotchPanel() = default;
    NotchPanel(const NotchPanel&) = default;
    NotchPanel& operator=(const NotchPanel&) = default;
};

} // namespace corvane
