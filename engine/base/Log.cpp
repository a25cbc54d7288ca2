/*
 * Sends each log record either to the installed sink or, when there is none, to stderr as one
 * line. One mutex guards the sink and is held while a record is delivered, so records come out one
 * at a time. The debug filter applies to stderr alone.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace corvane {

namespace {

// A static inside a function is created on first use, so logging also works while other globals
// are still being initialised.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

void writeToStderr(const LogRecord& record) {
    if (record.level == LogLevel::debug && !Log::debugRequested())
        return;
    // The line is built whole and written with one call, so its parts are not interleaved with
    // other output.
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
    // Held during the sink call, so a sink must not log or call setSink itself: the mutex is not
    // recursive.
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

bool Log::isDebugEnabled() {
    {
        std::lock_guard lock(sinkMutex());
        if (currentSink())
            return true;
    }
    return debugRequested();
}

bool Log::debugRequested() {
    // Initialised once, even with several threads calling; later changes to the environment have
    // no effect.
    static const bool requested =
        debugRequested(std::getenv("CORVANE_LOG"), std::getenv("CORVANE_LOG_DEBUG"));
    return requested;
}

bool Log::debugRequested(const char* corvaneLog, const char* corvaneLogDebug) {
    // Being set is enough, even to an empty text, and it outweighs CORVANE_LOG.
    if (corvaneLogDebug)
        return true;
    if (!corvaneLog)
        return false;
    constexpr std::string_view debug = "debug";
    const std::string_view value(corvaneLog);
    // Sizes are compared first because std::equal gets no end for "debug" and would read past it.
    // "DEBUG" matches, "debug2" does not.
    return value.size() == debug.size() &&
           std::equal(value.begin(), value.end(), debug.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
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
