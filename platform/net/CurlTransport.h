#pragma once

#include "engine/http/HTTPTransport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

// The production HTTPTransport, over libcurl. One worker thread per transport
// drives every transfer of that transport through a curl multi handle, so any
// number of requests run at once without a thread each and connections are
// reused. Built once per feed configuration and shared by its providers.
//
// Every request:
//   - goes to http or https only, and follows redirects only to http or https
//     (at most Options::maxRedirects), never from https to http; a request with
//     a body follows a redirect only within its origin (scheme, host and port),
//     so the body never reaches another server; an Authorization or Cookie
//     header is not sent on to another host, port or scheme after a redirect. A
//     redirect it does not follow fails the request with TransportError;
//   - carries "User-Agent: <Options::userAgent>" and "Accept: application/json"
//     unless the request sets them itself, and advertises every content coding
//     curl can decode; bodies arrive decoded;
//   - uses no cookie store, no credential store and no cache;
//   - fails with TransportError when it waits longer than Options::idleTimeout
//     for more data (or for a connection), or takes longer than
//     Options::resourceTimeout in all; a request's own timeout can shorten both;
//   - fails at once, with TransportError, when there is no network;
//   - fails with TransportError ("answer larger than N bytes (host)") as soon as
//     the decoded body grows past the request's maxBodySize or
//     Options::maxBodySize, whichever is lower, so a runaway or endless answer
//     (a gzip bomb among them) never occupies more memory than that.
// A header name or value with a line break or another control character is
// refused (TransportError) and nothing is sent. Failure texts name the failure
// and the host, never a header value, token or query string.
//
// Cancellation follows HTTPTransport: cancelling the awaiting coroutine stops
// the transfer at once and send() throws CancellationError. Destroying the
// transport stops its worker: transfers still running end with
// CancellationError, and the destructor returns once the worker is gone.
class CurlTransport : public HTTPTransport {
public:
    struct Options {
        std::string userAgent;
        double idleTimeout = 15;     // seconds without data, or waiting for a connection
        double resourceTimeout = 30; // seconds for a whole request, redirects included
        int64_t maxRedirects = 10;
        // The ceiling on any body, whatever a request asks: the largest answer
        // read (an exchange's instrument list, about 50 MB inflated) with room to spare.
        int64_t maxBodySize = int64_t{128} << 20;
    };

    explicit CurlTransport(std::string userAgent);
    explicit CurlTransport(Options options);
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    const Options& options() const { return m_options; }

    Task<HTTPResponse> send(HTTPRequest request) override;

    // Why a redirect from the URL `from` to `location` (absolute, or relative to
    // `from`) is not followed, as the failure text names it; none when it may be
    // followed. `carriesBody`: the request sends a body.
    static std::optional<std::string> redirectRefusal(const std::string& from, const std::string& location,
                                                      bool carriesBody);

    // The thread and curl multi handle behind the transport; defined in the .cpp.
    class Worker;

private:
    Options m_options;
    std::shared_ptr<Worker> m_worker;
};

} // namespace corvane
