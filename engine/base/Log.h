#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace corvane {

enum class LogCategory { app, window, pointer, feed, render, providers };
enum class LogLevel { debug, info, notice, error, fault };

struct LogRecord {
    LogCategory category;
    LogLevel level;
    std::string message;
};

// The program's log: subsystem "com.corvane.app", one category per logger.
// Messages are short sentences; never put a secret, a request header or a full
// query string into one. Safe to use from any thread.
class Log {
public:
    static constexpr std::string_view subsystem = "com.corvane.app";

    explicit constexpr Log(LogCategory category)
        : m_category(category) {}

    static constexpr Log app() { return Log(LogCategory::app); }
    static constexpr Log window() { return Log(LogCategory::window); }
    static constexpr Log pointer() { return Log(LogCategory::pointer); }
    static constexpr Log feed() { return Log(LogCategory::feed); }
    static constexpr Log render() { return Log(LogCategory::render); }
    static constexpr Log providers() { return Log(LogCategory::providers); }

    void debug(std::string_view message) const { write(LogLevel::debug, message); }
    void info(std::string_view message) const { write(LogLevel::info, message); }
    void notice(std::string_view message) const { write(LogLevel::notice, message); }
    void error(std::string_view message) const { write(LogLevel::error, message); }
    void fault(std::string_view message) const { write(LogLevel::fault, message); }
    void write(LogLevel level, std::string_view message) const;

    // Where records go. The default writes one line per record to stderr
    // ("com.corvane.app[feed] info: Fetched …"), leaving debug records out unless
    // the environment asks for them (debugRequested). Returns the previous sink;
    // an empty sink restores the default.
    using Sink = std::function<void(const LogRecord&)>;
    static Sink setSink(Sink sink);

    // Whether debug records go anywhere: always into a sink that was set, and to
    // stderr only when the environment asks. Callers that build a costly debug
    // message check this first. Any thread.
    static bool isDebugEnabled();

    // Whether the process environment asks for debug lines: CORVANE_LOG is
    // "debug" (any case), or CORVANE_LOG_DEBUG is set. Read once per process.
    static bool debugRequested();
    // The same rule over given values of the two variables (none: unset).
    static bool debugRequested(const char* corvaneLog, const char* corvaneLogDebug);

    static std::string_view categoryName(LogCategory category);
    static std::string_view levelName(LogLevel level);

private:
    LogCategory m_category;
};

} // namespace corvane
