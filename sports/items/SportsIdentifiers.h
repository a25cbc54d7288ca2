#pragma once

#include "engine/base/Identifier.h"

namespace corvane {

// The sports package's values of the engine's identifier types. Each namespace is
// named after the type it extends, so uses read `changeKind::wicket`; other
// packages add their own values to the same namespaces.

namespace itemCategory {
inline const ItemCategory sports{"sports"};
} // namespace itemCategory

// What sports items answer as their source state. The sports poll policy keys its
// cadence rules by live, break and finished; coming events and tables take their
// cadence from their activity.
namespace sourceState {
inline const SourceState sportLive{"sport.live"};
inline const SourceState sportBreak{"sport.break"};
inline const SourceState sportScheduled{"sport.scheduled"};
inline const SourceState sportFinished{"sport.finished"};
inline const SourceState sportStandings{"sport.standings"};
} // namespace sourceState

// The big moments the sport change rules name; the alert choices use the same values.
namespace changeKind {
inline const ChangeKind wicket{"cricket.wicket"};
inline const ChangeKind boundary{"cricket.boundary"};
inline const ChangeKind inningsChange{"cricket.innings"};
inline const ChangeKind setWon{"tennis.set-won"};
inline const ChangeKind breakPoint{"tennis.break-point"};
inline const ChangeKind leadChange{"race.lead-change"};
inline const ChangeKind goal{"football.goal"};
inline const ChangeKind standingsMove{"standings.move"};
} // namespace changeKind

} // namespace corvane
