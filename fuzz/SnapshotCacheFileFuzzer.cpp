// The ticker cache file as the program finds it on start: loaded from disk and,
// when it reads, saved again and loaded back unchanged.

#include "engine/scheduling/SnapshotCache.h"
#include "fuzz/FuzzDisplay.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvane::fuzzing::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvane;
    static const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                              ("corvane-fuzz-cache-" + std::to_string(getpid())) /
                                              "TickerCache.json";
    static const SnapshotCache cache(file);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    const std::optional<SnapshotCache::Saved> loaded = cache.load();
    if (!loaded)
        return 0;
    try {
        cache.save(loaded->items, loaded->savedAt);
    } catch (const std::invalid_argument&) {
        return 0; // an instant JSON cannot hold; the earlier file stays
    }
    // What was read must survive being written back.
    if (cache.load() != loaded)
        std::abort();
    return 0;
}
