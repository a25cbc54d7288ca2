#pragma once

#include "app/ticker/PinSide.h"
#include "engine/base/CaseAccess.h"
#include "engine/base/Url.h"

#include <optional>
#include <string>
#include <variant>

namespace corvane {

// One entry of the strip's and the panel's context menus: its text, what
// choosing it does (an entry without an action is a separator) and whether it
// shows a check mark. A plain value.
struct MenuEntry {
    // What choosing an entry does; the window performs it.
    struct Action : CaseAccess<Action> {
        // Pause (true) or resume (false) the strip.
        struct SetTickerPaused {
            bool paused = false;
            bool operator==(const SetTickerPaused&) const = default;
        };
        // Open the link in the browser.
        struct Open {
            Url url;
            bool operator==(const Open&) const = default;
        };
        // Pin the item with this id on this side; no id unpins and keeps the side.
        struct Pin {
            std::optional<std::string> id;
            PinSide side = PinSide::left;
            bool operator==(const Pin&) const = default;
        };
        // Make the item with this id a favourite or not.
        struct SetFavourite {
            std::string id;
            bool favourite = false;
            bool operator==(const SetFavourite&) const = default;
        };
        // Hide the item with this id for an hour.
        struct Hide {
            std::string id;
            bool operator==(const Hide&) const = default;
        };
        // Turn demo mode on or off.
        struct SetDemo {
            bool on = false;
            bool operator==(const SetDemo&) const = default;
        };
        struct Refresh {
            bool operator==(const Refresh&) const = default;
        };
        struct Settings {
            bool operator==(const Settings&) const = default;
        };
        struct Quit {
            bool operator==(const Quit&) const = default;
        };

        using Value =
            std::variant<SetTickerPaused, Open, Pin, SetFavourite, Hide, SetDemo, Refresh, Settings, Quit>;
        Value value;

        template <class Case>
        Action(Case v) requires std::is_constructible_v<Value, Case> : value(std::move(v)) {}

        bool operator==(const Action&) const = default;
    };

    std::string title;
    std::optional<Action> action;
    bool isChecked = false;

    // An entry with no title, no action and no check mark.
    static MenuEntry separator() { return {}; }

    bool operator==(const MenuEntry&) const = default;
};

} // namespace corvane
