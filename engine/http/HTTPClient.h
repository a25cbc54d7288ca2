#pragma once

#include "engine/async/Async.h"
#include "engine/base/DecodeError.h"
#include "engine/base/Instant.h"
#include "engine/base/Json.h"
#include "engine/base/Url.h"
#include "engine/http/HTTPTransport.h"
#include "engine/http/SourceError.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace corvane {

// The small client every network source uses: sends a request through the
// shared transport and turns whatever is not a 2xx body into a SourceError.
// Nothing is retried here; the scheduler's back-off does that.
//
// A plain value: copies share the transport. get() and send() keep what they
// need for themselves, so the client may go away while they run. `now` is called
// from whatever thread the request completes on and must be safe there; it is
// read only to turn a Retry-After date into seconds.
class HTTPClient {
public:
    // Throws std::invalid_argument when `transport` is null or `now` is empty.
    HTTPClient(std::shared_ptr<HTTPTransport> transport, NowFunction now);

    const std::shared_ptr<HTTPTransport>& transport() const { return m_transport; }
    const NowFunction& now() const { return m_now; }

    // GET `url` with a timeout of HTTPRequest::defaultTimeout, each of `headers`
    // replacing a field of the same name; fails as send() does.
    Task<std::string> get(Url url, const HTTPHeaders& headers = {}) const;

    // Sends `request` and returns the body of a 200...299 answer. Otherwise throws
    // SourceError: unauthorized (401, 403), rateLimited with the Retry-After delay
    // (429), http(status:) (any other status), network (no HTTP response: the
    // transport's own text, or the text of whatever else it threw). A SourceError
    // from the transport passes unchanged; a cancellation (isCancellation) passes
    // as it came, never as a SourceError, and the actor's onStrand reports it as
    // CancellationError.
    Task<std::string> send(HTTPRequest request) const;

    // Decodes `bytes` as T through its JsonCoding. A decoding failure becomes
    // SourceError::malformed with the short text of DecodeError::description()
    // ("missing id at events.Index 2", "not valid JSON"); any other failure of
    // the JSON library gives malformed("undecodable"); other exceptions pass.
    template <class T>
    static T decode(std::string_view bytes) {
        return decode(bytes, [](const JsonValue& value) { return value.get<T>(); });
    }

    // The same with a reader of the caller's choosing, for documents read with
    // special rules (a date format, a version check). The reader must not keep
    // JsonValues: the document ends with this call.
    template <class Reader>
    static auto decode(std::string_view bytes, Reader&& reader)
        -> std::invoke_result_t<Reader, const JsonValue&> {
        try {
            const Json document = parseJson(bytes);
            return std::forward<Reader>(reader)(JsonValue(document));
        } catch (const DecodeError& error) {
            throw SourceError::malformed(error.description());
        } catch (const Json::exception&) {
            throw SourceError::malformed("undecodable");
        }
    }

    // Seconds to wait from a Retry-After header: absent when the header is
    // missing, blank or unreadable. Spaces and tabs around it are ignored. A
    // finite decimal number ([+-]digits[.digits]) is taken as it stands, 0 when
    // negative; otherwise an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT", English
    // names, GMT when no zone is given) gives the seconds from `now` to it, 0
    // when it is not in the future.
    static std::optional<double> retryAfter(std::optional<std::string_view> header, Instant now);

    // An HTTP date as above; absent when `text` is not one.
    static std::optional<Instant> parseHTTPDate(std::string_view text);

private:
    std::shared_ptr<HTTPTransport> m_transport;
    NowFunction m_now;
};

} // namespace corvane
