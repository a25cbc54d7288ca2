/*
 * Runs HTTP requests on one background thread that drives a curl multi handle. send() wraps a
 * request in a Transfer and queues it under a mutex; the worker loop empties the queue, configures
 * a curl handle for each transfer, lets curl move data and completes the waiter with a response or
 * an error. The curl callbacks record their findings in the Transfer on that thread, and finish()
 * turns them into the outcome. Other threads reach the worker through locked queues, a stop flag,
 * per-transfer cancel flags and curl's wakeup call, so the map of running transfers needs no lock.
 */
#include "platform/net/CurlTransport.h"

#include "engine/async/Waiter.h"
#include "engine/base/Numbers.h"
#include "engine/base/TrimBlanks.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {

namespace {

// How long the worker sleeps at most when curl has nothing to wake it for; new
// work and cancellations wake it at once.
constexpr int idleWaitMilliseconds = 60 * 1000;
// Below this many bytes a second for idleTimeout, a transfer counts as stalled.
constexpr long stalledBytesPerSecond = 1;
constexpr const char* allowedProtocols = "http,https";

void initialiseCurlOnce() {
    // curl_global_init is not thread-safe; a function-local static is.
    static const bool initialised = [] {
        return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }();
    (void)initialised;
}

// Spelled out in ASCII ranges so that the answer does not depend on the locale; a space, a colon,
// a line break or a byte above 0x7F is refused.
bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isValidHeaderName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), isTokenChar);
}

// A value must not end the header line early or smuggle another one in.
bool isValidHeaderValue(std::string_view value) {
    // The cast matters where char is signed: the byte 0xC3 of a UTF-8 letter would be negative
    // there, compare below 0x20 and be refused.
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7F;
    });
}

// The lower of the transport's ceiling and the request's own limit, when it sets one.
size_t effectiveMaxBodySize(int64_t transportLimit, int64_t requestLimit) {
    // With a transport limit of 1000, a request limit of 200 gives 200, one of 5000 gives 1000,
    // and zero or less gives 1000. A negative transport limit ends up as 0 instead of wrapping to
    // a huge size_t.
    const int64_t limit = requestLimit > 0 ? std::min(transportLimit, requestLimit) : transportLimit;
    return static_cast<size_t>(std::max<int64_t>(limit, 0));
}

// Rounds up and stays between 1 ms and one day. The lower bound matters because curl reads a
// timeout of 0 as "use the default" and not as "at once": 0.0004 s becomes 1 ms. A day is
// 86,400,000 ms, which fits a 32-bit long.
long milliseconds(double seconds) {
    constexpr double longest = 24.0 * 3600 * 1000;
    const double ms = std::ceil(seconds * 1000);
    return static_cast<long>(std::clamp(ms, 1.0, longest));
}

// The shorter of the transport's limit and the request's own, when it has a usable one.
double effectiveTimeout(double transportLimit, double requestTimeout) {
    if (std::isfinite(requestTimeout) && requestTimeout > 0)
        return std::min(transportLimit, requestTimeout);
    return transportLimit;
}

// Names the host of the URL first requested, even when the failure came after a redirect.
std::string failureText(CURLcode code, const Url& url) {
    std::string text = curl_easy_strerror(code);
    const std::string host = url.host();
    if (!host.empty())
        text += " (" + host + ")";
    return text;
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlPtr = std::unique_ptr<CURLU, UrlDeleter>;

// curl allocates the text it returns, so it is copied and released here and callers never own curl
// memory. A part that is absent or cannot be read gives none.
std::optional<std::string> urlPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text)
        return std::nullopt;
    std::string copy(text);
    curl_free(text);
    return copy;
}

// Scheme, host and port (the scheme's default when none is written); host names
// compared without case.
struct Origin {
    std::string scheme;
    std::string host;
    std::string port;

    // Asking for the default port makes an https URL without a port equal to one that writes 443.
    // A URL lacking any of the three parts, such as one whose scheme has no known port, has no
    // origin.
    static std::optional<Origin> of(CURLU* url) {
        auto scheme = urlPart(url, CURLUPART_SCHEME);
        auto host = urlPart(url, CURLUPART_HOST);
        auto port = urlPart(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
        if (!scheme || !host || !port)
            return std::nullopt;
        std::transform(host->begin(), host->end(), host->begin(), [](unsigned char c) {
            return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        });
        return Origin{std::move(*scheme), std::move(*host), std::move(*port)};
    }

    bool operator==(const Origin&) const = default;
};

// One request from queue to completion. curl holds raw pointers to this object and to its URL,
// body and header list, so it lives behind a unique_ptr at a fixed address and can be neither
// copied nor moved.
struct Transfer {
    // The URL text is built from the member, because the parameter of the same name has been moved
    // from by then. This relies on `request` being declared before `url`.
    Transfer(uint64_t id, HTTPRequest request, std::shared_ptr<std::atomic<bool>> cancelled,
             Waiter<HTTPResponse> completion)
        : id(id)
        , request(std::move(request))
        , url(this->request.url.string())
        , cancelled(std::move(cancelled))
        , completion(std::move(completion)) {}
    // The easy handle must already be off the multi handle when this runs; collectFinished() and
    // abandon() see to that.
    ~Transfer() {
        if (headerList)
            curl_slist_free_all(headerList);
        if (easy)
            curl_easy_cleanup(easy);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    uint64_t id;
    HTTPRequest request;
    std::string url;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HTTPResponse response;
    size_t maxBodySize = 0;
    bool tooLarge = false; // the body outgrew maxBodySize and the transfer was stopped
    long status = 0;       // of the response whose header arrives
    std::vector<HTTPHeaders::Field> headerFields;
    std::optional<std::string> refusedRedirect;   // why the transfer was stopped at a redirect
    // Shared with the cancel closure made in send(), which may run on another thread and may
    // outlive this transfer.
    std::shared_ptr<std::atomic<bool>> cancelled; // set by the caller's cancellation
    Waiter<HTTPResponse> completion;

    void fail(std::exception_ptr error) { completion.fail(std::move(error)); }
    void cancel() { completion.cancel(); }
};

std::string tooLargeText(const Transfer& transfer) {
    std::string text =
        "answer larger than " + formatInteger(static_cast<int64_t>(transfer.maxBodySize)) + " bytes";
    const std::string host = transfer.request.url.host();
    if (!host.empty())
        text += " (" + host + ")";
    return text;
}

// Collects the body in memory on the worker thread, giving up as soon as a chunk would pass the
// limit.
size_t onBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t length = size * count;
    // Written as a subtraction so that it cannot overflow: the stored body never exceeds the
    // limit, so the remainder is never negative. With a limit of 100 and 90 bytes held, a chunk of
    // 10 is taken and one of 11 stops the transfer.
    if (length > transfer->maxBodySize - transfer->response.body.size()) {
        // Returning less than was handed over makes curl stop the transfer.
        transfer->tooLarge = true;
        transfer->response.body = std::string();
        return 0;
    }
    transfer->response.body.append(data, length);
    return length;
}

// Called by curl with one header line at a time, across every response of a redirect chain.
// Returning anything but the full length, as for a refused redirect, ends the transfer with an
// error that finish() then explains.
size_t onHeader(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    // Each line comes with its CR LF.
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    auto& fields = transfer->headerFields;
    if (line.starts_with("HTTP/")) {
        // A new response begins (after a redirect or an interim 1xx): keep only the last one's fields.
        fields.clear();
        // Reset first, so a status line that cannot be parsed does not inherit the previous
        // response's status.
        transfer->status = 0;
        // For "HTTP/1.1 301 Moved" the first space is at index 8, and the three characters after
        // it give 301.
        if (const size_t space = line.find(' '); space != std::string_view::npos)
            transfer->status = parseInteger(trimmedBlanks(line.substr(space + 1, 3))).value_or(0);
    } else if (line.empty()) {
        // The end of a response's header: curl follows a redirect once its body is
        // read, so a redirect not to be followed is stopped here.
        if (transfer->status >= 300 && transfer->status < 400) {
            const auto location =
                std::find_if(fields.begin(), fields.end(), [](const HTTPHeaders::Field& field) {
                    return HTTPHeaders::sameName(field.name, "Location");
                });
            char* current = nullptr;
            // The effective URL is that of the current hop. Comparing with the URL first requested
            // would misjudge the second redirect of a chain and resolve a relative location
            // against the wrong base.
            curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &current);
            if (location != fields.end() && current) {
                // The body test looks at the request as submitted, so it still holds if curl has
                // turned a POST into a GET on an earlier hop.
                transfer->refusedRedirect = CurlTransport::redirectRefusal(
                    current, location->value, transfer->request.body.has_value());
                if (transfer->refusedRedirect)
                    return 0;
            }
        }
    } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        // An obsolete folded line continues the previous field.
        if (!fields.empty())
            fields.back().value += " " + std::string(trimmedBlanks(line));
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
        // Splits at the first colon only, so "Location: /a:b" keeps "/a:b" as its value.
        fields.push_back({std::string(trimmedBlanks(line.substr(0, colon))),
                          std::string(trimmedBlanks(line.substr(colon + 1)))});
    }
    // Reports the length as received, including the line ending stripped above; the shorter length
    // would look like a failure to curl.
    return size * count;
}

int onProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Aborts a transfer that is busy moving data when its caller cancels; the
    // worker also takes it off the multi handle as soon as it sees the cancel.
    return static_cast<Transfer*>(context)->cancelled->load() ? 1 : 0;
}

} // namespace

// Owns the thread and the multi handle. Once the thread runs, other threads may touch the multi
// handle only through curl_multi_wakeup, which curl allows from any thread; everything else on it
// happens in run(), until the destructor has joined the thread.
class CurlTransport::Worker {
public:
    explicit Worker(Options options)
        : m_options(std::move(options)) {
        initialiseCurlOnce();
        m_multi = curl_multi_init();
        m_thread = std::thread([this] { run(); });
    }

    ~Worker() {
        stop();
        curl_multi_cleanup(m_multi);
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Atomic because send() may be called from several threads; ids start at 1 and are not reused.
    uint64_t nextID() { return ++m_lastID; }

    // Any thread. After stop() the transfer ends at once with CancellationError.
    void submit(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_stopping) {
                m_incoming.push_back(std::move(transfer));
                transfer = nullptr;
            }
        }
        // A transfer still held here was turned away by the stop flag. It is completed outside the
        // lock, so code run by the completion can call back into the worker without deadlocking on
        // m_mutex.
        if (transfer)
            transfer->cancel();
        else
            curl_multi_wakeup(m_multi);
    }

    // Any thread; an id that is not running (finished, or never started) is ignored.
    void cancel(uint64_t id) {
        {
            std::lock_guard lock(m_mutex);
            m_cancels.push_back(id);
        }
        curl_multi_wakeup(m_multi);
    }

    // Can be called again once it has returned: the transport's destructor calls it and ~Worker
    // does too, when the thread is no longer joinable.
    void stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        curl_multi_wakeup(m_multi);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    // Each round takes the queued work, starts and cancels transfers, lets curl make progress,
    // delivers results and then sleeps.
    void run() {
        while (true) {
            std::vector<std::unique_ptr<Transfer>> incoming;
            std::vector<uint64_t> cancels;
            bool stopping = false;
            {
                // The lock covers only the swaps, so callers never wait for network work. The stop
                // flag is read under the same lock that submit() checks it under, so a round that
                // sees it set also holds the last transfers accepted.
                std::lock_guard lock(m_mutex);
                incoming.swap(m_incoming);
                cancels.swap(m_cancels);
                stopping = m_stopping;
            }
            // New transfers start before cancellations are handled: a request submitted and
            // cancelled between two rounds must already be in m_active, or abandon() would ignore
            // its id.
            for (auto& transfer : incoming)
                begin(std::move(transfer));
            for (uint64_t id : cancels)
                abandon(id);
            // Transfers accepted just before the stop have been started above, so they are in the
            // map too and end with a cancellation instead of being dropped.
            if (stopping) {
                while (!m_active.empty())
                    abandon(m_active.begin()->first);
                return;
            }
            int running = 0;
            curl_multi_perform(m_multi, &running);
            // Results are delivered before the sleep; otherwise a finished transfer could wait for
            // up to a minute with nothing else to wake the worker.
            collectFinished();
            // A wakeup sent while the thread is not yet polling makes the next poll return at
            // once, so work queued after the swap above is not left waiting.
            curl_multi_poll(m_multi, nullptr, 0, idleWaitMilliseconds, nullptr);
        }
    }

    // A transfer enters m_active only once curl has accepted it. On either failure the waiter gets
    // a TransportError and the transfer is destroyed on return.
    void begin(std::unique_ptr<Transfer> transfer) {
        if (auto problem = configure(*transfer)) {
            transfer->fail(std::make_exception_ptr(TransportError(*problem)));
            return;
        }
        if (curl_multi_add_handle(m_multi, transfer->easy) != CURLM_OK) {
            transfer->fail(std::make_exception_ptr(TransportError("cannot start the request")));
            return;
        }
        const uint64_t id = transfer->id;
        m_active.emplace(id, std::move(transfer));
    }

    // Sets up the easy handle; a text saying why not when the request cannot be sent.
    std::optional<std::string> configure(Transfer& t) {
        const HTTPRequest& request = t.request;
        // The method goes into the request line as it stands, so it has to be a plain token: "GET"
        // passes, while "GET /x" fails on the space.
        if (!isValidHeaderName(request.method))
            return "invalid request method";
        for (const auto& field : request.headers.fields())
            if (!isValidHeaderName(field.name) || !isValidHeaderValue(field.value))
                return "invalid header field";
        t.easy = curl_easy_init();
        if (!t.easy)
            return "cannot create a request";
        CURL* easy = t.easy;

        curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
        // Lets collectFinished() find the Transfer again from the bare easy handle in curl's
        // message.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
        // Keeps curl from using signals for timeouts, which do not mix with a program of several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, allowedProtocols);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, allowedProtocols);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        // curl takes -1 as no limit on redirects, so a negative option is raised to 0, which
        // follows none.
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS,
                         static_cast<long>(std::max<int64_t>(m_options.maxRedirects, 0)));
        curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, m_options.userAgent.c_str());

        // A request's timeout shortens both limits: with 15 s idle and 30 s total, a request
        // timeout of 20 gives 15 and 20, and one of 5 gives 5 and 5.
        const double idle = effectiveTimeout(m_options.idleTimeout, request.timeout);
        const double total = effectiveTimeout(m_options.resourceTimeout, request.timeout);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(total));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(idle));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, stalledBytesPerSecond);
        // curl counts a stall in whole seconds; round up so it never gives up early.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, (milliseconds(idle) + 999) / 1000));

        t.maxBodySize = effectiveMaxBodySize(m_options.maxBodySize, request.maxBodySize);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
        // curl leaves the progress callback uncalled by default; without this line onProgress
        // would never see a cancellation.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

        // The order of the cases matters: HEAD comes first because curl must be told not to expect
        // a body in the answer, and a GET that carries a body must fall through to the branch that
        // sends one.
        if (request.method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (request.method == "GET" && !request.body) {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (request.body || request.method == "POST") {
            static const char noBody[] = "";
            // The explicit size lets a body contain zero bytes, since curl would otherwise measure
            // it as a C string. curl does not copy the data, so request.body must stay unchanged
            // until the transfer ends.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body ? request.body->size() : 0));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body ? request.body->data() : noBody);
            // POSTFIELDS makes the request a POST; for a method such as PUT with a body, only the
            // word in the request line is replaced.
            if (request.method != "POST")
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        } else {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }

        HTTPHeaders headers = request.headers;
        if (!headers.contains("Accept"))
            headers.set("Accept", "application/json");
        // curl would otherwise hold large bodies back for an interim answer first.
        if (!headers.contains("Expect"))
            headers.set("Expect", "");
        for (const auto& field : headers.fields()) {
            // "Name;" is curl's way to send a field with an empty value; "Expect:" removes one.
            const std::string line = field.value.empty() && !HTTPHeaders::sameName(field.name, "Expect")
                                         ? field.name + ";"
                                         : field.name + ": " + field.value;
            // On failure the append returns null and leaves the old list intact, so headerList is
            // replaced only on success and the destructor can still free what was built.
            curl_slist* extended = curl_slist_append(t.headerList, line.c_str());
            if (!extended)
                return "cannot create a request";
            t.headerList = extended;
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);
        return std::nullopt;
    }

    void collectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
            // The result is copied now because the message is no longer valid once its handle is
            // removed from the multi handle.
            const CURLcode code = message->data.result;
            auto it = raw ? m_active.find(raw->id) : m_active.end();
            if (it == m_active.end())
                continue;
            // Taking the transfer out of the map before completing it means a late cancel for this
            // id finds nothing and the waiter is completed once.
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            m_active.erase(it);
            curl_multi_remove_handle(m_multi, transfer->easy);
            finish(*transfer, code);
        }
    }

    // The tests run from specific to general. A refused redirect and an oversized body both stop
    // curl from a callback, which it reports as a write error, so they must be recognised before
    // the general code test to give their own text.
    void finish(Transfer& transfer, CURLcode code) {
        // onProgress is the callback that leads to this code, and it aborts only after a
        // cancellation.
        if (code == CURLE_ABORTED_BY_CALLBACK) {
            transfer.cancel();
            return;
        }
        if (transfer.refusedRedirect) {
            transfer.fail(std::make_exception_ptr(TransportError(*transfer.refusedRedirect)));
            return;
        }
        if (transfer.tooLarge) {
            transfer.fail(std::make_exception_ptr(TransportError(tooLargeText(transfer))));
            return;
        }
        if (code != CURLE_OK) {
            transfer.fail(std::make_exception_ptr(TransportError(failureText(code, transfer.request.url))));
            return;
        }
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status <= 0) {
            transfer.fail(std::make_exception_ptr(TransportError("not an HTTP response")));
            return;
        }
        transfer.response.status = status;
        for (auto& field : transfer.headerFields)
            transfer.response.headers.add(std::move(field.name), std::move(field.value));
        transfer.completion.resume(std::move(transfer.response));
    }

    // Ends a running transfer with a cancellation. An unknown id is normal here, because a cancel
    // may arrive after its transfer has finished.
    void abandon(uint64_t id) {
        auto it = m_active.find(id);
        if (it == m_active.end())
            return;
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        m_active.erase(it);
        curl_multi_remove_handle(m_multi, transfer->easy);
        transfer->cancel();
    }

    Options m_options;
    CURLM* m_multi = nullptr;
    std::thread m_thread;
    std::atomic<uint64_t> m_lastID{0};

    // Guards the two queues and the stop flag below.
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Transfer>> m_incoming;
    std::vector<uint64_t> m_cancels;
    bool m_stopping = false;

    // Touched by the worker thread only.
    std::map<uint64_t, std::unique_ptr<Transfer>> m_active;
};

// Decides from the two URLs alone. A step from https to http is refused with or without a body; a
// request with a body must also stay within its origin, so a move from http to https on the same
// host is refused for it.
std::optional<std::string> CurlTransport::redirectRefusal(const std::string& from,
                                                          const std::string& location, bool carriesBody) {
    const UrlPtr url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, from.c_str(), 0) != CURLUE_OK)
        return "redirect refused";
    const auto origin = Origin::of(url.get());
    const std::string host = origin ? " (" + origin->host + ")" : std::string();
    // Resolves `location` against `from`.
    if (curl_url_set(url.get(), CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        if (carriesBody)
            return "redirect to another origin refused" + host;
        return std::nullopt; // curl refuses what it cannot follow
    }
    const auto target = Origin::of(url.get());
    if (origin && target && origin->scheme == "https" && target->scheme == "http")
        return "redirect from https to http refused" + host;
    // An origin that cannot be determined counts as different, so the body is not sent on in
    // doubt.
    if (carriesBody && (!origin || !target || *origin != *target))
        return "redirect to another origin refused" + host;
    return std::nullopt;
}

CurlTransport::CurlTransport(std::string userAgent)
    : CurlTransport(Options{std::move(userAgent)}) {}

// The worker gets its own copy of the options, made from m_options, which is declared first and
// therefore already filled.
CurlTransport::CurlTransport(Options options)
    : m_options(std::move(options))
    , m_worker(std::make_shared<Worker>(m_options)) {}

// Stops the worker explicitly because closures made by send() may still share ownership of it;
// dropping m_worker alone might leave the thread running.
CurlTransport::~CurlTransport() {
    m_worker->stop();
}

// Builds two closures around one id and one cancel flag: the first submits the request with its
// waiter, the second cancels it. Neither captures the transport itself, so they stay valid after
// it is gone, when submit() answers with a cancellation.
Task<HTTPResponse> CurlTransport::send(HTTPRequest request) {
    std::shared_ptr<Worker> worker = m_worker;
    const uint64_t id = worker->nextID();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto publish = [worker, id, cancelled,
                    request = std::move(request)](Waiter<HTTPResponse> waiter) mutable {
        worker->submit(std::make_unique<Transfer>(id, std::move(request), cancelled, std::move(waiter)));
    };
    auto cancel = [weakWorker = std::weak_ptr<Worker>(worker), id, cancelled] {
        // The flag is set before the id is queued. If the worker handles that id before the
        // transfer has been submitted, abandon() finds nothing, and the flag still makes
        // onProgress abort the transfer later.
        cancelled->store(true);
        if (const auto strong = weakWorker.lock())
            strong->cancel(id);
    };
    return suspendOn<HTTPResponse>(std::move(publish), std::move(cancel));
}

} // namespace corvane
