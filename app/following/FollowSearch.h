#pragma once

#include "engine/async/MainExecutor.h"
#include "engine/async/TimerService.h"
#include "engine/base/ObserverList.h"
#include "engine/http/HTTPTransport.h"
#include "sports/providers/EntityResult.h"
#include "sports/providers/ScoreProvider.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The search behind the follow pickers of the settings and the first-run flow.
// It waits until typing pauses, then searches the built-in catalogue of every
// offered sport together with the current F1 grid of drivers and teams, and
// keeps at most resultLimit results. The grid is not built in: it is loaded in
// the background through the search's own F1 provider, at the first search or
// when asked; a failed load shows `problem` while the catalogue search goes on,
// and the next search or loadGrid() tries again.
//
// A main-thread model without Qt: every member is called on the main thread,
// and observers hear of a field only when its value really changed. The wait
// runs on the main thread's timers (a monotonic clock); the grid's download runs
// on the shared pool and its outcome comes back through the MainExecutor. A
// destroyed search runs no waiting search and drops a late grid.
class FollowSearch {
public:
    // The observed fields.
    enum class Field { query, results, grid, problem };

    // How long typing must pause before a search runs, in seconds.
    static constexpr double debounceDelay = 0.2;
    static constexpr size_t resultLimit = 12;
    static constexpr std::string_view gridProblem =
        "F1's drivers and teams couldn't be read from Jolpica. Try again in a moment.";

    // Searches the grid of its own F1 calendar provider over `transport` (no
    // cache shared with the feed's providers). Sends nothing. `timers` must
    // outlive the search. Throws std::invalid_argument without a transport or
    // executor.
    FollowSearch(std::shared_ptr<HTTPTransport> transport, std::shared_ptr<MainExecutor> mainExecutor,
                 TimerService& timers);
    // The same over any provider whose search of "" gives the whole F1 grid.
    FollowSearch(ScoreProviderPtr f1, std::shared_ptr<MainExecutor> mainExecutor, TimerService& timers);
    FollowSearch(const FollowSearch&) = delete;
    FollowSearch& operator=(const FollowSearch&) = delete;

    // Calls `onChange` with every field whose value changed, right after it
    // changed, until the subscription ends. Callbacks may set the query.
    [[nodiscard]] Subscription observe(std::function<void(Field)> onChange) {
        return m_observers.add(std::move(onChange));
    }

    const std::string& query() const { return m_query; }
    // A different text restarts the wait for a search of it; the same text does
    // nothing.
    void setQuery(std::string query);
    // The last search's results, best first.
    const std::vector<EntityResult>& results() const { return m_results; }
    // The F1 drivers and teams; empty until loaded.
    const std::vector<EntityResult>& grid() const { return m_grid; }
    // gridProblem after a failed grid load, until a load succeeds.
    const std::optional<std::string>& problem() const { return m_problem; }

    // Starts loading the F1 grid unless it is loaded or loading. A load that
    // succeeds but brings nothing counts as not loaded. A failure sets `problem`
    // and writes "F1 grid: <error>" to Log.app.
    void loadGrid();

private:
    void schedule();
    void search(const std::string& text);
    void finishGridLoad(std::exception_ptr error, std::vector<EntityResult> grid);
    void setResults(std::vector<EntityResult> results);
    void setGrid(std::vector<EntityResult> grid);
    void setProblem(std::optional<std::string> problem);

    ScoreProviderPtr m_f1;
    std::shared_ptr<MainExecutor> m_main;
    TimerService& m_timers;
    ObserverList<Field> m_observers;

    std::string m_query;
    std::vector<EntityResult> m_results;
    std::vector<EntityResult> m_grid;
    std::optional<std::string> m_problem;

    TimerService::TimerPtr m_pending;
    bool m_gridLoading = false;
    // Outcomes posted to the main thread find this search only while it lives.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

} // namespace corvane
