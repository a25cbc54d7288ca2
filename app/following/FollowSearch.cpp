#include "app/following/FollowSearch.h"

#include "app/following/FollowList.h"
#include "engine/async/Async.h"
#include "engine/base/Log.h"
#include "engine/http/SourceError.h"
#include "sports/catalog/FollowCatalog.h"
#include "sports/providers/jolpica/JolpicaProvider.h"

#include <stdexcept>
#include <utility>

namespace corvane {

namespace {

// How late the search may run after typing paused, in seconds.
constexpr double debounceLeeway = 0;

// Holds the provider for as long as its search runs, also when the follow
// search is gone meanwhile.
Task<std::vector<EntityResult>> wholeGrid(ScoreProviderPtr f1) {
    co_return co_await f1->searchEntities("");
}

std::string describe(std::exception_ptr error) {
    try {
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

FollowSearch::FollowSearch(std::shared_ptr<HTTPTransport> transport,
                           std::shared_ptr<MainExecutor> mainExecutor, TimerService& timers)
    : FollowSearch(std::make_shared<JolpicaProvider>(std::move(transport)), std::move(mainExecutor), timers) {
}

FollowSearch::FollowSearch(ScoreProviderPtr f1, std::shared_ptr<MainExecutor> mainExecutor,
                           TimerService& timers)
    : m_f1(std::move(f1))
    , m_main(std::move(mainExecutor))
    , m_timers(timers) {
    if (!m_f1)
        throw std::invalid_argument("FollowSearch needs an F1 provider");
    if (!m_main)
        throw std::invalid_argument("FollowSearch needs the main executor");
}

void FollowSearch::setQuery(std::string query) {
    if (query == m_query)
        return;
    m_query = std::move(query);
    m_observers.notify(Field::query);
    schedule();
}

void FollowSearch::schedule() {
    // Replacing the timer cancels the wait for the previous text.
    m_pending = m_timers.oneShot(debounceDelay, debounceLeeway, [this, text = m_query] {
        const std::string searched = text; // the handler goes with its timer
        m_pending.reset();
        search(searched);
    });
}

void FollowSearch::search(const std::string& text) {
    if (m_grid.empty())
        loadGrid();
    std::vector<EntityResult> pool;
    for (const Sport sport : FollowList::offered) {
        const std::vector<EntityResult>& entries = FollowCatalog::entries(sport);
        pool.insert(pool.end(), entries.begin(), entries.end());
    }
    pool.insert(pool.end(), m_grid.begin(), m_grid.end());
    std::vector<EntityResult> found = FollowCatalog::search(text, pool);
    if (found.size() > resultLimit)
        found.resize(resultLimit);
    setResults(std::move(found));
}

void FollowSearch::loadGrid() {
    if (!m_grid.empty() || m_gridLoading)
        return;
    m_gridLoading = true;
    auto report = [alive = std::weak_ptr<char>(m_alive), main = m_main,
                   this](std::exception_ptr error, std::vector<EntityResult> grid) {
        main->post([alive, this, error, grid = std::move(grid)]() mutable {
            // Posted tasks run on the main thread, where the search is destroyed too.
            if (alive.lock())
                finishGridLoad(error, std::move(grid));
        });
    };
    asio::co_spawn(makeStrand(), wholeGrid(m_f1), std::move(report));
}

void FollowSearch::finishGridLoad(std::exception_ptr error, std::vector<EntityResult> grid) {
    if (error) {
        m_gridLoading = false;
        setProblem(std::string(gridProblem));
        Log::app().error("F1 grid: " + describe(error));
        return;
    }
    setGrid(std::move(grid));
    setProblem(std::nullopt);
    // The load ends only after the search it brings: a grid that came back empty
    // would otherwise start the next load at once, and that one the next.
    if (!m_query.empty())
        search(m_query);
    m_gridLoading = false;
}

void FollowSearch::setResults(std::vector<EntityResult> results) {
    if (results == m_results)
        return;
    m_results = std::move(results);
    m_observers.notify(Field::results);
}

void FollowSearch::setGrid(std::vector<EntityResult> grid) {
    if (grid == m_grid)
        return;
    m_grid = std::move(grid);
    m_observers.notify(Field::grid);
}

void FollowSearch::setProblem(std::optional<std::string> problem) {
    if (problem == m_problem)
        return;
    m_problem = std::move(problem);
    m_observers.notify(Field::problem);
}

} // namespace corvane
