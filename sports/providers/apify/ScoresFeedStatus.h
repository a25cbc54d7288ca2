#pragma once

#include "engine/base/Instant.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The health of the scores snapshot and of the upstream feeds it gathers, as the
// panel shows it in short status lines. A plain value compared over every field,
// so a viewer can skip a refresh when nothing changed. Any thread.
struct ScoresFeedStatus {
    // A snapshot written longer ago than this (seconds) means its collector has stopped.
    static constexpr double staleAfter = 900;

    struct Source {
        std::string id;
        std::string name; // the display name, or the id when it has none
        std::optional<Instant> lastSuccess;
        std::optional<std::string> error;

        // Reporting an error, or never read successfully.
        bool isFailing() const { return error.has_value() || !lastSuccess.has_value(); }

        bool operator==(const Source&) const = default;
    };

    Instant generatedAt;         // when the collector wrote the snapshot
    std::vector<Source> sources; // the feeds shown, in the snapshot's order

    // Whether the snapshot is more than staleAfter seconds old at `now`.
    bool isStale(Instant now) const;

    // The panel's lines at `now`: only "Scores feed has stopped · last written 15m
    // ago" for an old snapshot; otherwise one line per failing feed, in order,
    // "BBC cricket not updating · last read 5m ago" (without the age when the feed
    // was never read); nothing when every feed is well.
    std::vector<std::string> lines(Instant now) const;

    bool operator==(const ScoresFeedStatus&) const = default;
};

} // namespace corvane
