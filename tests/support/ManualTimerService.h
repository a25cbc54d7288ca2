#pragma once

#include "engine/async/TimerService.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace corvane::testing {

// Timers the test fires by moving time by hand. Timers fire exactly at their
// deadlines (their leeway is only recorded), in deadline order, then in the
// order they were made. Built over a manual clock with `setNow(double)` (the
// manual media clock), it moves that clock to each deadline before firing, so
// layers and timers share one time. Header-only; main thread only.
class ManualTimerService final : public TimerService {
public:
    struct Armed {
        double due = 0;
        double leeway = 0;
        // Set for a repeating timer.
        std::optional<double> interval;

        bool operator==(const Armed&) const = default;
    };

    explicit ManualTimerService(double start = 0)
        : m_now(start) {}
    // Follows `clock`, which must outlive the service.
    template <class Clock>
    explicit ManualTimerService(Clock& clock)
        : m_now(clock.now())
        , m_moveTo([&clock](double time) { clock.setNow(time); }) {}

    double now() const { return m_now; }

    TimerPtr oneShot(double delay, double leeway, std::function<void()> handler) override {
        // A delay that is not a positive number (NaN included) is due now.
        return arm(m_now + (delay > 0 ? delay : 0), leeway, std::nullopt, std::move(handler));
    }
    TimerPtr repeating(double interval, double leeway, std::function<void()> handler) override {
        if (!(interval > 0))
            throw std::invalid_argument("a repeating timer needs a positive interval");
        return arm(m_now + interval, leeway, interval, std::move(handler));
    }

    // Moves time forward by `seconds`, firing every timer due on the way
    // (timers armed by handlers included) at its deadline.
    void advance(double seconds) {
        const double target = m_now + std::max(seconds, 0.0);
        while (auto entry = earliest(target)) {
            moveTo(entry->due);
            const auto handler = entry->handler; // the handler may cancel its own timer
            if (entry->interval)
                entry->due += *entry->interval;
            else
                entry->alive = false;
            (*handler)();
            prune();
        }
        moveTo(target);
    }
    // Fires what is due now.
    void runDue() { advance(0); }

    // The live timers in firing order.
    std::vector<Armed> armed() const {
        std::vector<std::shared_ptr<Entry>> live = liveEntries();
        std::vector<Armed> result;
        for (const auto& entry : live)
            result.push_back({entry->due, entry->leeway, entry->interval});
        return result;
    }
    size_t count() const { return liveEntries().size(); }
    // The timer that fires next, if any.
    std::optional<Armed> next() const {
        const auto all = armed();
        return all.empty() ? std::nullopt : std::optional(all.front());
    }

private:
    struct Entry {
        double due = 0;
        double leeway = 0;
        std::optional<double> interval;
        std::shared_ptr<std::function<void()>> handler;
        uint64_t sequence = 0;
        bool alive = true;
    };
    class Handle final : public Timer {
    public:
        explicit Handle(std::shared_ptr<Entry> entry)
            : m_entry(std::move(entry)) {}
        ~Handle() override { m_entry->alive = false; }

    private:
        std::shared_ptr<Entry> m_entry;
    };

    TimerPtr arm(double due, double leeway, std::optional<double> interval, std::function<void()> handler) {
        auto entry = std::make_shared<Entry>();
        entry->due = due;
        entry->leeway = leeway;
        entry->interval = interval;
        entry->handler = std::make_shared<std::function<void()>>(std::move(handler));
        entry->sequence = m_sequence++;
        m_entries.push_back(entry);
        return std::make_unique<Handle>(entry);
    }

    std::vector<std::shared_ptr<Entry>> liveEntries() const {
        std::vector<std::shared_ptr<Entry>> live;
        for (const auto& entry : m_entries)
            if (entry->alive)
                live.push_back(entry);
        std::stable_sort(live.begin(), live.end(), [](const auto& a, const auto& b) {
            return a->due < b->due || (a->due == b->due && a->sequence < b->sequence);
        });
        return live;
    }

    std::shared_ptr<Entry> earliest(double limit) const {
        const auto live = liveEntries();
        if (live.empty() || live.front()->due > limit)
            return nullptr;
        return live.front();
    }

    void prune() {
        std::erase_if(m_entries, [](const auto& entry) { return !entry->alive; });
    }

    void moveTo(double time) {
        m_now = std::max(m_now, time);
        if (m_moveTo)
            m_moveTo(m_now);
    }

    double m_now;
    std::function<void(double)> m_moveTo;
    std::vector<std::shared_ptr<Entry>> m_entries;
    uint64_t m_sequence = 0;
};

} // namespace corvane::testing
