/*
 * One thread accepts connections and starts a thread for each, which reads one request, records it
 * and picks its response in one locked step, holds the answer back as scripted, sends it and
 * closes. Waits poll the socket together with latches, which is how stop() and releaseStalled()
 * wake polling threads. m_mutex guards the script, the recorded requests and the counts,
 * m_threadsMutex the connection threads. Stopping joins the acceptor before the connections, so
 * that no thread is added late.
 */
#include "tests/support/LoopbackHTTPServer.h"

#include "engine/base/Numbers.h"
#include "tests/support/Gzip.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace corvane::testing {

namespace {

// Requests larger than this are refused; tests never send one.
constexpr size_t maxHeaderBytes = 64 * 1024;
constexpr int listenBacklog = 64;

std::string reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

bool sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return, where SIGPIPE
        // would by default end the test process. A send may take only part of the data, hence the
        // loop.
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

// A pipe whose read end becomes readable for good once the latch is opened, so
// any number of threads can poll it.
class LoopbackHTTPServer::Latch {
public:
    Latch() {
        if (::pipe2(m_fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
    }
    ~Latch() {
        open();
        ::close(m_fds[0]);
    }
    Latch(const Latch&) = delete;
    Latch& operator=(const Latch&) = delete;

    // Closing the write end hangs up the read end, which poll reports to every waiter; no byte is
    // involved that a reader could use up. The exchange allows one close only, as a second could
    // hit a reused descriptor number.
    void open() {
        if (!m_opened.exchange(true))
            ::close(m_fds[1]);
    }
    int fd() const { return m_fds[0]; }

private:
    int m_fds[2] = {-1, -1};
    std::atomic<bool> m_opened{false};
};

LoopbackHTTPServer::LoopbackHTTPServer(std::string address)
    : m_address(std::move(address))
    , m_stopping(std::make_unique<Latch>())
    , m_release(std::make_shared<Latch>()) {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        throw std::runtime_error("socket failed");
    const int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;
    // The destructor does not run when a constructor throws, so the socket is closed here.
    if (::inet_pton(AF_INET, m_address.c_str(), &addr.sin_addr) != 1 ||
        ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listenFd, listenBacklog) != 0) {
        ::close(m_listenFd);
        throw std::runtime_error("cannot listen on " + m_address);
    }
    // bind was given port 0, so the port the kernel chose has to be read back. It comes in network
    // byte order.
    socklen_t length = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &length);
    m_port = ntohs(addr.sin_port);
    // Started last, since the loop uses the members set above. Clients can connect once listen has
    // succeeded; the backlog holds them until the loop accepts.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

LoopbackHTTPServer::~LoopbackHTTPServer() {
    stop();
}

std::string LoopbackHTTPServer::baseURL() const {
    return "http://" + m_address + ":" + formatInteger(m_port);
}

Url LoopbackHTTPServer::url(std::string_view pathAndQuery) const {
    auto parsed = Url::parse(baseURL() + std::string(pathAndQuery));
    if (!parsed)
        throw std::invalid_argument("not a URL path: " + std::string(pathAndQuery));
    return *parsed;
}

void LoopbackHTTPServer::enqueue(Response response) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(response));
}

void LoopbackHTTPServer::route(std::string path, Response response) {
    std::lock_guard lock(m_mutex);
    // Replaces an earlier route for the same path. Lookup uses the target cut at its first '?', so
    // a path given with a query never matches.
    m_routes.insert_or_assign(std::move(path), std::move(response));
}

std::vector<LoopbackHTTPServer::Request> LoopbackHTTPServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

size_t LoopbackHTTPServer::requestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

bool LoopbackHTTPServer::waitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // The count is tested before sleeping, so earlier requests count too. A request is recorded
    // before its answer is sent, so true does not mean that it was answered.
    return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

size_t LoopbackHTTPServer::clientsGone() const {
    std::lock_guard lock(m_mutex);
    return m_clientsGone;
}

bool LoopbackHTTPServer::waitForClientsGone(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_clientsGone >= count; });
}

void LoopbackHTTPServer::releaseStalled() {
    auto fresh = std::make_shared<Latch>();
    std::shared_ptr<Latch> old;
    {
        std::lock_guard lock(m_mutex);
        old = std::exchange(m_release, fresh);
    }
    // Requests recorded before the swap hold the old latch and go on; later ones stall on the
    // fresh one. Their shared pointers keep the old descriptor open while they poll it.
    old->open();
}

void LoopbackHTTPServer::stop() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_stopped = true;
    }
    m_stopping->open();
    // Only the acceptor adds to m_connections, so after this join the list is final.
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_threadsMutex);
        connections.swap(m_connections);
    }
    for (auto& thread : connections)
        thread.join();
    ::close(m_listenFd);
}

void LoopbackHTTPServer::acceptLoop() {
    while (true) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopping->fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked first, so a stop wins over a client waiting to be accepted. The test is for any
        // event, because a closed pipe may be reported as POLLHUP without POLLIN.
        if (fds[1].revents != 0)
            return;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_threadsMutex);
        // Finished threads stay in the list until stop() joins them.
        m_connections.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

// Returns what ended the wait; without a timeout there is no time limit. When several events are
// ready at once, stopping wins over a latch, and a latch over the client.
LoopbackHTTPServer::Wake LoopbackHTTPServer::waitOn(int fd, const std::vector<int>& latches,
                                                    std::optional<std::chrono::milliseconds> timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout.value_or(std::chrono::milliseconds(0));
    while (true) {
        std::vector<pollfd> fds{{fd, POLLIN, 0}, {m_stopping->fd(), POLLIN, 0}};
        for (int latch : latches)
            fds.push_back({latch, POLLIN, 0});
        int wait = -1;
        if (timeout) {
            // Each round waits for what is left, so stray client bytes or a signal do not restart
            // the time: with a delay of 100 ms and a byte after 40 ms, the next poll gets at most
            // 60. A rest below 1 ms is cut to 0 and ends the wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return Wake::timeout;
            wait = static_cast<int>(left.count());
        }
        const int ready = ::poll(fds.data(), fds.size(), wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Wake::stopping;
        if (ready == 0)
            return Wake::timeout;
        if (fds[1].revents != 0)
            return Wake::stopping;
        for (size_t i = 2; i < fds.size(); ++i)
            if (fds[i].revents != 0)
                return Wake::latch;
        if (fds[0].revents != 0) {
            char buffer[4096];
            // Reading tells a hang-up (0 bytes or an error) from extra data, which is dropped so
            // that poll does not report it again. MSG_DONTWAIT keeps a false readiness from
            // blocking.
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                return Wake::clientGone;
            // Anything more the client sends is not part of this exchange.
        }
    }
}

void LoopbackHTTPServer::noteClientGone() {
    std::lock_guard lock(m_mutex);
    ++m_clientsGone;
    m_changed.notify_all();
}

bool LoopbackHTTPServer::readRequest(int fd, Request& request) {
    std::string buffer;
    size_t headerEnd = std::string::npos;
    char chunk[4096];
    // The end mark can be split between two reads, so the whole buffer is searched each time. What
    // was read beyond it is the start of the body.
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > maxHeaderBytes)
            return false;
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_stopping->fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return false;
        if (fds[1].revents != 0)
            return false;
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        buffer.append(chunk, static_cast<size_t>(got));
    }

    std::string_view head(buffer.data(), headerEnd);
    const size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    const size_t firstSpace = requestLine.find(' ');
    // For "GET /a?b=c HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // index 4. With no first space, npos + 1 wraps to 0 and the check below rejects the line.
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos)
        return false;
    request.method = std::string(requestLine.substr(0, firstSpace));
    request.target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
    size_t pos = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string_view::npos)
            end = head.size();
        const std::string_view line = head.substr(pos, end - pos);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            request.headers.add(std::string(line.substr(0, colon)),
                                std::string(trimmed(line.substr(colon + 1))));
        pos = end + 2;
    }

    request.body = buffer.substr(headerEnd + 4);
    // Without Content-Length the body ends up empty: the final resize drops what came with the
    // headers.
    size_t length = 0;
    if (auto declared = request.headers.value("Content-Length")) {
        const auto parsed = parseInteger(*declared);
        if (!parsed || *parsed < 0)
            return false;
        length = static_cast<size_t>(*parsed);
    }
    // A client that sent Expect may hold back its body until this interim reply comes.
    if (auto expect = request.headers.value("Expect");
        expect && HTTPHeaders::sameName(*expect, "100-continue"))
        sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    while (request.body.size() < length) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        request.body.append(chunk, static_cast<size_t>(got));
    }
    request.body.resize(length);
    return true;
}

LoopbackHTTPServer::Response LoopbackHTTPServer::responseFor(const Request& request,
                                                             std::shared_ptr<Latch>& release) {
    std::lock_guard lock(m_mutex);
    // Taken under the same lock that records the request, so a test that sees the request and then
    // calls releaseStalled() does free this response.
    release = m_release;
    m_requests.push_back(request);
    m_changed.notify_all();
    if (auto it = m_routes.find(request.path()); it != m_routes.end())
        return it->second;
    if (!m_queue.empty()) {
        Response response = std::move(m_queue.front());
        m_queue.pop_front();
        return response;
    }
    return Response::withStatus(404, "no scripted response");
}

void LoopbackHTTPServer::serve(int fd) {
    Request request;
    if (!readRequest(fd, request))
        return;
    std::shared_ptr<Latch> release;
    const Response response = responseFor(request, release);

    // True means carry on with the answer; false means that the client left or the server is
    // stopping, and the rest is not sent.
    const auto holdUntil = [&](std::vector<int> latches, std::optional<std::chrono::milliseconds> timeout) {
        const Wake wake = waitOn(fd, latches, timeout);
        if (wake == Wake::clientGone)
            noteClientGone();
        return wake == Wake::timeout || wake == Wake::latch;
    };

    // No latch is passed, so releaseStalled() does not shorten a delay. A latch opened meanwhile
    // stays open, and a stall that follows ends at once.
    if (response.delay.count() > 0 && !holdUntil({}, response.delay))
        return;
    if (response.stall == Stall::beforeHeaders && !holdUntil({release->fd()}, std::nullopt))
        return;

    // Compressed before the head is built, since Content-Length must count the bytes sent.
    const std::string body = response.gzip ? gzipCompress(response.body) : response.body;
    std::string head =
        "HTTP/1.1 " + formatInteger(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    for (const auto& field : response.headers.fields())
        head += field.name + ": " + field.value + "\r\n";
    if (response.gzip)
        head += "Content-Encoding: gzip\r\n";
    head += "Content-Length: " + formatInteger(static_cast<int64_t>(body.size())) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!sendAll(fd, head))
        return;

    if (response.stall == Stall::afterHeaders && !holdUntil({release->fd()}, std::nullopt))
        return;
    // A HEAD reply carries the same headers, Content-Length included, but no body.
    if (request.method != "HEAD")
        sendAll(fd, body);
    ::shutdown(fd, SHUT_WR);
}

} // namespace corvane::testing
