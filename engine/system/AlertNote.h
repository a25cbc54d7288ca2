#pragma once

#include "engine/base/Url.h"

#include <optional>
#include <string>

namespace corvane {

// One notification to post. Compared over every field.
struct AlertNote {
    std::string id;    // unique per note: the item id, "@" and the planning time's whole seconds
    std::string title; // "<word> · <item label>"
    std::string body;
    std::string thread;      // the item id: a later note of the same item takes this one's place
    std::optional<Url> link; // opened when the user clicks the notification (web links only)

    bool operator==(const AlertNote&) const = default;
};

} // namespace corvane
