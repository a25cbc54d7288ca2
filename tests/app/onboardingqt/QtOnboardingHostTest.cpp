#include "app/onboardingqt/QtOnboardingHost.h"

#include "app/following/FollowList.h"
#include "app/persistence/AppSettings.h"
#include "app/persistence/Secrets.h"
#include "platform/qt/QtConversion.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/quick/VisibleItems.h"
#include "tests/support/settings/SettingsModelFixture.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickItem>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Strings = std::vector<std::string>;

// The notch window's height, and the bottom edge of its notch row (y up),
// under which the card hangs.
constexpr double windowHeight = 424;
constexpr double rowBottom = 400;

std::string text(const QQuickItem* item, const char* property = "text") {
    return item->property(property).toString().toStdString();
}

// Records the mouse events that reach `window` past the card, whose host must
// come later: a filter installed later runs first.
class EventProbe final : public QObject {
public:
    explicit EventProbe(QWidget& window) { window.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            ++mouseEvents;
        return false;
    }
    int mouseEvents = 0;
};

class QtOnboardingHostTest : public ::testing::Test {
protected:
    QtOnboardingHostTest() {
        window.resize(1512, static_cast<int>(windowHeight));
        // As the notch window places the card.
        model.onResize = [this] {
            host.setFrame(frame());
        };
        host.setFrame(frame());
        host.renderNow();
    }

    // The card's frame in the window for the model's height now.
    Rect frame() const { return {522, rowBottom - model.height(), 468, model.height()}; }

    // The visible items of the card that `pick` takes, in the order of the item tree.
    std::vector<QQuickItem*> items(const std::function<bool(QQuickItem*)>& pick) const {
        return testing::visibleItems(host.rootItem(), pick);
    }

    QQuickItem* named(const QString& objectName) const {
        const auto found = items([&](QQuickItem* item) { return item->objectName() == objectName; });
        return found.size() == 1 ? found.front() : nullptr;
    }

    // The visible control (chip or button) titled `title`.
    QQuickItem* control(const std::string& title) const {
        const auto found = items([&](QQuickItem* item) {
            return item->property("title").isValid() && text(item, "title") == title;
        });
        return found.size() == 1 ? found.front() : nullptr;
    }

    Strings titles(const char* objectName) const {
        Strings all;
        for (QQuickItem* item : items([&](QQuickItem* i) { return i->objectName() == objectName; }))
            all.push_back(text(item));
        return all;
    }

    // The buttons of the footer and the chips, by title, in the order of the item tree.
    Strings controls() const {
        Strings all;
        for (QQuickItem* item : items([](QQuickItem* i) { return i->property("title").isValid(); }))
            all.push_back(text(item, "title"));
        return all;
    }

    // A point of the card (its own coordinates, y down) in the notch window.
    QPointF inWindow(QPointF point) const {
        return {frame().minX() + point.x(), windowHeight - rowBottom + point.y()};
    }

    // A point of `item`, by default its middle, in the notch window.
    QPointF at(const QQuickItem* item, std::optional<QPointF> local = std::nullopt) const {
        return inWindow(item->mapToScene(local.value_or(QPointF(item->width() / 2, item->height() / 2))));
    }

    void send(QEvent::Type type, QPointF point, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, window.mapToGlobal(point), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
    void press(QPointF point) { send(QEvent::MouseButtonPress, point, Qt::LeftButton); }
    void release(QPointF point) { send(QEvent::MouseButtonRelease, point, Qt::NoButton); }
    // Clicks `point` of the notch window and lets the card draw what changed.
    void click(QPointF point) {
        press(point);
        release(point);
        host.renderNow();
    }
    void click(const QQuickItem* item) {
        ASSERT_TRUE(item);
        click(at(item));
    }

    // The card as last drawn, over the black outline.
    QImage picture() const {
        const ImagePtr& image = host.cardLayer()->contents();
        QImage shown(image->width(), image->height(), QImage::Format_RGB32);
        shown.fill(Qt::black);
        QPainter painter(&shown);
        painter.drawImage(0, 0, wrapImage(*image));
        return shown;
    }

    // With CORVANE_TEST_SCREENSHOTS naming a folder, the card as it looks now.
    void keep(const std::string& name) const {
        const char* folder = std::getenv("CORVANE_TEST_SCREENSHOTS");
        if (!folder)
            return;
        EXPECT_TRUE(
            picture().save(QString::fromStdString(std::string(folder) + "/welcome-" + name + ".png")));
    }

    QApplication& application = testing::qtTestApplication();
    testing::LogCapture log;
    testing::SettingsModelFixture fixture;
    AppSettings& settings = fixture.settings();
    OnboardingModel model{settings, fixture.secrets(), fixture.followSearch()};
    QWidget window;
    EventProbe probe{window};
    QtOnboardingHost host{model, window};
};

TEST_F(QtOnboardingHostTest, TheCardWalksFromTheWelcomeToTheEnd) {
    ASSERT_TRUE(host.rootItem()) << ::testing::PrintToString(log.messages(LogCategory::app));
    const LayerPtr& card = host.cardLayer();

    struct Page {
        const char* step;
        std::string title;
        std::string counter;
        Strings controls;
        int height;
    };
    const std::vector<Page> pages{
        {"welcome",
         "Welcome to Lumaro",
         "1 / 6",
         {"Sports & Markets", "Sports", "Markets", "Skip", "Continue"},
         190},
        {"sports",
         "Which sports?",
         "2 / 6",
         {"F1", "Cricket", "Tennis", "Football", "Back", "Continue"},
         190},
        // Four sports' picks: 100 + 4 × 30 points.
        {"picks",
         "Anyone in particular?",
         "3 / 6",
         {"All", "All", "India", "Australia", "England", "All", "Grand Slams", "Sinner", "Alcaraz", "All",
          "Premier League", "UCL", "ISL", "Back", "Continue"},
         220},
        {"markets", "Indian markets", "4 / 6", {"Add Token in Settings…", "Back", "Continue"}, 190},
        {"style",
         "How should it look?",
         "5 / 6",
         {"Everything, scrolling", "One item, still", "Beside the notch", "In a strip below it", "15 s",
          "1 min", "5 min", "15 min", "Manual", "Back", "Continue"},
         190},
        {"finish", "You're set", "6 / 6", {"Back", "Watch the Demo", "Start with Live Data"}, 190},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.step);
        keep(page.step);
        EXPECT_EQ(titles("title"), Strings{page.title});
        EXPECT_EQ(titles("counter"), Strings{page.counter});
        EXPECT_EQ(controls(), page.controls);
        // The card is drawn whole at its frame, at scale 1 here.
        EXPECT_EQ(card->frame(), frame());
        ASSERT_TRUE(card->contents());
        EXPECT_EQ(card->contents()->width(), 468);
        EXPECT_EQ(card->contents()->height(), page.height);
        EXPECT_EQ(host.rootItem()->height(), page.height);
        if (page.title != "You're set")
            click(control("Continue"));
    }

    int finishes = 0;
    model.onFinish = [&] {
        ++finishes;
    };
    click(control("Start with Live Data"));
    EXPECT_FALSE(settings.demoMode());
    EXPECT_TRUE(settings.hasCompletedOnboarding());
    EXPECT_EQ(finishes, 1);
}

TEST_F(QtOnboardingHostTest, ChipsWriteTheChoiceAndShowIt) {
    // The chip that is on is white, with black text; the others a faint fill.
    QQuickItem* both = control("Sports & Markets");
    QQuickItem* markets = control("Markets");
    ASSERT_TRUE(both && markets);
    const auto fill = [&](const QQuickItem* chip) {
        const QPointF corner = chip->mapToScene(QPointF(4, chip->height() / 2));
        return picture().pixel(corner.toPoint());
    };
    EXPECT_EQ(fill(both), qRgb(255, 255, 255));
    EXPECT_EQ(qRed(fill(markets)), 13) << "white at 5 % on black";

    click(markets);
    EXPECT_FALSE(settings.showSports());
    EXPECT_TRUE(settings.showMarkets());
    EXPECT_EQ(titles("counter"), Strings{"1 / 4"});
    EXPECT_EQ(fill(markets), qRgb(255, 255, 255));
    EXPECT_EQ(qRed(fill(both)), 13);

    // Every sport has a live feed: each chip says so with its dot.
    click(control("Sports & Markets"));
    click(control("Continue"));
    Strings details;
    for (QQuickItem* item : items([](QQuickItem* i) { return i->objectName() == "liveDot"; }))
        details.push_back(text(item->parentItem()->childItems().back()));
    EXPECT_EQ(details, (Strings{"Live", "Live", "Live", "Live"}));
    click(control("Tennis"));
    EXPECT_EQ(FollowList::sports(settings.follows()),
              (std::set<Sport>{Sport::f1, Sport::cricket, Sport::football}));

    // The picks: a chip per pick, on while picked.
    click(control("Continue"));
    click(control("India"));
    EXPECT_EQ(settings.follows().back().id, "cricket.ind-men");
    EXPECT_TRUE(control("India")->property("isOn").toBool());
    EXPECT_FALSE(control("Australia")->property("isOn").toBool());

    // The style follows the settings, also when they change elsewhere.
    click(control("Continue"));
    click(control("Continue"));
    settings.setTickerMode(TickerMode::page);
    EXPECT_TRUE(control("Everything, scrolling")->property("isOn").toBool());
    click(control("One item, still"));
    EXPECT_EQ(settings.tickerMode(), TickerMode::pinned);
    click(control("In a strip below it"));
    EXPECT_EQ(settings.placement(), Placement::belowNotch);
    click(control("Manual"));
    EXPECT_EQ(settings.refreshMode(), RefreshMode::manual);
    keep("style-chosen");
}

TEST_F(QtOnboardingHostTest, ButtonsTakeThePressOnlyOnTheirShapeAndDimWhileHeld) {
    QQuickItem* next = control("Continue");
    QQuickItem* skip = control("Skip");
    ASSERT_TRUE(next && skip);
    QQuickItem* face = next->childItems().front();

    // Held: 60 % at once; dragged off and back, it follows the pointer.
    press(at(next));
    EXPECT_DOUBLE_EQ(face->opacity(), 0.6);
    send(QEvent::MouseMove, at(next, QPointF(-20, -20)), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(face->opacity(), 1);
    send(QEvent::MouseMove, at(next), Qt::LeftButton);
    release(at(next));
    EXPECT_DOUBLE_EQ(face->opacity(), 1);
    EXPECT_EQ(model.step(), OnboardingStep::sports);
    click(control("Back"));
    ASSERT_EQ(model.step(), OnboardingStep::welcome);

    // Two quick clicks, as the window hands them on: the second press comes as
    // the double click. Each acts.
    const QPointF onNext = at(control("Continue"));
    click(onNext);
    send(QEvent::MouseButtonDblClick, onNext, Qt::LeftButton);
    release(onNext);
    EXPECT_EQ(model.step(), OnboardingStep::picks);
    model.back();
    model.back();
    host.renderNow();

    // The primary button's corner lies outside its capsule; the quiet button's
    // corner is its own.
    next = control("Continue");
    click(at(next, QPointF(1, 1)));
    EXPECT_EQ(model.step(), OnboardingStep::welcome);
    EXPECT_EQ(probe.mouseEvents, 0) << "the card takes what lands on it";
    click(at(skip, QPointF(1, 1)));
    EXPECT_TRUE(settings.hasCompletedOnboarding());
    EXPECT_TRUE(settings.demoMode()) << "skipping leaves the demo on";

    // Beside the card the window gets its own events.
    click(inWindow(QPointF(-10, 50)));
    EXPECT_EQ(probe.mouseEvents, 2);
}

TEST_F(QtOnboardingHostTest, TheMarketsPageFollowsTheToken) {
    settings.setShowSports(false);
    host.renderNow();
    click(control("Continue"));
    ASSERT_EQ(model.step(), OnboardingStep::markets);
    EXPECT_EQ(titles("tokenStatus"), Strings{"No token yet"});
    int requests = 0;
    model.onAddToken = [&] {
        ++requests;
    };
    click(control("Add Token in Settings…"));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(model.step(), OnboardingStep::markets);

    // Saved in the settings window meanwhile: the page follows.
    fixture.secrets().setUpstoxToken("analytics-token");
    while (!fixture.secrets().upstoxToken()) {
        ASSERT_TRUE(fixture.main->waitForTasks());
        fixture.main->drain();
    }
    host.renderNow();
    EXPECT_EQ(titles("tokenStatus"), Strings{"Token saved · NIFTY, SENSEX, BANKNIFTY and ten large caps"});
    EXPECT_FALSE(control("Add Token in Settings…"));
    keep("markets-token");
}

TEST_F(QtOnboardingHostTest, WithNothingLiveTheFinishOffersTheDemoFirst) {
    settings.setShowSports(false);
    model.next();
    model.next();
    model.next();
    host.renderNow();
    ASSERT_EQ(model.step(), OnboardingStep::finish);
    EXPECT_EQ(titles("summaryLine"),
              (Strings{"Markets: in the demo until there's an Upstox token",
                       "Nothing live to show yet, so the demo is the place to start"}));
    EXPECT_EQ(controls(), (Strings{"Back", "Start Anyway", "Watch the Demo"}));
    keep("finish-demo");
    click(control("Start Anyway"));
    EXPECT_FALSE(settings.demoMode());
    EXPECT_TRUE(settings.hasCompletedOnboarding());
    EXPECT_EQ(log.messages(LogCategory::app).back(), "Welcome done: demo false");
}

} // namespace
} // namespace corvane
