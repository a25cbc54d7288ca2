#pragma once

#include "engine/source/LiveSource.h"
#include "tests/support/ReplyGate.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace corvane::testing {

// A LiveSource whose replies the test scripts. Every fetch is recorded with its
// plan before it replies; it then takes the next queued reply, or the standing
// one (no items at first), and, with a gate set, waits for that gate before
// answering, so a test can hold fetches in flight and count how many run at
// once. Safe to use from any thread.
class FakeLiveSource final : public LiveSource {
public:
    // The plain reads, fixed for the fake's life.
    struct Settings {
        SourceID id{"fake"};
        std::set<FetchKind> kinds{FetchKind::live, FetchKind::upcoming, FetchKind::reference};
        RateLimit rateLimit = RateLimit::unlimited();
        PollPolicy pollPolicy = PollPolicy::standard();
        std::optional<SourceID> standbyFor = std::nullopt;
        // Requests per fetch whatever the plan; absent: LiveSource's default.
        std::optional<int64_t> cost = std::nullopt;
    };

    // One fetch's answer: its items, or the error it throws.
    struct Reply {
        std::vector<LiveItemPtr> items{};
        std::exception_ptr error{};

        static Reply failing(std::exception_ptr error) { return Reply{{}, std::move(error)}; }
    };

    explicit FakeLiveSource(Settings settings);

    static std::shared_ptr<FakeLiveSource> make(Settings settings) {
        return std::make_shared<FakeLiveSource>(std::move(settings));
    }

    // The answer of every fetch that finds no queued reply.
    void setReply(Reply reply);
    // Answers for the next fetches, in order, before the standing reply.
    void queueReply(Reply reply);
    // Later fetches wait for `gate` once recorded; nullptr stops holding them.
    void holdFetches(std::shared_ptr<ReplyGate> gate);

    // Every fetch's plan, in the order the fetches began.
    std::vector<FetchPlan> plans() const;
    size_t fetchCount() const;
    // Fetches begun and not yet answered, and the most there ever were at once.
    size_t inFlight() const;
    size_t mostInFlight() const;
    // Blocks the test thread until at least `count` fetches have begun; false on timeout.
    bool waitForFetches(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    SourceID id() const override { return m_settings.id; }
    RateLimit rateLimit() const override { return m_settings.rateLimit; }
    std::optional<Attribution> attribution() const override { return std::nullopt; }
    std::set<FetchKind> kinds() const override { return m_settings.kinds; }
    PollPolicy pollPolicy() const override { return m_settings.pollPolicy; }
    int64_t cost(const FetchPlan& plan) const override;
    std::optional<SourceID> standbyFor() const override { return m_settings.standbyFor; }
    Task<std::vector<LiveItemPtr>> fetch(FetchPlan plan) const override;

private:
    // Records the fetch and hands back its reply and the gate to wait for.
    std::pair<Reply, std::shared_ptr<ReplyGate>> begin(const FetchPlan& plan) const;
    void end() const;

    const Settings m_settings;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    Reply m_reply;
    mutable std::deque<Reply> m_queued; // fetch() is const to the scheduler, not to the script
    std::shared_ptr<ReplyGate> m_gate;
    mutable std::vector<FetchPlan> m_plans;
    mutable size_t m_inFlight = 0;
    mutable size_t m_mostInFlight = 0;
};

} // namespace corvane::testing
