/*
 * Keeps the open transactions as a stack of shared records: the constructor pushes one, the
 * destructor removes it and hands it to the animation timeline. Settings are read by walking that
 * stack from the newest record outwards, falling back to a default. The stack is a single static
 * vector without a lock, so all calls must come from one thread.
 */
#include "platform/layers/Transaction.h"

#include "platform/layers/AnimationTimeline.h"

#include <vector>

namespace corvane {

namespace {

std::vector<std::shared_ptr<TransactionRecord>>& stack() {
    static std::vector<std::shared_ptr<TransactionRecord>> open;
    return open;
}

// Each setting resolves separately: if the outer record sets a duration of 1 and the inner one
// only disables actions, the result is duration 1 with actions disabled. An explicit false also
// ends the search.
template <class T, class Member>
std::optional<T> innermost(Member member) {
    const auto& open = stack();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((**it).*member)
            return (**it).*member;
    return std::nullopt;
}

} // namespace

Transaction::Transaction()
    : m_record(std::make_shared<TransactionRecord>()) {
    stack().push_back(m_record);
}

Transaction::~Transaction() {
    auto& open = stack();
    // Removal is by pointer, not from the back, so transactions destroyed out of order still take
    // off their own record.
    std::erase(open, m_record);
    AnimationTimeline::shared().transactionCommitted(m_record);
}

void Transaction::setDisableActions(bool disable) {
    m_record->disableActions = disable;
}

void Transaction::setAnimationDuration(double seconds) {
    m_record->animationDuration = seconds;
}

void Transaction::setAnimationTimingFunction(const TimingFunction& function) {
    m_record->timingFunction = function;
}

void Transaction::setCompletion(std::function<void()> completion) {
    m_record->completion = std::move(completion);
}

bool Transaction::actionsDisabled() {
    return innermost<bool>(&TransactionRecord::disableActions).value_or(false);
}

double Transaction::animationDuration() {
    return innermost<double>(&TransactionRecord::animationDuration).value_or(defaultAnimationDuration);
}

TimingFunction Transaction::animationTimingFunction() {
    return innermost<TimingFunction>(&TransactionRecord::timingFunction).value_or(TimingFunction::standard());
}

std::vector<std::shared_ptr<TransactionRecord>> Transaction::openRecords() {
    return stack();
}

void Transaction::withoutActions(const std::function<void()>& body) {
    Transaction transaction;
    transaction.setDisableActions(true);
    body();
}

} // namespace corvane
