#pragma once

#include "engine/http/HTTPTransport.h"
#include "tests/support/ReplyGate.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvane::testing {

// An HTTPTransport that answers from a script and records every request.
//
//   auto transport = std::make_shared<ScriptedTransport>();
//   transport->enqueue(Reply::ok(readTestData("realdata/jolpica/next.json")));
//   transport->enqueue("/ltp", Reply::withStatus(429).withHeader("Retry-After", "30"));
//   transport->enqueue(Reply::failure(TransportError("offline")));
//   ... run the provider ...
//   EXPECT_EQ(transport->request(0).url.string(), "https://...");
//
// A request takes the first queued reply of the first route whose URL fragment
// it contains, else the next reply of the general queue, else a standing reply
// set with always(), else it fails with TransportError("no scripted reply for
// GET <url>"). A reply held by a ReplyGate is delivered when the gate opens; a
// cancelled caller stops waiting with CancellationError. Thread-safe.
class ScriptedTransport : public HTTPTransport {
public:
    struct Reply {
        int64_t status = 200;
        HTTPHeaders headers;
        std::string body;
        std::exception_ptr error;        // thrown instead of answering
        std::shared_ptr<ReplyGate> gate; // holds the reply back until it opens

        static Reply ok(std::string body) { return withStatus(200, std::move(body)); }
        static Reply withStatus(int64_t status, std::string body = {}) {
            Reply reply;
            reply.status = status;
            reply.body = std::move(body);
            return reply;
        }
        template <class Error>
        static Reply failure(Error error) {
            Reply reply;
            reply.error = std::make_exception_ptr(std::move(error));
            return reply;
        }
        static Reply failure(std::exception_ptr error) {
            Reply reply;
            reply.error = std::move(error);
            return reply;
        }

        Reply withHeader(std::string name, std::string value) && {
            headers.set(std::move(name), std::move(value));
            return std::move(*this);
        }
        Reply heldBy(std::shared_ptr<ReplyGate> by) && {
            gate = std::move(by);
            return std::move(*this);
        }
    };

    // The next reply for any request.
    void enqueue(Reply reply);
    // The next reply for a request whose URL contains `urlFragment`.
    void enqueue(std::string urlFragment, Reply reply);
    // The reply for every request whose URL contains `urlFragment` once nothing
    // queued matches it; replaces the standing reply of that fragment, so a test
    // can change what a path answers as its story goes on.
    void always(std::string urlFragment, Reply reply);

    std::vector<HTTPRequest> requests() const;
    // The request numbered `index` in arrival order; fails the test when there is none.
    HTTPRequest request(size_t index) const;
    size_t requestCount() const;
    // Waits (up to `timeout`) until at least `count` requests have arrived.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Queued replies no request has taken yet (standing replies not counted).
    size_t unusedReplies() const;

    Task<HTTPResponse> send(HTTPRequest request) override;

private:
    struct Route {
        std::string fragment;
        std::deque<Reply> replies;
    };

    std::optional<Reply> take(const HTTPRequest& request);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<Route> m_routes;
    std::deque<Reply> m_queue;
    std::vector<std::pair<std::string, Reply>> m_standing;
    std::vector<HTTPRequest> m_requests;
};

} // namespace corvane::testing
