/*
 * Runs the welcome card as a small state machine over a step list rebuilt from the settings on
 * each use. next() and back() choose a target and hand it to go(), which starts the load that page
 * needs, stores step and height, then tells the observers and the host. Choices are written
 * straight to the settings, and choices(), picks() and summary() derive what the pages show from
 * there, the secrets and the F1 grid. m_height keeps the last height, so a change of follows
 * resizes the card only when the result differs.
 */
#include "app/onboarding/OnboardingModel.h"

#include "app/following/FollowList.h"
#include "app/following/FollowSearch.h"
#include "app/persistence/AppSettings.h"
#include "app/persistence/Secrets.h"
#include "engine/base/Log.h"
#include "engine/base/UnicodeText.h"
#include "sports/catalog/FollowCatalog.h"

#include <algorithm>
#include <set>

namespace corvane {

namespace {

// The separator depends on the text so far, not on the position: "a", "b" gives "a, b", but a
// leading empty part adds none.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

// The sports of `follows` (every sport for the empty list), in page order.
std::vector<Sport> sportsInPageOrder(const std::vector<Follow>& follows) {
    // The set only answers membership; walking pageOrder gives the order and leaves out any sport
    // the pages don't list.
    const std::set<Sport> followed = FollowList::sports(follows);
    std::vector<Sport> sports;
    for (const Sport sport : OnboardingModel::pageOrder)
        if (followed.contains(sport))
            sports.push_back(sport);
    return sports;
}

// The first `count` entries of `grid` of kind `kind`, in grid order.
void appendFirst(std::vector<EntityResult>& picks, const std::vector<EntityResult>& grid, Follow::Kind kind,
                 size_t count) {
    // A grid with fewer matches than `count`, or an empty one, simply adds fewer chips.
    for (const EntityResult& entry : grid) {
        if (count == 0)
            return;
        if (entry.kind == kind) {
            picks.push_back(entry);
            --count;
        }
    }
}

} // namespace

OnboardingModel::OnboardingModel(AppSettings& settings, Secrets& secrets, FollowSearch& search)
    : m_settings(settings)
    , m_secrets(secrets)
    , m_search(search) {
    // The handler captures this, so the subscription is held in m_follows, which as the last
    // member is the first destroyed.
    m_follows = settings.observe([this](AppSettings::Key key) {
        if (key == AppSettings::Key::follows)
            followsChanged();
    });
}

void OnboardingModel::followsChanged() {
    const double now = height();
    if (now == m_height)
        return;
    // Stored before the callback, so a change of follows made inside onResize is compared with the
    // new height.
    m_height = now;
    if (onResize)
        onResize();
}

std::vector<OnboardingStep> OnboardingModel::steps() const {
    return onboardingSteps({.showSports = m_settings.showSports(), .showMarkets = m_settings.showMarkets()});
}

OnboardingModel::Position OnboardingModel::position() const {
    const std::vector<OnboardingStep> list = steps();
    const auto found = std::find(list.begin(), list.end(), m_step);
    // With sports hidden the list is welcome, markets, style, finish, so style is 3 of 4.
    return {
        .index = found == list.end() ? 1 : static_cast<int>(found - list.begin()) + 1,
        .count = static_cast<int>(list.size()),
    };
}

double OnboardingModel::height() const {
    if (m_step != OnboardingStep::picks)
        return baseHeight;
    // Three sports need 100 + 3 * 30 = 190, just the base height, so only the fourth makes the
    // card grow, to 220.
    return std::max(baseHeight, picksHeight + picksRowHeight * static_cast<double>(pickSports().size()));
}

std::vector<Sport> OnboardingModel::pickSports() const {
    return sportsInPageOrder(m_settings.follows());
}

OnboardingModel::Choices OnboardingModel::choices() const {
    const std::optional<std::string>& token = m_secrets.upstoxToken();
    return {
        .showSports = m_settings.showSports(),
        .showMarkets = m_settings.showMarkets(),
        .follows = m_settings.follows(),
        .refreshMode = m_settings.refreshMode(),
        .hasToken = token && !token->empty(),
    };
}

std::vector<EntityResult> OnboardingModel::picks(Sport sport) const {
    if (sport != Sport::f1) {
        std::vector<EntityResult> picks = FollowCatalog::quickPicks(sport, {});
        // Only ever shortens: resizing a shorter list would pad it with blank chips.
        if (picks.size() > catalogPicks)
            picks.resize(catalogPicks);
        return picks;
    }
    // Until the grid has loaded, "All" is the only F1 chip; afterwards there are at most five,
    // teams before drivers.
    std::vector<EntityResult> picks{EntityResult::all(Sport::f1)};
    appendFirst(picks, m_search.grid(), Follow::Kind::team, gridTeamPicks);
    appendFirst(picks, m_search.grid(), Follow::Kind::player, gridPlayerPicks);
    return picks;
}

bool OnboardingModel::isPicked(const EntityResult& result) const {
    const std::vector<Follow>& follows = m_settings.follows();
    if (follows.empty())
        return result.kind == Follow::Kind::all;
    return std::any_of(follows.begin(), follows.end(), [&](const Follow& f) { return f.id == result.id; });
}

// With the empty follow list a tap on an "All" chip changes nothing: it counts as picked, and no
// other follow of its sport is found. A specific chip is not picked then, so it goes through
// adding().
void OnboardingModel::togglePick(const EntityResult& result) {
    const std::vector<Follow>& follows = m_settings.follows();
    if (!isPicked(result)) {
        m_settings.setFollows(FollowList::adding(result, follows));
        return;
    }
    const bool othersOfSport = std::any_of(follows.begin(), follows.end(), [&](const Follow& f) {
        return f.sport == result.sport && f.id != result.id;
    });
    // A sport on the page keeps at least its "All" entry.
    if (othersOfSport || result.kind != Follow::Kind::all)
        m_settings.setFollows(FollowList::removing(result.id, follows));
}

void OnboardingModel::toggle(Sport sport) {
    m_settings.setFollows(FollowList::toggled(sport, m_settings.follows()));
}

void OnboardingModel::setDensity(DensityPreset preset) {
    apply(preset, m_settings);
}

void OnboardingModel::setRefresh(RefreshMode mode) {
    m_settings.setRefreshMode(mode);
}

void OnboardingModel::next() {
    // Steps compare in enum order, which is also list order. If sports are turned off while picks
    // is up, the first later step is markets. On finish nothing is later and the call does
    // nothing; complete() ends the flow.
    const std::vector<OnboardingStep> list = steps();
    // The first step of the list past the current one; that is the following
    // step, or the nearest one left after a step that dropped out.
    const auto following =
        std::find_if(list.begin(), list.end(), [this](OnboardingStep s) { return s > m_step; });
    if (following != list.end())
        go(*following);
}

void OnboardingModel::back() {
    const std::vector<OnboardingStep> list = steps();
    // Walks the list from its end, so the first smaller step is the nearest: from a dropped picks
    // page that is welcome.
    const auto preceding =
        std::find_if(list.rbegin(), list.rend(), [this](OnboardingStep s) { return s < m_step; });
    if (preceding != list.rend())
        go(*preceding);
}

void OnboardingModel::go(OnboardingStep target) {
    const bool isSportsPage = target == OnboardingStep::sports || target == OnboardingStep::picks;
    // Asking already on the sports page gives the grid a head start before picks shows it.
    // Repeating the call is harmless, as loadGrid() returns while a grid is loaded or loading.
    if (isSportsPage && FollowList::sports(m_settings.follows()).contains(Sport::f1))
        m_search.loadGrid();
    else if (target == OnboardingStep::markets || target == OnboardingStep::finish)
        m_secrets.loadIfNeeded();
    // Both flags compare with the old step, so they must be taken before m_step is overwritten;
    // height() reads m_step and must come after.
    const bool resizes = (m_step == OnboardingStep::picks) != (target == OnboardingStep::picks);
    const bool changes = target != m_step;
    m_step = target;
    m_height = height();
    if (changes)
        m_observers.notify();
    if (resizes && onResize)
        onResize();
    Log::app().info("Welcome: " + std::string(rawValue(target)));
}

void OnboardingModel::complete() {
    // Written before onFinish, so the flow is already marked done when the host closes the card.
    m_settings.setHasCompletedOnboarding(true);
    Log::app().info(std::string("Welcome done: demo ") + (m_settings.demoMode() ? "true" : "false"));
    if (onFinish)
        onFinish();
}

void OnboardingModel::complete(Demo demo) {
    // Set first, because complete() logs the demo mode.
    m_settings.setDemoMode(demo == Demo::on);
    complete();
}

bool OnboardingModel::hasLiveData(const Choices& choices) {
    if (choices.showSports) {
        const std::set<Sport> sports = FollowList::sports(choices.follows);
        if (std::any_of(sports.begin(), sports.end(), [](Sport s) { return FollowList::live.contains(s); }))
            return true;
    }
    // A stored token counts only while markets are shown.
    return choices.showMarkets && choices.hasToken;
}

std::vector<std::string> OnboardingModel::summary(const Choices& choices) {
    std::vector<std::string> lines;
    if (choices.showSports) {
        std::vector<std::string> names;
        for (const Sport sport : sportsInPageOrder(choices.follows))
            names.emplace_back(displayName(sport));
        std::string line = "Sports: " + joined(names, ", ");
        std::vector<std::string> specific;
        // Keeps the order of the follow list, unlike the sport names, and drops specific follows
        // past the third without a sign.
        for (const Follow& follow : choices.follows)
            if (follow.kind != Follow::Kind::all && specific.size() < summaryNames)
                specific.push_back(follow.name);
        if (!specific.empty())
            line += " · " + joined(specific, ", ");
        lines.push_back(std::move(line));
    }
    if (choices.showMarkets) {
        if (choices.hasToken)
            lines.push_back("Markets: Upstox, " + UnicodeText::lowercased(refreshLabel(choices.refreshMode)) +
                            " refresh");
        else
            lines.emplace_back("Markets: in the demo until there's an Upstox token");
    }
    // Comes last, and is the only line when both sports and markets are hidden.
    if (!hasLiveData(choices))
        lines.emplace_back("Nothing live to show yet, so the demo is the place to start");
    return lines;
}

std::string OnboardingModel::shortLabel(const EntityResult& entry) {
    // Short enough to read as it is.
    constexpr size_t shortName = 15;
    constexpr size_t shortCode = 5;
    switch (entry.kind) {
    case Follow::Kind::all:
        return "All";
    case Follow::Kind::competition: {
        // A name of 14 characters is kept; from 15 on, the first code of at most four characters
        // replaces it, or the full name stays if there is none.
        if (UnicodeText::characterCount(entry.name) < shortName)
            return entry.name;
        const auto code = std::find_if(entry.codes.begin(), entry.codes.end(), [](const std::string& c) {
            return UnicodeText::characterCount(c) < shortCode;
        });
        return code != entry.codes.end() ? *code : entry.name;
    }
    case Follow::Kind::player: {
        // Takes the last word, ignoring trailing spaces: "Ab Cde " has end 5 and space 2, so three
        // characters from 3 give "Cde". A single word starts at 0; an empty or blank name is
        // returned unchanged.
        const size_t end = entry.name.find_last_not_of(' ');
        if (end == std::string::npos)
            return entry.name;
        const size_t space = entry.name.find_last_of(' ', end);
        const size_t begin = space == std::string::npos ? 0 : space + 1;
        return entry.name.substr(begin, end + 1 - begin);
    }
    case Follow::Kind::team: {
        std::string name = entry.name;
        constexpr std::string_view men = " (men)";
        // Erasing pulls the rest of the name to `at`, so the search resumes there without skipping
        // text.
        for (size_t at = name.find(men); at != std::string::npos; at = name.find(men, at))
            name.erase(at, men.size());
        return name;
    }
    }
    return entry.name;
}

// summary() lowercases these labels within a sentence, so "Manual" reads as "manual refresh"
// there.
std::string_view OnboardingModel::refreshLabel(RefreshMode mode) {
    switch (mode) {
    case RefreshMode::live:
        return "15 s";
    case RefreshMode::everyMinute:
        return "1 min";
    case RefreshMode::every5Minutes:
        return "5 min";
    case RefreshMode::every15Minutes:
        return "15 min";
    case RefreshMode::manual:
        return "Manual";
    }
    return "";
}

} // namespace corvane
