/*
 * Answers two per-sport questions by plain lookup, keeping no state.
 */
#include "sports/model/Sport.h"

namespace corvane {

std::string_view displayName(Sport sport) {
    switch (sport) {
    case Sport::cricket:
        return "Cricket";
    case Sport::f1:
        return "F1";
    case Sport::tennis:
        return "Tennis";
    case Sport::football:
        return "Football";
    }
    // Reached only by a value that matches no enumerator; its name is empty.
    return {};
}

bool picksNarrow(Sport sport) {
    return sport != Sport::f1;
}

} // namespace corvane
