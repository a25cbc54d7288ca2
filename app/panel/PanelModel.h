#pragma once

#include "app/panel/PanelStatus.h"
#include "engine/base/Instant.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The panel's footer: the status lines that say what the data is, how fresh
// it is and what holds it back, and the credit lines that say where it comes
// from. Pure functions of their arguments; any thread (the controller calls
// them on the main thread).
class PanelModel {
public:
    PanelModel() = delete;

    // Continuation lines of the credits carry no prefix.
    static constexpr std::string_view creditPrefix = "Data:";

    // The status lines at `now`, in this order: demo mode; offline; per source
    // in configuration order (an error with its retry, or a stand-in, a quota
    // limit and the requests left today); the scores feed's lines and the
    // fresh sources with their age (both left out in demo mode), or "Getting
    // the latest…" when nothing was said yet; the live-timing account, Low
    // Power, manual refresh and a paused ticker. A status without its source
    // in `sources` is never shown.
    static std::vector<std::string> statusLines(const PanelStatus& status, Instant now);

    // A short phrase for a source's last error text, found by the error case
    // names in it (case-sensitive): "can't be reached", "server error 503",
    // "isn't answering" for a text that names no known case.
    static std::string describe(std::string_view error);

    // "45 s" below 90 seconds, "2 min" from there on; each rounded to the
    // nearest whole number, halves away from zero.
    static std::string intervalText(double seconds);

    // The sources' credit texts in source order, each text once, at its first
    // place.
    static std::vector<std::string> attributionLines(const PanelStatus& status);

    // The credits ("topic: credit" keeps the credit) joined with " · " into
    // lines of at most `characters` user-perceived characters, the first line
    // starting "Data: ". A credit always joins the prefix, and a credit longer
    // than the limit stands whole on a line of its own. No credits, no lines.
    static std::vector<std::string> creditLines(const PanelStatus& status, int characters);
};

} // namespace corvane
