/*
 * send() records its request and picks a reply in take() under the mutex, then, with the mutex
 * released, waits at the reply's gate and finally throws or answers. Queued replies are used up in
 * order, while standing ones stay. The test scripts and inspects under the same mutex, and each
 * arriving request wakes waitForRequests().
 */
#include "tests/support/ScriptedTransport.h"

#include <gtest/gtest.h>

namespace corvane::testing {

void ScriptedTransport::enqueue(Reply reply) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(reply));
}

void ScriptedTransport::enqueue(std::string urlFragment, Reply reply) {
    std::lock_guard lock(m_mutex);
    // Each fragment has one route, so its replies queue up behind each other. Routes keep the
    // order in which their fragments first appeared, and take() searches them in that order.
    for (auto& route : m_routes) {
        if (route.fragment == urlFragment) {
            route.replies.push_back(std::move(reply));
            return;
        }
    }
    m_routes.push_back({std::move(urlFragment), {}});
    m_routes.back().replies.push_back(std::move(reply));
}

void ScriptedTransport::always(std::string urlFragment, Reply reply) {
    std::lock_guard lock(m_mutex);
    // Replacing in place keeps the fragment's position, which matters when a URL contains several
    // standing fragments: the first one wins.
    for (auto& [fragment, standing] : m_standing) {
        if (fragment == urlFragment) {
            standing = std::move(reply);
            return;
        }
    }
    m_standing.emplace_back(std::move(urlFragment), std::move(reply));
}

std::vector<HTTPRequest> ScriptedTransport::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

HTTPRequest ScriptedTransport::request(size_t index) const {
    std::lock_guard lock(m_mutex);
    if (index >= m_requests.size()) {
        // ADD_FAILURE() does not stop the test, so a placeholder request has to be returned.
        ADD_FAILURE() << "no request number " << index << "; " << m_requests.size() << " arrived";
        return HTTPRequest(*Url::parse("about:none"));
    }
    return m_requests[index];
}

size_t ScriptedTransport::requestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

bool ScriptedTransport::waitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

size_t ScriptedTransport::unusedReplies() const {
    std::lock_guard lock(m_mutex);
    size_t count = m_queue.size();
    for (const auto& route : m_routes)
        count += route.replies.size();
    return count;
}

std::optional<ScriptedTransport::Reply> ScriptedTransport::take(const HTTPRequest& request) {
    std::lock_guard lock(m_mutex);
    // Recorded before a reply is sought, so requests that find none and those held at a gate count
    // as arrived too.
    m_requests.push_back(request);
    m_arrived.notify_all();
    const std::string& url = request.url.string();
    for (auto& route : m_routes) {
        // An exhausted route is passed over. With one reply each under "/ltp" and then "/ltp/2",
        // two requests for "/ltp/2" take the first route's reply, then the second's.
        if (!route.replies.empty() && url.find(route.fragment) != std::string::npos) {
            Reply reply = std::move(route.replies.front());
            route.replies.pop_front();
            return reply;
        }
    }
    if (!m_queue.empty()) {
        Reply reply = std::move(m_queue.front());
        m_queue.pop_front();
        return reply;
    }
    // The reply is copied out, not moved, so it can answer again.
    for (const auto& [fragment, reply] : m_standing)
        if (url.find(fragment) != std::string::npos)
            return reply;
    return std::nullopt;
}

Task<HTTPResponse> ScriptedTransport::send(HTTPRequest request) {
    auto reply = take(request);
    if (!reply)
        throw TransportError("no scripted reply for " + request.method + " " + request.url.string());
    if (reply->gate) {
        Task<void> opened = reply->gate->wait(); // named: docs/threads.md
        co_await std::move(opened);
    }
    // Comes after the gate, so a held failure is also thrown only once the gate opens.
    if (reply->error)
        std::rethrow_exception(reply->error);
    co_return HTTPResponse{reply->status, std::move(reply->headers), std::move(reply->body)};
}

} // namespace corvane::testing
