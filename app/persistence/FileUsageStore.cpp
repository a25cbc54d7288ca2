/*
 * Keeps daily request counts by source in memory and mirrors them to a JSON file. A save merges
 * its entries under one mutex, then writes the latest merged map under a second, so load() never
 * waits for the disk. Generation numbers let overlapping saves share one write.
 */
#include "app/persistence/FileUsageStore.h"

#include "engine/base/AtomicFile.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace corvane {

FileUsageStore::FileUsageStore(std::filesystem::path url, std::map<std::string, DailyUsage> initial)
    : m_url(std::move(url))
    , m_current(std::move(initial)) {}

std::map<std::string, DailyUsage> FileUsageStore::read(const std::filesystem::path& url) {
    const auto bytes = AtomicFile::read(url);
    if (!bytes)
        return {};
    try {
        return decodeJson<std::map<std::string, DailyUsage>>(*bytes);
    } catch (const std::exception&) {
        return {};
    }
}

std::map<std::string, DailyUsage> FileUsageStore::load() {
    std::lock_guard lock(m_mutex);
    return m_current;
}

void FileUsageStore::save(const std::map<std::string, DailyUsage>& usage) {
    {
        std::lock_guard lock(m_mutex);
        auto merged = m_current;
        // Sources absent from `usage` keep their counts: with a and b held, saving b and c leaves
        // a, the new b, and c.
        for (const auto& [source, entry] : usage)
            merged.insert_or_assign(source, entry);
        if (merged == m_current)
            return;
        m_current = std::move(merged);
        ++m_generation;
    }
    std::lock_guard writing(m_writeMutex);
    std::map<std::string, DailyUsage> latest;
    uint64_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        // A save that waited here may find its counts written already, by a later one.
        if (m_generation == m_written)
            return;
        // Copied so that the file work runs without m_mutex; the generation marks what this copy
        // contains.
        latest = m_current;
        generation = m_generation;
    }
    try {
        if (const auto folder = m_url.parent_path(); !folder.empty())
            std::filesystem::create_directories(folder);
        AtomicFile::write(m_url, encodeJson(latest));
        // Skipped when the write throws, so a later save that gets this far writes these counts
        // too.
        m_written = generation;
    } catch (const std::exception& error) {
        Log::feed().error(std::string("Couldn't save request counts: ") + error.what());
    }
}

} // namespace corvane
