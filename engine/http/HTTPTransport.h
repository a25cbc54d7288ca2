#pragma once

#include "engine/async/Async.h"
#include "engine/http/HTTPRequest.h"
#include "engine/http/HTTPResponse.h"

#include <stdexcept>
#include <string>

namespace corvane {

// The one network seam: sends a request and returns the server's answer,
// whatever its status. Implementations are shared by several providers and run
// many requests at once; send() may be called from any thread.
//
// Failures are thrown:
//   - TransportError when no HTTP response arrived (connection, timeout, TLS,
//     a redirect to a scheme other than http or https, an invalid header), or
//     when its body grew past the request's maxBodySize (nothing of it is kept);
//   - CancellationError when the caller cancelled the request.
//
// Cancelling: send() honours asio's per-operation cancellation. Cancel the
// awaiting coroutine (co_spawn with asio::bind_cancellation_slot, or race the
// request with asio::experimental::awaitable_operators) and the transfer stops
// at once and send() throws CancellationError. A coroutine already cancelled
// before it awaits send() gets asio's operation_aborted error instead, which
// onStrand reports as CancellationError too (docs/threads.md).
class HTTPTransport {
public:
    virtual ~HTTPTransport() = default;

    virtual Task<HTTPResponse> send(HTTPRequest request) = 0;

protected:
    HTTPTransport() = default;
    HTTPTransport(const HTTPTransport&) = default;
    HTTPTransport& operator=(const HTTPTransport&) = default;
};

// A request that produced no HTTP response. The text is for people: it names
// the failure and at most the host, never a header value or a query string.
class TransportError : public std::runtime_error {
public:
    explicit TransportError(const std::string& description)
        : std::runtime_error(description) {}
};

} // namespace corvane
