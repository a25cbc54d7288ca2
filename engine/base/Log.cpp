#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace corvane {

namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

void writeToStderr(const LogRecord& record) {
    static const bool debugEnabled = std::getenv("CORVANE_LOG_DEBUG") != nullptr;
    if (record.level == LogLevel::debug && !debugEnabled)
        return;
    std::string line(Log::subsystem);
    line += '[';
    line += Log::categoryName(record.category);
    line += "] ";
    line += Log::levelName(record.level);
    line += ": ";
    line += record.message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

void Log::write(LogLevel level, std::string_view message) const {
    const LogRecord record{m_category, level, std::string(message)};
    std::lock_guard lock(sinkMutex());
    if (currentSink())
        currentSink()(record);
    else
        writeToStderr(record);
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}

std::string_view Log::categoryName(LogCategory category) {
    switch (category) {
    case LogCategory::app:
        return "app";
    case LogCategory::window:
        return "window";
    case LogCategory::pointer:
        return "pointer";
    case LogCategory::feed:
        return "feed";
    case LogCategory::render:
        return "render";
    case LogCategory::providers:
        return "providers";
    }
    return "app";
}

std::string_view Log::levelName(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return "debug";
    case LogLevel::info:
        return "info";
    case LogLevel::notice:
        return "notice";
    case LogLevel::error:
        return "error";
    case LogLevel::fault:
        return "fault";
    }
    return "info";
}

} // namespace corvane
