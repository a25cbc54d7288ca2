// A Retry-After header as any service may send it with a 429: read as seconds or
// as an HTTP date, and turned into the source's back-off.

#include "engine/http/HTTPClient.h"
#include "engine/http/SourceError.h"
#include "engine/scheduling/Backoff.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvane;
    static const Instant now = *Instant::fromISO8601("2024-03-09T14:00:00Z");
    const std::string_view header(reinterpret_cast<const char*>(data), size);
    (void)HTTPClient::parseHTTPDate(header);
    const std::optional<double> delay = HTTPClient::retryAfter(header, now);
    (void)(now + Backoff::delay(SourceError::rateLimited(delay), 3, 0.5));
    return 0;
}
