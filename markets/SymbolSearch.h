#pragma once

#include "engine/async/Async.h"
#include "engine/async/MainExecutor.h"
#include "engine/base/CaseAccess.h"
#include "engine/base/Instant.h"
#include "engine/base/Json.h"
#include "engine/base/ObserverList.h"
#include "engine/http/HTTPTransport.h"
#include "markets/upstox/UpstoxInstrument.h"

#include <asio/cancellation_signal.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane {

// The instrument search of the watch-list editor: obtains the exchanges'
// catalogue once (from the cache file while it is fresh, else by downloading
// both lists), keeps it in memory, and searches it whenever the query changes.
//
// A main-thread model without Qt: every member is called on the main thread, and
// observers hear of a field only when its value really changed. The cache read,
// the downloads, the parsing and the cache write run off the main thread as one
// background job; only its outcome comes back, through the MainExecutor. A
// destroyed search cancels its download and drops the outcome.
class SymbolSearch {
public:
    struct State : CaseAccess<State> {
        // Nothing loaded and no load under way.
        struct Idle {
            bool operator==(const Idle&) const = default;
        };
        // A load is under way.
        struct Loading {
            bool operator==(const Loading&) const = default;
        };
        // The catalogue is loaded and holds `count` instruments.
        struct Ready {
            int64_t count = 0;
            bool operator==(const Ready&) const = default;
        };
        // The last load failed; the text is shown to the user.
        struct Failed {
            std::string text;
            bool operator==(const Failed&) const = default;
        };

        using Value = std::variant<Idle, Loading, Ready, Failed>;
        Value value;

        State(Idle v)
            : value(v) {}
        State(Loading v)
            : value(v) {}
        State(Ready v)
            : value(v) {}
        State(Failed v)
            : value(std::move(v)) {}

        static State idle() { return Idle{}; }
        static State loading() { return Loading{}; }
        static State ready(int64_t count) { return Ready{count}; }
        static State failed(std::string text) { return Failed{std::move(text)}; }

        bool operator==(const State&) const = default;
    };

    // The observed fields.
    enum class Field { query, results, state };

    // The cache file upstox-instruments.json: when the lists were downloaded and
    // the catalogue built from them.
    struct Saved {
        Instant fetchedAt; // "fetchedAt": seconds since 2001-01-01T00:00:00Z
        std::vector<UpstoxInstrument> instruments;

        bool operator==(const Saved&) const = default;

        static Saved fromJson(const JsonValue& value);
        Json toJson() const;
    };

    // A cache file is used while it is younger than this, in seconds (7 days).
    static constexpr double cacheLifetime = 604800;
    static constexpr size_t resultLimit = 25;
    static constexpr std::string_view failureText =
        "Upstox's list of shares couldn't be downloaded. Check the connection and try again.";

    // `cacheFile` is the catalogue's cache (its folder is created when it is
    // written); `now` is read on the main thread only; `instrumentsBase` is the
    // lists' scheme, host and optional port. Starts idle and does no work. Throws
    // std::invalid_argument without a transport, clock or executor.
    SymbolSearch(std::shared_ptr<HTTPTransport> transport, std::filesystem::path cacheFile, NowFunction now,
                 std::shared_ptr<MainExecutor> mainExecutor,
                 std::string instrumentsBase = defaultInstrumentsBase());
    ~SymbolSearch();
    SymbolSearch(const SymbolSearch&) = delete;
    SymbolSearch& operator=(const SymbolSearch&) = delete;

    // The address the build was configured with.
    static std::string defaultInstrumentsBase();
    // Whether a cache file written at `fetchedAt` may be used at `now`: its age is
    // at least 0 (a date ahead of the clock proves nothing) and below cacheLifetime.
    static bool isFresh(Instant fetchedAt, Instant now);

    // Calls `onChange` with every field whose value changed, right after it
    // changed, until the subscription ends. Callbacks may set the query.
    [[nodiscard]] Subscription observe(std::function<void(Field)> onChange) {
        return m_observers.add(std::move(onChange));
    }

    const std::string& query() const { return m_query; }
    // A different text searches at once; the same text does nothing.
    void setQuery(std::string query);
    // The hits for the query, at most resultLimit.
    const std::vector<UpstoxInstrument>& results() const { return m_results; }
    const State& state() const { return m_state; }
    // The whole catalogue once loaded.
    const std::vector<UpstoxInstrument>& catalogue() const { return m_catalogue; }
    const std::filesystem::path& cacheFile() const { return m_cacheFile; }

    // Starts loading the catalogue when idle or failed; does nothing while loading
    // or once ready. A failure sets Failed{failureText} and logs its cause
    // ("app"); nothing is retried until load() is called again.
    void load();
    // Recomputes the results for the query, first starting a load when nothing
    // is loaded and nothing has been tried.
    void search();

private:
    void finish(std::exception_ptr error, std::vector<UpstoxInstrument> catalogue);
    void setResults(std::vector<UpstoxInstrument> results);
    void setState(State state);

    std::shared_ptr<HTTPTransport> m_transport;
    std::filesystem::path m_cacheFile;
    NowFunction m_now;
    std::shared_ptr<MainExecutor> m_main;
    std::string m_instrumentsBase;
    ObserverList<Field> m_observers;

    std::string m_query;
    std::vector<UpstoxInstrument> m_results;
    State m_state = State::idle();
    std::vector<UpstoxInstrument> m_catalogue;

    // Outcomes posted to the main thread find this search only while it lives.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
    // The running job's strand and its cancellation.
    Executor m_jobStrand;
    std::shared_ptr<asio::cancellation_signal> m_cancelJob;
};

} // namespace corvane
