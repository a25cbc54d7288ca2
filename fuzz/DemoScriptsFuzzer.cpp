// The demo's script files, each input read as every one of them. A script the
// loader would accept replaces its shipped counterpart, and the demo is replayed
// at every moment the script names and across two loops, and shown.

#include "engine/base/Json.h"
#include "fuzz/FuzzDisplay.h"
#include "markets/DemoQuoteProvider.h"
#include "sports/demo/CricketReplay.h"
#include "sports/demo/DemoScripts.h"
#include "sports/demo/DemoTimeline.h"
#include "sports/demo/RaceReplay.h"
#include "sports/demo/TennisReplay.h"
#include "sports/items/SportEventItem.h"
#include "sports/items/StandingsItem.h"

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {
namespace {

// Replays cost a pass over the whole script each; a long one is tried at its first moments only.
constexpr size_t momentsTried = 64;
// Moments of the loop at which the whole demo is shown.
constexpr int loopMoments = 4;

const DemoScripts& shipped() {
    static const DemoScripts scripts = DemoScripts::load();
    return scripts;
}

// The script as the loader reads it; absent where the loader would refuse it.
template <class Script>
std::optional<Script> accepted(std::string_view bytes) {
    std::optional<Script> script;
    try {
        script = decodeJson<Script>(bytes);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
    if constexpr (requires { script->problem(); }) {
        if (script->problem())
            return std::nullopt;
    }
    return script;
}

template <class Script, class Replay>
void replay(const Script& script, Replay state) {
    for (size_t index = 0; index < script.timeline.size() && index < momentsTried; ++index)
        (void)state(script, script.timeline[index].at);
    (void)state(script, -1);
    (void)state(script, 1e9);
}

void show(const DemoScripts& scripts) {
    static const Instant startedAt = *Instant::fromISO8601("2024-03-09T12:00:00Z");
    const double length = scripts.manifest.loopLength;
    for (int moment = 0; moment <= 2 * loopMoments; ++moment) {
        const Instant now = startedAt + length * moment / loopMoments;
        const DemoSnapshot snapshot = DemoTimeline::snapshot(scripts, startedAt, now);
        std::vector<LiveItemPtr> items;
        for (const auto& event : snapshot.events)
            items.push_back(SportEventItem::make(event));
        for (const auto& table : snapshot.standings)
            items.push_back(StandingsItem::make(table));
        fuzzing::display(items, now);
    }
}

// The prices file, read by the provider from a file as it reads the shipped one.
void quotes(std::string_view bytes) {
    static const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                              ("corvane-fuzz-quotes-" + std::to_string(getpid()) + ".json");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
    static const Instant startedAt = *Instant::fromISO8601("2024-03-09T12:00:00Z");
    for (double elapsed : {0.0, 1.5, 3600.0, 86400.0 * 365}) {
        const Instant now = startedAt + elapsed;
        DemoQuoteProvider provider(
            startedAt, PollPolicy::constant(60), [now] { return now; }, file);
        std::vector<LiveItemPtr> items;
        for (auto& quote : asio::co_spawn(sharedPool(), provider.fetchQuotes({}), asio::use_future).get())
            items.push_back(std::make_shared<const Quote>(std::move(quote)));
        fuzzing::display(items, now);
    }
}

} // namespace
} // namespace corvane

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvane::fuzzing::silenceLog();
    (void)corvane::shipped();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvane;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (auto manifest = accepted<DemoManifest>(bytes)) {
        DemoScripts scripts = shipped();
        scripts.manifest = *manifest;
        show(scripts);
    }
    if (auto cricket = accepted<CricketDemoScript>(bytes)) {
        replay(*cricket, CricketReplay::state);
        DemoScripts scripts = shipped();
        scripts.cricket = std::move(*cricket);
        show(scripts);
    }
    if (auto tennis = accepted<TennisDemoScript>(bytes)) {
        replay(*tennis, TennisReplay::state);
        DemoScripts scripts = shipped();
        scripts.tennis = std::move(*tennis);
        show(scripts);
    }
    if (auto race = accepted<RaceDemoScript>(bytes)) {
        replay(*race, RaceReplay::state);
        replay(*race, RaceReplay::raceTime);
        DemoScripts scripts = shipped();
        scripts.race = std::move(*race);
        show(scripts);
    }
    if (auto fixtures = accepted<FixturesDemoScript>(bytes)) {
        DemoScripts scripts = shipped();
        scripts.fixtures = std::move(*fixtures);
        show(scripts);
    }
    if (accepted<std::vector<DemoQuoteProvider::Instrument>>(bytes))
        quotes(bytes);
    return 0;
}
