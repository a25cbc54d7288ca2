#pragma once

#include "engine/base/Url.h"
#include "engine/http/HTTPHeaders.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace corvane::testing {

// A small HTTP/1.1 server on a loopback address, for tests of the real network
// code. It listens on a port the kernel picks, serves each connection on a
// thread of its own, answers one request per connection ("Connection: close")
// from a script, and records what it was asked.
//
//   LoopbackHTTPServer server;
//   server.route("/next.json", Response::ok(body).gzipped());
//   server.enqueue(Response::withStatus(503));
//   server.enqueue(Response::ok("{}").stalled(Stall::afterHeaders));
//   ... fetch server.url("/next.json") ...
//
// A request for a routed path (the target without its query) gets that route's
// response, every time; any other takes the next queued response, or 404 when
// none is left. Stalled responses wait until releaseStalled(), the client
// hanging up, or the server stopping. Destroying the server stops it: every
// connection is closed and every thread joined. Thread-safe.
class LoopbackHTTPServer {
public:
    struct Request {
        std::string method;
        std::string target; // path and query as sent
        HTTPHeaders headers;
        std::string body;

        std::string path() const { return target.substr(0, target.find('?')); }
        std::optional<std::string> header(std::string_view name) const { return headers.value(name); }
    };

    enum class Stall {
        none,
        beforeHeaders, // send nothing
        afterHeaders,  // send the status line and headers, then nothing
    };

    struct Response {
        int status = 200;
        HTTPHeaders headers;
        std::string body;
        bool gzip = false;                  // send the body gzip-encoded, with Content-Encoding
        std::chrono::milliseconds delay{0}; // wait this long before answering
        Stall stall = Stall::none;

        static Response ok(std::string body) { return withStatus(200, std::move(body)); }
        static Response withStatus(int status, std::string body = {}) {
            Response response;
            response.status = status;
            response.body = std::move(body);
            return response;
        }
        static Response redirect(int status, std::string location) {
            return Response::withStatus(status).withHeader("Location", std::move(location));
        }

        Response withHeader(std::string name, std::string value) && {
            headers.set(std::move(name), std::move(value));
            return std::move(*this);
        }
        Response gzipped() && {
            gzip = true;
            return std::move(*this);
        }
        Response delayed(std::chrono::milliseconds by) && {
            delay = by;
            return std::move(*this);
        }
        Response stalled(Stall where) && {
            stall = where;
            return std::move(*this);
        }
    };

    // Listens on `address` (any 127.x.y.z address works on Linux); throws
    // std::runtime_error when it cannot.
    explicit LoopbackHTTPServer(std::string address = "127.0.0.1");
    ~LoopbackHTTPServer();
    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

    const std::string& address() const { return m_address; }
    uint16_t port() const { return m_port; }
    // "http://127.0.0.1:PORT"
    std::string baseURL() const;
    // The base URL followed by `pathAndQuery` ("/a?b=c").
    Url url(std::string_view pathAndQuery) const;

    void enqueue(Response response);
    void route(std::string path, Response response);

    std::vector<Request> requests() const;
    size_t requestCount() const;
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Connections whose client hung up while the server was still holding back
    // (delaying or stalling) its answer.
    size_t clientsGone() const;
    bool waitForClientsGone(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Lets every response stalled so far go on.
    void releaseStalled();
    // Closes every connection and joins every thread; the destructor calls it.
    void stop();

private:
    class Latch;
    enum class Wake { timeout, latch, clientGone, stopping };

    void acceptLoop();
    void serve(int fd);
    bool readRequest(int fd, Request& request);
    // Records the request; `release` gets the latch that frees stalls from now on.
    Response responseFor(const Request& request, std::shared_ptr<Latch>& release);
    Wake waitOn(int fd, const std::vector<int>& latches, std::optional<std::chrono::milliseconds> timeout);
    void noteClientGone();

    std::string m_address;
    uint16_t m_port = 0;
    int m_listenFd = -1;
    std::unique_ptr<Latch> m_stopping;
    std::shared_ptr<Latch> m_release;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::map<std::string, Response> m_routes;
    std::deque<Response> m_queue;
    std::vector<Request> m_requests;
    size_t m_clientsGone = 0;
    bool m_stopped = false;

    std::mutex m_threadsMutex;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

} // namespace corvane::testing
