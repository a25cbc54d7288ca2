/*
 * Builds facts from an item; `rule` reads the `activity` member, which is initialised before it.
 */
#include "engine/scheduling/ItemFacts.h"

namespace corvane {

ItemFacts::ItemFacts(const LiveItem& item, const PollPolicy& policy)
    : id(item.id())
    , activity(item.activity())
    , rule(policy.rule(item.sourceState(), activity)) {}

} // namespace corvane
