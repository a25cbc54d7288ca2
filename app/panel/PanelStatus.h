#pragma once

#include "app/panel/SourceInfo.h"
#include "engine/base/Identifier.h"
#include "engine/scheduling/SourceStatus.h"
#include "engine/source/RefreshMode.h"
#include "sports/providers/apify/ScoresFeedStatus.h"

#include <map>
#include <optional>
#include <vector>

namespace corvane {

// Everything the panel footer's status lines depend on. The controller fills
// one from its configuration, the feed's last update and the system's state. A
// plain value, compared over all fields.
struct PanelStatus {
    std::vector<SourceInfo> sources;            // the configured sources, in configuration order
    std::map<SourceID, SourceStatus> statuses;  // the latest status of each source
    bool isDemo = false;                        // demo mode is on
    bool isOffline = false;                     // offline while the configuration needs the network
    bool isLowPower = false;                    // the system saves power
    bool isTickerPaused = false;                // the user paused the strip
    RefreshMode mode = standardRefreshMode;     // the refresh mode
    bool needsOpenF1Account = false;            // a session's live timing needs an OpenF1 account
    std::optional<ScoresFeedStatus> scoresFeed; // the scores snapshot's health, when known

    bool operator==(const PanelStatus&) const = default;
};

} // namespace corvane
