/*
 * The constructor swaps in a log sink that stores each record under a mutex, and the destructor
 * puts the previous sink back. The queries scan a copy of the records.
 */
#include "tests/support/LogCapture.h"

namespace corvane::testing {

LogCapture::LogCapture() {
    m_previous = Log::setSink([this](const LogRecord& record) {
        std::lock_guard lock(m_mutex);
        m_records.push_back(record);
    });
}

LogCapture::~LogCapture() {
    // Nested captures must end in reverse order, since each one restores the sink it found.
    Log::setSink(std::move(m_previous));
}

std::vector<LogRecord> LogCapture::records() const {
    std::lock_guard lock(m_mutex);
    return m_records;
}

std::vector<std::string> LogCapture::messages(LogCategory category) const {
    std::vector<std::string> out;
    for (const auto& record : records())
        if (record.category == category)
            out.push_back(record.message);
    return out;
}

bool LogCapture::contains(const std::string& text) const {
    for (const auto& record : records())
        if (record.message.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace corvane::testing
