#pragma once

#include "engine/Identifier.h"

namespace corvane {

// The markets package's words in the shared item vocabulary. Each sits in a
// namespace named after its type, so other packages can add theirs beside it.

namespace ItemCategories {
inline const ItemCategory markets{"markets"};
} // namespace ItemCategories

namespace SourceStates {
// A quote's source state picks the markets poll policy's cadence rule.
inline const SourceState marketOpen{"market.open"};
inline const SourceState marketPreOpen{"market.pre-open"};
inline const SourceState marketClosed{"market.closed"};
} // namespace SourceStates

namespace ChangeKinds {
// A price crossed a whole percent away from its previous close.
inline const ChangeKind priceMove{"market.price-move"};
} // namespace ChangeKinds

} // namespace corvane
