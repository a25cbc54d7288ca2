#include "tests/app/window/NotchControllerFixture.h"

#include "platform/layers/BasicAnimation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane::windowtest {
namespace {

// The window sits at (0, 550) on the laptop panel; in its coordinates the notch
// row is (650, 400, 212, 32), and this point is on the resting wing.
constexpr double windowBottom = 550;
constexpr Point onTheWing{560, 416};

// Longer than the outline's spring and either fade.
constexpr double settled = 1;
// Timers fire at their deadlines, give or take a rounding error of the sums
// that make them: waits reach this far past a deadline.
constexpr double slack = 1e-6;

void firstRun(AppSettings& settings) {
    settings.setHasCompletedOnboarding(false);
}

class NotchControllerWelcomeTest : public NotchControllerTest {
protected:
    // The view of the card on show.
    FakeOnboardingHost& host() {
        EXPECT_FALSE(parts.onboardingHosts.empty());
        return *parts.onboardingHosts.back();
    }

    void moveTo(Point point) { parts.panel->movePointer({point.x, point.y + windowBottom}); }
};

TEST_F(NotchControllerWelcomeTest, AFirstRunOpensTheCardUnderTheNotch) {
    NotchController& notch = started(firstRun);
    ASSERT_TRUE(notch.onboarding());
    ASSERT_EQ(parts.onboardingHosts.size(), 1u);
    EXPECT_EQ(&host().model, notch.onboarding());
    EXPECT_EQ(log.messages(LogCategory::app).back(), "Welcome card opened");

    // The outline springs open to a 468 × 190 card hanging from the notch row,
    // where the card sits; the card's outline takes the clicks.
    EXPECT_TRUE(notch.morph());
    EXPECT_EQ(notch.shown(), NotchLayout::welcomeShape(190));
    EXPECT_EQ(host().frames.back(), Rect(522, 210, 468, 190));
    const Path outline = notch.layout()->path(NotchLayout::welcomeShape(190), notch.style());
    EXPECT_EQ(notch.pointer().interactiveShape, outline);
    EXPECT_EQ(notch.notchView().interactivePath, outline);

    // The card's layer fades in over 0.25 s, quickly at first.
    const LayerPtr& card = host().layer();
    EXPECT_EQ(card->superlayer(), notch.notchView().contentLayer().get());
    EXPECT_EQ(card->frame(), notch.notchView().contentLayer()->bounds());
    EXPECT_EQ(card->presentation().opacity, 0);
    timers.advance(0.125);
    EXPECT_GT(card->presentation().opacity, 0.6);
    EXPECT_LT(card->presentation().opacity, 1);
    timers.advance(0.125);
    EXPECT_EQ(card->presentation().opacity, 1);

    // The strip stands aside and the pointer changes nothing.
    for (TickerRenderer* ticker : {&notch.bandTicker(), &notch.stripTicker()})
        EXPECT_TRUE(ticker->isPaused());
    EXPECT_EQ(notch.bandTicker().layer()->opacity(), 0);
    moveTo(onTheWing);
    timers.advance(settled);
    EXPECT_EQ(notch.hover().phase, Phase::resting);
    EXPECT_FALSE(notch.hover().pending);
    EXPECT_EQ(notch.shown(), NotchLayout::welcomeShape(190));

    // With the flow done before, a start shows no card.
    make().start();
    EXPECT_FALSE(controller->onboarding());
    EXPECT_EQ(parts.onboardingHosts.size(), 1u);
}

TEST_F(NotchControllerWelcomeTest, TheCardFollowsTheHeightOfTheStep) {
    NotchController& notch = started(firstRun);
    timers.advance(settled);
    OnboardingModel& flow = host().model;
    flow.next();
    EXPECT_EQ(notch.shown(), NotchLayout::welcomeShape(190));
    // Four sports listed on the picks step: 100 + 4 × 30.
    flow.next();
    EXPECT_EQ(flow.step(), OnboardingStep::picks);
    EXPECT_TRUE(notch.morph());
    EXPECT_EQ(notch.shown(), NotchLayout::welcomeShape(220));
    EXPECT_EQ(host().frames.back(), Rect(522, 180, 468, 220));
    flow.back();
    EXPECT_EQ(notch.shown(), NotchLayout::welcomeShape(190));
    EXPECT_EQ(host().frames.back(), Rect(522, 210, 468, 190));
}

TEST_F(NotchControllerWelcomeTest, FinishingClosesTheCardAndTheStripComesBack) {
    NotchController& notch = started(firstRun);
    timers.advance(settled);
    // Resting on the wing while the card is up.
    moveTo(onTheWing);
    OnboardingModel& flow = host().model;
    const LayerPtr card = host().layer();
    const std::function<void()> finish = flow.onFinish;

    // The welcome page's "Skip".
    flow.complete();
    EXPECT_TRUE(notch.settings().hasCompletedOnboarding());
    EXPECT_FALSE(notch.onboarding());
    EXPECT_EQ(notch.shown(), notch.layout()->resting);
    EXPECT_FALSE(notch.bandTicker().isPaused());
    EXPECT_EQ(notch.bandTicker().layer()->opacity(), 1);
    EXPECT_FALSE(notch.pointer().interactiveShape);

    // The card fades out over 0.12 s, then leaves the view.
    timers.advance(0.06);
    EXPECT_NEAR(card->presentation().opacity, 0.5, 1e-9);
    EXPECT_TRUE(card->superlayer());
    timers.advance(0.06 + slack);
    main->drain();
    EXPECT_FALSE(card->superlayer());

    // The pointer left on the wing drops the strip without another move.
    timers.advance(0.08 + slack);
    EXPECT_EQ(notch.hover().phase, Phase::peeking);

    // Finishing again, or once the controller is gone, does nothing.
    finish();
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
    controller.reset();
    finish();
}

TEST_F(NotchControllerWelcomeTest, TheSettingsWindowOpensTheCardInPlaceOfTheOpenPanel) {
    NotchController& notch = started();
    notch.hover().phase = Phase::expanded;
    notch.present(false);
    ASSERT_EQ(notch.panelList().layer()->opacity(), 1);

    notch.settingsModel().onShowWelcome();
    notch.settingsModel().onShowWelcome();
    EXPECT_EQ(parts.onboardingHosts.size(), 1u) << "a second request keeps the first card";
    EXPECT_EQ(notch.hover().phase, Phase::resting);
    EXPECT_EQ(notch.panelList().layer()->opacity(), 0);
    EXPECT_EQ(notch.shown(), NotchLayout::welcomeShape(190));

    // The token button opens the Data tab and leaves the card up.
    host().model.onAddToken();
    EXPECT_EQ(parts.settingsWindow->tabs,
              (std::vector<std::optional<SettingsModel::Tab>>{SettingsModel::Tab::data}));
    EXPECT_TRUE(notch.onboarding());
}

} // namespace
} // namespace corvane::windowtest
