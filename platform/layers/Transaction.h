#pragma once

#include "platform/layers/TimingFunction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// Book-keeping of one open or committed transaction; shared with the animations
// added while it was open, so that its completion can run after the last of them.
struct TransactionRecord {
    std::optional<bool> disableActions;
    std::optional<double> animationDuration;
    std::optional<TimingFunction> timingFunction;
    std::function<void()> completion;
    int pendingAnimations = 0;
    bool committed = false;
};

// A group of layer changes. Opening a Transaction nests it in any transaction
// already open; the destructor commits it. While it is open:
// - `setDisableActions(true)` stops property changes from animating implicitly
//   (a layer in a tree otherwise animates a change of an animatable property
//   over the animation duration, 0.25 s by default, with the standard curve);
// - `setAnimationDuration` and `setAnimationTimingFunction` shape those
//   implicit animations;
// - `setCompletion` names a function to run once every animation added while
//   the transaction was open (explicit or implicit, nested transactions
//   included) has ended or been removed, and the transaction has committed; at
//   the commit itself when there are none.
// An inner transaction that sets nothing takes the settings of the enclosing
// one. Changes made outside any transaction behave as in a transaction that sets
// nothing. Main thread only.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void setDisableActions(bool disable);
    void setAnimationDuration(double seconds);
    void setAnimationTimingFunction(const TimingFunction& function);
    void setCompletion(std::function<void()> completion);

    // The settings in force now, looked up from the innermost open transaction.
    static bool actionsDisabled();
    static double animationDuration();
    static TimingFunction animationTimingFunction();

    // The open transactions, outermost first; what an animation added now belongs to.
    static std::vector<std::shared_ptr<TransactionRecord>> openRecords();

    // Runs `body` inside a transaction with implicit animations disabled.
    static void withoutActions(const std::function<void()>& body);

    static constexpr double defaultAnimationDuration = 0.25;

private:
    std::shared_ptr<TransactionRecord> m_record;
};

} // namespace corvane
