#pragma once

#include "app/onboarding/OnboardingStep.h"
#include "app/settings/DensityPreset.h"
#include "engine/base/ObserverList.h"
#include "engine/source/RefreshMode.h"
#include "sports/model/Follow.h"
#include "sports/model/Sport.h"
#include "sports/providers/EntityResult.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class AppSettings;
class FollowSearch;
class Secrets;

// The first-run welcome flow shown as a card in the notch: which page is up,
// how the pages follow one another, the card's height, the picks offered per
// sport, and what finishing writes. Every choice goes straight into the
// settings as it is made; there is nothing to confirm or cancel, and only
// complete() marks the flow done.
//
// The step list is worked out afresh from the content shown each time it is
// needed, so a content choice takes effect at once. When the current page has
// dropped out of it (its content was turned off in the settings window while
// the card is up), next() and back() go on to the nearest page that is left
// after or before it, so the card never gets stuck.
//
// The card's height follows the step and, on the picks, the sports followed:
// onResize tells the host when the step goes to or from the picks, and when a
// change of the follows made elsewhere changes the height, so the card never
// hides its own buttons.
//
// A market-data token counts only when it holds text: an empty token runs no
// market source, so it never counts as live data here either.
//
// Observable: observers hear of every change of the step, and only then; the
// pages also follow the settings, the secrets and the search themselves. The
// three callbacks are plain fields, filled by the card's host; one that is unset
// is skipped. Main thread only; the settings, secrets and search must outlive
// the model.
class OnboardingModel {
public:
    // A step's place in the step list, from 1, and the list's length.
    struct Position {
        int index = 1;
        int count = 0;

        bool operator==(const Position&) const = default;
    };

    // What the finish page sums up.
    struct Choices {
        bool showSports = true;
        bool showMarkets = true;
        std::vector<Follow> follows;
        RefreshMode refreshMode = standardRefreshMode;
        // A token with some text in it is stored.
        bool hasToken = false;
    };

    // How the flow ends from its last page.
    enum class Demo { on, off };

    // The card's height on every step but the picks, in points.
    static constexpr double baseHeight = 190;
    // On the picks step: this, and this much for each sport listed.
    static constexpr double picksHeight = 100;
    static constexpr double picksRowHeight = 30;
    // The chips of a sport other than F1: its "All" entry and three picks.
    static constexpr size_t catalogPicks = 4;
    // F1's chips beside its "All" entry: the grid's first teams and drivers.
    static constexpr size_t gridTeamPicks = 2;
    static constexpr size_t gridPlayerPicks = 2;
    // The finish page names this many specific follows at most.
    static constexpr size_t summaryNames = 3;
    // The sports of the pages, in the order they list them.
    static constexpr std::array<Sport, 4> pageOrder{Sport::f1, Sport::cricket, Sport::tennis,
                                                    Sport::football};

    // At the first step, with no callbacks.
    OnboardingModel(AppSettings& settings, Secrets& secrets, FollowSearch& search);
    OnboardingModel(const OnboardingModel&) = delete;
    OnboardingModel& operator=(const OnboardingModel&) = delete;

    AppSettings& settings() const { return m_settings; }
    Secrets& secrets() const { return m_secrets; }
    FollowSearch& search() const { return m_search; }

    // The page shown.
    OnboardingStep step() const { return m_step; }
    // Calls `onChange` after every change of the step, until the subscription ends.
    [[nodiscard]] Subscription observe(std::function<void()> onChange) {
        return m_observers.add(std::move(onChange));
    }

    // The flow's token button: opens where the token is entered.
    std::function<void()> onAddToken;
    // complete() ran: the card should close.
    std::function<void()> onFinish;
    // The card's height changed: the step went to or from the picks, or the
    // follows changed what the picks list.
    std::function<void()> onResize;

    // The steps for the content shown now.
    std::vector<OnboardingStep> steps() const;
    // The step's place in steps(); index 1 when it is not there.
    Position position() const;
    // The card's height now, in points.
    double height() const;
    // The sports of the follow list (all four for the empty list), in page order.
    std::vector<Sport> pickSports() const;
    // What the finish page sums up, as the settings and secrets stand.
    Choices choices() const;
    // Sports are shown, or markets with a token.
    bool hasLiveData() const { return hasLiveData(choices()); }
    // The finish page's lines, as the settings and secrets stand.
    std::vector<std::string> summary() const { return summary(choices()); }

    // The chips offered for `sport` on the picks page.
    std::vector<EntityResult> picks(Sport sport) const;
    // Whether a pick shows as chosen: with the empty follow list every "All"
    // entry is, otherwise the followed ids.
    bool isPicked(const EntityResult& result) const;
    // Follows the pick, or drops it; a sport's "All" entry stays when nothing
    // else of the sport is followed.
    void togglePick(const EntityResult& result);
    // Follows or drops a whole sport; the last one stays.
    void toggle(Sport sport);
    void setDensity(DensityPreset preset);
    void setRefresh(RefreshMode mode);

    // The step after the current one, if any.
    void next();
    // The step before the current one, if any.
    void back();
    // Marks the flow done, logs it with the demo mode and calls onFinish.
    void complete();
    // Turns demo mode on or off, then complete().
    void complete(Demo demo);

    // Sports are shown (every offered sport has a live feed), or markets with a token.
    static bool hasLiveData(const Choices& choices);
    // The finish page's lines for `choices`.
    static std::vector<std::string> summary(const Choices& choices);
    // The title of a pick chip.
    static std::string shortLabel(const EntityResult& entry);
    // The refresh chips' labels: "15 s", "1 min", "5 min", "15 min", "Manual".
    static std::string_view refreshLabel(RefreshMode mode);

private:
    void go(OnboardingStep target);
    void followsChanged();

    AppSettings& m_settings;
    Secrets& m_secrets;
    FollowSearch& m_search;
    OnboardingStep m_step = OnboardingStep::welcome;
    ObserverList<> m_observers;
    // The height last reported, and the watch of the follows that may change it.
    double m_height = baseHeight;
    Subscription m_follows;
};

} // namespace corvane
