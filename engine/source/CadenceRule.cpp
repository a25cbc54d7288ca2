/*
 * Turns a rule into short text by testing its cases in turn.
 */
#include "engine/source/CadenceRule.h"

#include "engine/base/Numbers.h"

namespace corvane {

std::string CadenceRule::description() const {
    if (is<Mode>())
        return "mode";
    if (auto* a = as<AtLeast>())
        return "atLeast(" + formatShortest(a->seconds) + ")";
    if (auto* f = as<Fixed>())
        return "fixed(" + formatShortest(f->seconds) + ")";
    if (is<Once>())
        return "once";
    // Only Never is left, as the other four cases have returned.
    return "never";
}

} // namespace corvane
