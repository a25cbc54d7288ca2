#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "sports/demo/DemoScripts.h"
#include "sports/demo/DemoSnapshot.h"

#include <cstdint>

namespace corvane {

// The demo as an endless loop of fixed length: within each loop the cricket chase,
// the tennis match and the race start at their own offsets and are replayed up to
// the moment asked about; coming fixtures and football results sit at fixed
// distances from the loop's start. Replayed events and the table carry the loop
// number in their ids ("#1", "#2", …), so each loop looks like a fresh set of
// events; fixtures and results keep their ids. A pure function; any thread.
class DemoTimeline {
public:
    // The source of every event and table of the demo.
    static inline const SourceID source{"demo"};
    // Every demo id starts with this.
    static constexpr std::string_view idPrefix = "demo:";

    // Where `now` falls in the loop of a demo that started at `startedAt`.
    struct Loop {
        int64_t number = 0; // from 0; "#" and number + 1 is the id suffix
        Instant start{};    // when this loop began
        double t = 0;       // seconds into the loop, from 0 up to the loop length
        bool operator==(const Loop&) const = default;
    };

    DemoTimeline() = delete;

    // A time before `startedAt` counts as the start. `loopLength` must be finite
    // and greater than 0 (the loader refuses any other manifest).
    static Loop loop(double loopLength, Instant startedAt, Instant now);

    // The events and the table of the demo at `now`.
    static DemoSnapshot snapshot(const DemoScripts& scripts, Instant startedAt, Instant now);
};

} // namespace corvane
