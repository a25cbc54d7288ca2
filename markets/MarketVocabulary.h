#pragma once

#include "engine/base/Identifier.h"

namespace corvane {

// The markets package's values of the engine's identifier types, in the
// namespaces the sports package's values use (see sports/items/SportsIdentifiers.h).

namespace itemCategory {
inline const ItemCategory markets{"markets"};
} // namespace itemCategory

namespace sourceState {
// A quote's source state picks the markets poll policy's cadence rule.
inline const SourceState marketOpen{"market.open"};
inline const SourceState marketPreOpen{"market.pre-open"};
inline const SourceState marketClosed{"market.closed"};
} // namespace sourceState

namespace changeKind {
// A price crossed a whole percent away from its previous close.
inline const ChangeKind priceMove{"market.price-move"};
} // namespace changeKind

} // namespace corvane
