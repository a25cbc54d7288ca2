#pragma once

#include "engine/base/Identifier.h"
#include "sports/model/Sport.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

struct AlertKindGroup;

// One kind of change a user can ask to be told of, with its label and heading in
// the Alerts tab. Identified by `kind`; compared over every field.
struct AlertKind {
    ChangeKind kind;
    std::string title;          // the label beside its switch
    std::string group;          // the heading it is listed under
    std::optional<Sport> sport; // absent for kinds no single sport owns
    bool isMarket = false;

    bool operator==(const AlertKind&) const = default;

    // Every alertable kind, in the order the Alerts tab lists them.
    static const std::vector<AlertKind>& all();
    // The kinds notified until the user chooses otherwise; the settings store
    // keeps their raw values as its default.
    static const std::vector<ChangeKind>& defaultNotified();

    // The kinds that apply to what the user shows and follows, under their
    // headings: a sport's kinds only while sports are shown and the sport is in
    // `sports`, the market kind only while markets are shown, the rest always.
    // Groups and the kinds in them keep the order of `all()`; empty groups are left out.
    static std::vector<AlertKindGroup> groups(bool showSports, bool showMarkets,
                                              const std::set<Sport>& sports);
};

// A heading of the Alerts tab and the kinds listed under it.
struct AlertKindGroup {
    std::string name;
    std::vector<AlertKind> kinds;

    bool operator==(const AlertKindGroup&) const = default;
};

} // namespace corvane
