/*
 * Loads the instrument catalogue in the background and answers queries from memory. A first search
 * or load() moves the state to Loading and spawns a coroutine that takes the cache file or
 * downloads, parses and saves the lists. Its completion handler posts the outcome to the main
 * thread, where finish() stores the catalogue or the failure and, on success, searches again for
 * the query of that moment. The coroutine works on its own copies of its inputs, so the members
 * are touched on the main thread only.
 */
#include "markets/SymbolSearch.h"

#include "BuildSettings.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/base/Url.h"
#include "engine/http/SourceError.h"
#include "markets/upstox/UpstoxCatalog.h"

#include <asio/bind_cancellation_slot.hpp>

#include <stdexcept>
#include <system_error>

namespace corvane {

namespace {

// The cached catalogue when the file reads, is fresh at `now` and is not empty.
std::optional<std::vector<UpstoxInstrument>> freshCache(const std::filesystem::path& file, Instant now) {
    const std::optional<std::string> bytes = AtomicFile::read(file);
    if (!bytes)
        return std::nullopt;
    // A file that does not decode counts as no cache: both handlers fall through to the empty
    // result, and the lists are downloaded.
    try {
        SymbolSearch::Saved saved = decodeJson<SymbolSearch::Saved>(*bytes);
        // An empty catalogue is refused even when fresh, so one saved by a bad download is not
        // reused for a week.
        if (!SymbolSearch::isFresh(saved.fetchedAt, now) || saved.instruments.empty())
            return std::nullopt;
        return std::move(saved.instruments);
    } catch (const DecodeError&) {
    } catch (const Json::exception&) {
    }
    return std::nullopt;
}

// A failed write only costs a download in the next run.
void saveCache(const std::filesystem::path& file, const SymbolSearch::Saved& saved) {
    try {
        std::filesystem::create_directories(file.parent_path());
        AtomicFile::write(file, encodeJson(saved));
    } catch (const std::exception&) {
    }
}

Task<std::string> download(std::shared_ptr<HTTPTransport> transport, std::string base,
                           std::string_view path) {
    const auto url = Url::joined(base, path);
    if (!url)
        throw SourceError::malformed("bad instrument list address");
    HTTPRequest request(*url);
    request.timeout = HTTPRequest::defaultTimeout;
    Task<HTTPResponse> sending = transport->send(std::move(request));
    HTTPResponse response = co_await std::move(sending);
    if (response.status < 200 || response.status > 299)
        throw SourceError::http(response.status);
    co_return std::move(response.body);
}

// The background job: the cache while fresh, else both lists downloaded one
// after the other, parsed, and cached with `now` as their time.
Task<std::vector<UpstoxInstrument>> loadCatalogue(std::shared_ptr<HTTPTransport> transport,
                                                  std::filesystem::path cacheFile,
                                                  std::string instrumentsBase, Instant now) {
    if (auto cached = freshCache(cacheFile, now))
        co_return std::move(*cached);

    std::vector<std::string> bodies;
    for (const auto& file : UpstoxCatalog::files) {
        Task<std::string> downloading = download(transport, instrumentsBase, file.path);
        bodies.push_back(co_await std::move(downloading));
    }
    // The bodies are passed by position, so the order of UpstoxCatalog::files must match the
    // parameters of instruments().
    std::vector<UpstoxInstrument> catalogue = UpstoxCatalog::instruments(bodies[0], bodies[1]);
    bodies.clear();
    // `now` was read before the download began, so the cache ages from the start of the load.
    saveCache(cacheFile, SymbolSearch::Saved{now, catalogue});
    co_return catalogue;
}

std::string describe(std::exception_ptr error) {
    try {
        // Rethrowing is the way to reach the type behind an exception_ptr; SourceError is tried
        // first for its own description.
        std::rethrow_exception(error);
    } catch (const SourceError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

SymbolSearch::Saved SymbolSearch::Saved::fromJson(const JsonValue& value) {
    return Saved{
        .fetchedAt = Instant(value.get<double>("fetchedAt")),
        .instruments = value.get<std::vector<UpstoxInstrument>>("instruments"),
    };
}

Json SymbolSearch::Saved::toJson() const {
    Json object = Json::object();
    object["fetchedAt"] = fetchedAt.secondsSinceReferenceDate();
    object["instruments"] = corvane::toJson(instruments);
    return object;
}

SymbolSearch::SymbolSearch(std::shared_ptr<HTTPTransport> transport, std::filesystem::path cacheFile,
                           NowFunction now, std::shared_ptr<MainExecutor> mainExecutor,
                           std::string instrumentsBase)
    : m_transport(std::move(transport))
    , m_cacheFile(std::move(cacheFile))
    , m_now(std::move(now))
    , m_main(std::move(mainExecutor))
    , m_instrumentsBase(std::move(instrumentsBase)) {
    if (!m_transport)
        throw std::invalid_argument("SymbolSearch needs a transport");
    if (!m_now)
        throw std::invalid_argument("SymbolSearch needs a clock");
    if (!m_main)
        throw std::invalid_argument("SymbolSearch needs the main executor");
}

// The posted task shares ownership of the signal, so it can still emit after the members are gone.
// Without a load there is no signal to emit.
SymbolSearch::~SymbolSearch() {
    // Cancellation signals are emitted on the job's own strand.
    if (m_cancelJob)
        asio::post(m_jobStrand, [cancel = m_cancelJob] { cancel->emit(asio::cancellation_type::terminal); });
}

std::string SymbolSearch::defaultInstrumentsBase() {
    return build::instrumentsBase;
}

// An age of 604799 seconds is fresh, 604800 is not.
bool SymbolSearch::isFresh(Instant fetchedAt, Instant now) {
    const double age = now.since(fetchedAt);
    return age >= 0 && age < cacheLifetime;
}

void SymbolSearch::setQuery(std::string query) {
    if (query == m_query)
        return;
    m_query = std::move(query);
    // Observers hear of the query while the results are still the old ones. If one sets another
    // query here, the search below reads the newest m_query.
    m_observers.notify(Field::query);
    search();
}

void SymbolSearch::load() {
    if (m_state.is<State::Loading>() || m_state.is<State::Ready>())
        return;
    // Set before the job starts, so a callback that calls load() again returns at the check above.
    setState(State::loading());
    const Instant now = m_now();

    m_jobStrand = makeStrand();
    m_cancelJob = std::make_shared<asio::cancellation_signal>();
    // Runs off the main thread, so it only passes `this` along. Holding `cancel` keeps the signal
    // alive as long as the job whose slot is bound to it.
    auto report = [alive = std::weak_ptr<char>(m_alive), main = m_main, cancel = m_cancelJob,
                   this](std::exception_ptr error, std::vector<UpstoxInstrument> catalogue) {
        main->post([alive, this, error, catalogue = std::move(catalogue)]() mutable {
            // Posted tasks run on the main thread, where the search is destroyed too.
            if (alive.lock())
                finish(error, std::move(catalogue));
        });
    };
    asio::co_spawn(m_jobStrand, loadCatalogue(m_transport, m_cacheFile, m_instrumentsBase, now),
                   asio::bind_cancellation_slot(m_cancelJob->slot(), std::move(report)));
}

void SymbolSearch::search() {
    // Only Idle starts a load: after a failure, typing searches the empty catalogue without a
    // retry.
    if (m_catalogue.empty() && m_state.is<State::Idle>())
        load();
    setResults(UpstoxCatalog::search(m_query, m_catalogue, resultLimit));
}

void SymbolSearch::finish(std::exception_ptr error, std::vector<UpstoxInstrument> catalogue) {
    if (error) {
        setState(State::failed(std::string(failureText)));
        Log::app().error("Upstox instruments: " + describe(error));
        return;
    }
    // The catalogue is stored before the state changes, so an observer told of Ready can already
    // read it; the results follow last.
    m_catalogue = std::move(catalogue);
    const auto count = static_cast<int64_t>(m_catalogue.size());
    setState(State::ready(count));
    Log::app().info("Upstox instruments: " + formatInteger(count));
    search();
}

void SymbolSearch::setResults(std::vector<UpstoxInstrument> results) {
    if (results == m_results)
        return;
    m_results = std::move(results);
    m_observers.notify(Field::results);
}

void SymbolSearch::setState(State state) {
    if (state == m_state)
        return;
    m_state = std::move(state);
    m_observers.notify(Field::state);
}

} // namespace corvane
