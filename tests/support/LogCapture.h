#pragma once

#include "engine/base/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace corvane::testing {

// Collects every log record while it lives, instead of writing them to stderr.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> records() const;
    // The messages of one category, in order.
    std::vector<std::string> messages(LogCategory category) const;
    // Whether any message contains `text`.
    bool contains(const std::string& text) const;

private:
    mutable std::mutex m_mutex;
    std::vector<LogRecord> m_records;
    Log::Sink m_previous;
};

} // namespace corvane::testing
