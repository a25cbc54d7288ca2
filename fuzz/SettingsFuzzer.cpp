// The settings file as the program finds it on start: read by the store, every
// key read as every type, the settings read from it (the lists stored inside it
// as well), one setting changed and written back, and the file read again as an
// outside edit. The request-counts file is read from the same bytes.

#include "app/persistence/AppSettings.h"
#include "app/persistence/FileUsageStore.h"
#include "engine/async/MainExecutor.h"
#include "fuzz/FuzzDisplay.h"
#include "markets/upstox/UpstoxInstrument.h"
#include "platform/defaults/DefaultsStore.h"
#include "sports/model/Follow.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {
namespace {

// A main thread run by hand: posted tasks wait for drain().
class QueuedMainExecutor final : public MainExecutor {
public:
    void post(std::function<void()> task) override { m_tasks.push_back(std::move(task)); }

    void drain() {
        while (!m_tasks.empty()) {
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            task();
        }
    }

private:
    std::deque<std::function<void()>> m_tasks;
};

void write(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

void readEveryKeyAsEveryType(const DefaultsStore& store) {
    std::vector<std::string> keys{std::string(AppSettings::legacyMarketSymbolsKey),
                                  std::string(AppSettings::legacyFollowedSportsKey)};
    for (auto key : AppSettings::allKeys)
        keys.emplace_back(rawValue(key));
    for (const auto& key : keys) {
        (void)store.string(key);
        (void)store.number(key);
        (void)store.boolean(key);
        (void)store.stringList(key);
        (void)store.numberMap(key);
        (void)store.data(key);
        (void)store.contains(key);
    }
}

// The watch list and the follow list sit in the file as data holding JSON;
// the inner documents are read here straight from the input.
template <class T>
void readStoredList(std::string_view bytes) {
    try {
        (void)decodeJson<std::vector<T>>(bytes);
    } catch (const DecodeError&) {
    }
}

} // namespace
} // namespace corvane

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvane::fuzzing::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvane;
    static const Instant now = *Instant::fromISO8601("2024-03-09T14:00:00Z");
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("corvane-fuzz-settings-" + std::to_string(getpid()));
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A damaged file is moved aside; start each input in an empty folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "settings.json";
    write(file, bytes);

    DefaultsStore store(file);
    readEveryKeyAsEveryType(store);
    QueuedMainExecutor mainThread;
    {
        AppSettings settings(store, mainThread, [] { return now; });
        settings.setScrollSpeed(settings.scrollSpeed() + 1);
        mainThread.drain();
        // The same bytes again, as an edit from outside the program.
        write(file, bytes);
        store.reloadFromDisk();
        mainThread.drain();
        readEveryKeyAsEveryType(store);
    }
    mainThread.drain();

    readStoredList<UpstoxInstrument>(bytes);
    readStoredList<Follow>(bytes);
    write(folder / "usage.json", bytes);
    (void)FileUsageStore::read(folder / "usage.json");
    return 0;
}
