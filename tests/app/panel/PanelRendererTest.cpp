/*
 * Drives a PanelRenderer with a fake text rasteriser and a manual clock, and checks the layers it
 * builds, the text it requests and how it answers the pointer. The usual path is update() with
 * rows and footer lines, which renews the plan, then place(), which sizes the rectangle from that
 * plan and calls configure(). Later calls scroll, hover or fade the layers already there. View
 * coordinates grow upwards but panel and content coordinates downwards, so tests convert points
 * through the fixture's helpers. Scroll offset, hover and fade carry over between steps, so the
 * order of steps matters.
 */
#include "app/panel/PanelRenderer.h"

#include "app/render/ItemLayer.h"
#include "tests/support/LayerPrinting.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/text/FakeTextRasterizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using E = TextSegment::Emphasis;
using Group = TickerItem::Group;
using Call = testing::FakeTextRasterizer::Call;

// The id is also the title and the end of the link, so an opened address tells which row it came
// from.
PanelRow liveRow(const std::string& id, const std::string& line) {
    PanelRow row;
    row.id = id;
    row.title = id;
    row.dot = StatusDot::live;
    row.line = {{line, E::primary}};
    row.category = "sports";
    row.group = Group::live;
    row.link = Url::webLink("https://example.com/" + id);
    return row;
}

// isRealItem is false, so this row gets neither a highlight nor a pin, although hit tests still
// return it.
PanelRow placeholder() {
    PanelRow row;
    row.id = "placeholder";
    row.title = "Nothing live right now";
    row.line = {{"Nothing live right now", E::secondary}};
    row.category = "app";
    row.group = Group::live;
    row.isRealItem = false;
    return row;
}

// Every layer under `layer`, itself included.
void forEachLayer(const Layer& layer, const std::function<void(const Layer&)>& visit) {
    visit(layer);
    for (const LayerPtr& sublayer : layer.sublayers())
        forEachLayer(*sublayer, visit);
}

// The panel with fake text (a point per byte) on the manual media clock.
class PanelRendererTest : public ::testing::Test {
protected:
    // Sizes the panel from its plan, with its top left at (100, 400) in the view.
    void place(double scale = 2) {
        // Call this after update(), because the size comes from the current plan. The top edge
        // stays at view y 400 whatever the height: a panel 141 high starts at 259.
        const PanelPlan& plan = panel.plan();
        rect = {100, 400 - plan.height, plan.width, plan.height};
        panel.configure(rect, scale);
    }
    // The view point of a panel point.
    Point view(Point panelPoint) const { return {rect.minX() + panelPoint.x, rect.maxY() - panelPoint.y}; }
    // The view point of a content point with the list scrolled as it is.
    Point viewOfContent(double x, double y) const {
        // Unscrolled, content y 112 is panel y 126, which is view y 400 − 126 = 274.
        return view({x, panel.plan().viewport.minY() + y - panel.scrollOffset()});
    }
    // The rasteriser's last call for a line starting with `text`.
    const Call* callFor(const std::string& text) const {
        // Matching looks at the last segment because a favourite's star is a segment of its own
        // before the text. Later matches overwrite earlier ones; null means no such line was
        // rasterised since the calls were last cleared.
        const Call* found = nullptr;
        for (const Call& call : fakeText.calls())
            if (!call.segments.empty() && call.segments.back().text.starts_with(text))
                found = &call;
        return found;
    }
    // Index 0 is the highlight, so headings and row layers start at 1.
    const Layer& contentLayer(size_t index) const { return *panel.content()->sublayers().at(index); }

    // Media time stands at 1000 until a test moves it, so the fade times below read as 1000 plus
    // seconds.
    testing::ManualMediaClock clock{1000};
    testing::FakeTextRasterizer fakeText;
    // Declared after the rasteriser it is constructed with, so it is built later and destroyed
    // earlier.
    PanelRenderer panel{fakeText};
    Rect rect;
};

TEST_F(PanelRendererTest, DrawsNothingBeforeItHasARectangle) {
    EXPECT_EQ(panel.layer()->opacity(), 0);
    EXPECT_EQ(panel.plan(), PanelPlan::make({}, 0));
    // The size is known without a rectangle: 74 of content plus 52 for a footer of one line.
    EXPECT_EQ(panel.update({liveRow("a", "IND 245/3")}, {"Demo · scripted data, not live"}),
              (Size{484, 126}));
    // A rectangle of zero width counts as none, so still no text is drawn.
    panel.configure({100, 100, 0, 126}, 2);
    EXPECT_EQ(panel.content()->sublayers().size(), 1u); // the highlight alone
    EXPECT_TRUE(panel.footer()->sublayers().empty());
    EXPECT_TRUE(fakeText.calls().empty());
    EXPECT_EQ(panel.cachedTexts(), 0u);
}

// With a point per byte, widths can be added up by hand. "2,345" is 5 wide and ends at 440, where
// the pin target begins, so it starts at 435. The age ends 12 before that at 423 and, being 6
// wide, starts at 417.
TEST_F(PanelRendererTest, DrawsARowFromTheRightAndTheFooterUnderAHairline) {
    PanelRow row = liveRow("a", "IND 245/3");
    row.isStale = true;
    row.isFavourite = true;
    row.value = {{"2,345", E::primary}};
    row.age = "5m ago";
    row.details = {{{"RR 5.4", E::secondary}}, {{"Need 20", E::primary}}};
    // "Sports", "LIVE NOW", the row at (22, 48, 440, 41); a footer of one line.
    panel.update({row}, {"Demo · scripted data, not live"});
    place();
    ASSERT_EQ(rect, (Rect{100, 259, 484, 141}));
    // The list's top is 14 below the panel's, at 386, and 89 down from there is 297.
    EXPECT_EQ(panel.list()->frame(), (Rect{100, 297, 484, 89}));
    EXPECT_EQ(panel.content()->frame(), (Rect{0, 0, 484, 89}));

    // The highlight, the two headings, then the row's layers.
    ASSERT_EQ(panel.content()->sublayers().size(), 9u);
    EXPECT_EQ(panel.content()->sublayers()[0], panel.highlight());
    EXPECT_TRUE(panel.highlight()->isHidden());
    struct Expected {
        const char* name;
        Rect frame;
        double opacity;
    };
    // The line starts 11 from the dot's left edge, so 5 after the dot itself. Its star takes three
    // bytes in UTF-8 and the space one, which makes it 4 + 9 = 13 wide. The details come to 6 + 8
    // + 7 = 21, the separator's middle dot counting two bytes. A stale row dims to 0.6, and its
    // details by a further 0.85.
    const Expected expected[] = {
        {"column heading", {22, 0, 6, 26}, 1},
        {"section heading", {22, 26, 17, 22}, 1}, // "LIVE NOW" with 1.1 of tracking, snapped
        {"value, 22 in from the right", {435, 48, 5, 26}, 0.6},
        {"age, 12 before the value, never dimmed", {417, 48, 6, 26}, 1},
        {"dot", {22, 58, 6, 6}, 0.6},
        {"line, 11 after the dot, with the star", {33, 48, 13, 26}, 0.6},
        {"detail line", {33, 71, 21, 15}, 0.6 * 0.85},
        {"pin target", {440, 48, 22, 26}, 1},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        const Layer& layer = contentLayer(i + 1);
        EXPECT_EQ(layer.frame(), expected[i].frame);
        EXPECT_DOUBLE_EQ(layer.opacity(), expected[i].opacity);
    }
    // The cast is unchecked and relies on the order just tested, in which layer 5 is the dot.
    const auto& dot = static_cast<const ShapeLayer&>(contentLayer(5));
    EXPECT_EQ(dot.fillColor(), ItemLayer::dotColor(StatusDot::live));
    EXPECT_EQ(dot.path(), Path::ellipse({0, 0, 6, 6}));
    EXPECT_EQ(&contentLayer(8), panel.pinLayers().at(0).get());
    EXPECT_TRUE(contentLayer(8).isHidden());

    // The line starts with a secondary star and has the room left of the age.
    const Call* line = callFor("IND");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->segments, (TextLine{{"\u2605 ", E::secondary}, {"IND 245/3", E::primary}}));
    // A gap of 10 stays free between the line and the age, which leaves 374.
    EXPECT_EQ(line->options.maxWidth, 417 - 10 - 33);
    // The detail line joins the groups that fit up to the pin target.
    const Call* detail = callFor("Need");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->segments,
              (TextLine{{"RR 5.4", E::secondary}, {"   \u00b7   ", E::secondary}, {"Need 20", E::primary}}));

    // The footer: 12 above the panel's bottom, a line every 14 points, under a
    // one-pixel hairline 6 below the list.
    EXPECT_EQ(panel.footer()->frame(), (Rect{100, 271, 484, 14}));
    ASSERT_EQ(panel.footer()->sublayers().size(), 1u);
    EXPECT_EQ(panel.footer()->sublayers()[0]->frame().origin, (Point{22, 0}));
    EXPECT_EQ(callFor("Demo")->options.maxWidth, 440);
    EXPECT_FALSE(panel.hairline()->isHidden());
    // At scale 2 one device pixel is half a point.
    EXPECT_EQ(panel.hairline()->frame(), (Rect{122, 291, 440, 0.5}));
    EXPECT_EQ(panel.bottomFade()->frame(), (Rect{100, 297, 484, 18}));
    // The viewport is exactly as high as the content, so nothing lies below it to hint at.
    EXPECT_TRUE(panel.bottomFade()->isHidden());
}

// A live row and a quote together give both column headings, a section heading and the divider in
// one drawing.
TEST_F(PanelRendererTest, EachStyleDrawsWithItsFontColourHeightAndTracking) {
    PanelRow row = liveRow("a", "IND 245/3");
    row.age = "40s ago";
    row.details = {{{"RR 5.4", E::secondary}}};
    PanelRow quote;
    quote.id = "q";
    quote.category = "markets";
    quote.line = {{"TCS", E::primary}};
    quote.value = {{"3,900.00", E::primary}};
    panel.update({row, quote}, {"Data: ESPN"});
    place();
    using W = TextFont::Weight;
    // An empty font or colour means the request must carry none, so one slipping in fails the case
    // too.
    struct Expected {
        const char* text;
        double height;
        std::optional<TextFont> font;
        std::optional<Color> color;
        double tracking;
    };
    const Expected expected[] = {
        {"IND", 26, std::nullopt, std::nullopt, 0},
        {"3,900.00", 26, std::nullopt, std::nullopt, 0},
        {"RR", 15, TextFont{11, W::regular}, std::nullopt, 0},
        {"40s", 26, TextFont{10, W::regular}, std::nullopt, 0},
        {"Data", 14, TextFont{10, W::regular}, std::nullopt, 0},
        {"Sports", 26, TextFont{12, W::semibold}, Color::white(0.92), 0},
        {"Markets", 26, TextFont{12, W::semibold}, Color::white(0.92), 0},
        {"LIVE NOW", 22, TextFont{9, W::semibold}, Color::white(0.38), 1.1},
    };
    for (const Expected& style : expected) {
        SCOPED_TRACE(style.text);
        const Call* call = callFor(style.text);
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->height, style.height);
        EXPECT_EQ(call->scale, 2);
        EXPECT_EQ(call->options.font, style.font);
        EXPECT_EQ(call->options.color, style.color);
        EXPECT_EQ(call->options.tracking, style.tracking);
        EXPECT_FALSE(call->options.opaque);
    }
    // A divider one device pixel wide between the columns.
    const Layer& divider = contentLayer(4);
    // The highlight, Sports, LIVE NOW and Markets come first, so the divider is layer 4. The plan
    // gives it no width; the renderer draws it one pixel wide. Its height is the 89 of the taller
    // column less the 4 it starts at.
    EXPECT_EQ(divider.frame(), (Rect{442, 4, 0.5, 85}));
    EXPECT_EQ(divider.backgroundColor(), PanelRenderer::hairlineColor);
}

// The value is 430 wide and starts at 10, so the line's share would be 10 − 10 − 22 = −22; it gets
// a minimum of 20 instead. The detail's 500 exceed the 418 between the row's left edge at 22 and
// the pin target at 440.
TEST_F(PanelRendererTest, ANarrowRowKeepsRoomForItsLineAndDetailsThatDoNotFitAreLeftOut) {
    PanelRow row = liveRow("a", "IND 245/3");
    row.dot.reset();
    row.value = {{std::string(430, '9'), E::primary}};
    row.details = {{{std::string(500, 'x'), E::secondary}}};
    panel.update({row}, {});
    place();
    const Call* line = callFor("IND");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->options.maxWidth, 20);
    // A detail group that does not fit is never requested, rather than drawn and cut short.
    EXPECT_EQ(callFor("xxx"), nullptr);
    // Value, line (at the frame's left edge: no dot) and pin target; no detail.
    ASSERT_EQ(panel.content()->sublayers().size(), 6u);
    EXPECT_EQ(contentLayer(4).frame().origin, (Point{22, 48}));
    // No footer lines: the hairline hides and the footer has no height.
    EXPECT_TRUE(panel.hairline()->isHidden());
    EXPECT_EQ(panel.footer()->frame().height(), 0);
}

// update() draws nothing while there is no rectangle, so the first five requests all come from
// place().
TEST_F(PanelRendererTest, TheTextCacheHoldsExactlyTheLatestRedraw) {
    const std::vector<PanelRow> rows{liveRow("a", "IND 245/3"), liveRow("b", "AUS 190/4")};
    panel.update(rows, {"Demo · scripted data, not live"});
    place();
    // Sports, LIVE NOW, two lines, one footer line.
    EXPECT_EQ(fakeText.calls().size(), 5u);
    EXPECT_EQ(panel.cachedTexts(), 5u);

    // The same rows and lines, or the same rectangle and scale: nothing at all.
    fakeText.clearCalls();
    // Comparing the revision shows that repeated input leaves the layers untouched, not just the
    // text.
    const uint64_t revision = panel.layer()->subtreeRevision();
    panel.update(rows, {"Demo · scripted data, not live"});
    panel.configure(rect, 2);
    EXPECT_TRUE(fakeText.calls().empty());
    EXPECT_EQ(panel.layer()->subtreeRevision(), revision);

    // A changed row draws only its new text; the old one leaves the cache.
    panel.update({rows[0], liveRow("b", "AUS 191/4")}, {"Demo · scripted data, not live"});
    ASSERT_EQ(fakeText.calls().size(), 1u);
    EXPECT_EQ(fakeText.calls()[0].segments, (TextLine{{"AUS 191/4", E::primary}}));
    // Still five: the new text takes the place of the old one, which would otherwise make six.
    EXPECT_EQ(panel.cachedTexts(), 5u);

    // A new scale starts the cache afresh.
    fakeText.clearCalls();
    panel.configure(rect, 1);
    // Even unchanged texts are drawn again, because the ones held were rasterised for scale 2.
    EXPECT_EQ(fakeText.calls().size(), 5u);
    for (const Call& call : fakeText.calls())
        EXPECT_EQ(call.scale, 1);
    EXPECT_EQ(panel.cachedTexts(), 5u);
}

TEST_F(PanelRendererTest, ScrollingClampsToTheContentAndTheBottomFadeShowsWhileMoreLiesBelow) {
    std::vector<PanelRow> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back(liveRow("row" + std::to_string(i), "Row " + std::to_string(i)));
    panel.update(rows, {"a", "b"});
    place();
    // 48 + 20 × 26 of content in a viewport of 360 − 66.
    const double end = 568 - 294;
    ASSERT_EQ(panel.plan().maximumScroll(), end);
    const auto contentY = [&] {
        return panel.content()->frame().minY();
    };
    // The content layer's y grows upwards within the list, so at offset 0 its lower edge hangs 274
    // below the viewport's and rises by as much as the list scrolls.
    EXPECT_EQ(contentY(), -end);
    EXPECT_FALSE(panel.bottomFade()->isHidden());

    struct Step {
        const char* name;
        double delta;
        double offset;
        bool fadeHidden;
    };
    // Each delta starts from the previous step's offset: 100, then 173.4 more to reach 273.4,
    // which is 0.6 short of the end at 274, then 0.2 to cross the half-point threshold that hides
    // the fade.
    const Step steps[] = {
        {"up at the top: nothing", -10, 0, false},
        {"down", 100, 100, false},
        {"more than half a point from the end", end - 100.6, end - 0.6, false},
        {"within half a point of the end", 0.2, end - 0.4, true},
        {"past the end: clamped", 50, end, true},
        {"further down: nothing", 5, end, true},
        {"back up", -end + 10, 10, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        panel.scroll(step.delta);
        // Fractional deltas add rounding errors, so offsets are compared with a tolerance.
        EXPECT_NEAR(panel.scrollOffset(), step.offset, 1e-9);
        EXPECT_NEAR(contentY(), step.offset - end, 1e-9);
        EXPECT_EQ(panel.bottomFade()->isHidden(), step.fadeHidden);
    }

    // Fewer rows clamp the offset to the new content; content that fits never scrolls.
    panel.scroll(end);
    // No place() is needed here: 14 rows and two footer lines still reach the height limit of 360,
    // so the rectangle stays right and update() has to clamp by itself, to 412 − 294 = 118.
    panel.update(std::vector<PanelRow>(rows.begin(), rows.begin() + 14), {"a", "b"});
    EXPECT_EQ(panel.scrollOffset(), 48 + 14 * 26 - 294);
    panel.update({rows[0]}, {});
    place();
    EXPECT_EQ(panel.scrollOffset(), 0);
    panel.scroll(40);
    // One row's 74 of content fills a viewport of 74, so the maximum scroll is 0.
    EXPECT_EQ(panel.scrollOffset(), 0);
    EXPECT_EQ(contentY(), 0);
    EXPECT_TRUE(panel.bottomFade()->isHidden());
}

// The highlight is the row's frame widened by the hit slop of 8 on each side and inset by 1 above
// and below, so {22, 86, 440, 26} becomes {14, 87, 456, 24}.
TEST_F(PanelRendererTest, ThePointerMovesTheHighlightAndShowsPinButtons) {
    PanelRow pinned = liveRow("b", "AUS 190/4");
    pinned.isPinned = true;
    // The placeholder at content y 26; "LIVE NOW" at 64; a at 86, b at 112.
    panel.update({placeholder(), liveRow("a", "IND 245/3"), pinned}, {});
    place();
    ASSERT_EQ(panel.plan().rowFrames[1], (Rect{22, 86, 440, 26}));

    using Look = std::optional<PanelRenderer::PinLook>;
    // Reads a pin's look back from its layer: none when hidden, otherwise whether it is filled and
    // the alpha of its colour. Exactly one of fill and stroke must be set; with neither, the alpha
    // of −1 makes the comparison fail as well.
    const auto lookOf = [&](size_t index) -> Look {
        const ShapeLayer& pin = *panel.pinLayers().at(index);
        if (pin.isHidden())
            return std::nullopt;
        const std::optional<Color> colour = pin.fillColor() ? pin.fillColor() : pin.strokeColor();
        EXPECT_NE(pin.fillColor().has_value(), pin.strokeColor().has_value());
        return PanelRenderer::PinLook{pin.fillColor().has_value(), colour ? colour->alpha : -1};
    };
    struct Step {
        const char* name;
        std::optional<Point> point; // content coordinates
        std::optional<size_t> highlighted;
        bool onPin;
        Look a;
        Look b;
        std::optional<Rect> highlight;
    };
    // A pinned row shows its button with or without a pointer, an unpinned one only while its row
    // is hovered. On the button itself both take the same pinHot look. Moving on to b or the
    // placeholder takes a's button away again.
    const Step steps[] = {
        {"no pointer yet", std::nullopt, std::nullopt, false, std::nullopt, PanelRenderer::pinned,
         std::nullopt},
        {"over a", Point{200, 96}, 1, false, PanelRenderer::pinFaint, PanelRenderer::pinned,
         Rect{14, 87, 456, 24}},
        {"on a's pin", Point{450, 96}, 1, true, PanelRenderer::pinHot, PanelRenderer::pinned,
         Rect{14, 87, 456, 24}},
        {"over b, pinned", Point{17, 120}, 2, false, std::nullopt, PanelRenderer::pinned,
         Rect{14, 113, 456, 24}},
        {"on b's pin", Point{469, 120}, 2, true, std::nullopt, PanelRenderer::pinHot, Rect{14, 113, 456, 24}},
        {"8 beyond b", Point{470, 120}, std::nullopt, false, std::nullopt, PanelRenderer::pinned,
         std::nullopt},
        {"back on b's pin", Point{450, 120}, 2, true, std::nullopt, PanelRenderer::pinHot,
         Rect{14, 113, 456, 24}},
        {"over the placeholder", Point{200, 36}, std::nullopt, false, std::nullopt, PanelRenderer::pinned,
         std::nullopt},
        {"over a again", Point{200, 96}, 1, false, PanelRenderer::pinFaint, PanelRenderer::pinned,
         Rect{14, 87, 456, 24}},
        {"gone", std::nullopt, std::nullopt, false, std::nullopt, PanelRenderer::pinned, std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // An empty point means that the pointer has left.
        panel.pointerMoved(step.point ? std::optional(viewOfContent(step.point->x, step.point->y))
                                      : std::nullopt);
        EXPECT_EQ(panel.highlighted(), step.highlighted);
        EXPECT_EQ(panel.isOnPin(), step.onPin);
        EXPECT_EQ(lookOf(1), step.a);
        EXPECT_EQ(lookOf(2), step.b);
        EXPECT_EQ(lookOf(0), std::nullopt); // the placeholder never shows a pin
        EXPECT_EQ(panel.highlight()->isHidden(), !step.highlight);
        if (step.highlight) {
            EXPECT_EQ(panel.highlight()->frame(), *step.highlight);
        }
        EXPECT_FALSE(panel.highlight()->hasAnimations()); // the highlight jumps
    }

    // The same hover again changes no layer.
    panel.pointerMoved(viewOfContent(200, 96));
    // Taken after the first hover, which does change layers. The second point is in the same row
    // and also off its pin.
    const uint64_t revision = panel.layer()->subtreeRevision();
    panel.pointerMoved(viewOfContent(210, 97));
    EXPECT_EQ(panel.layer()->subtreeRevision(), revision);

    // Rows fewer than the highlighted index clear the highlight.
    panel.pointerMoved(viewOfContent(200, 120));
    ASSERT_EQ(panel.highlighted(), 2u);
    panel.update({placeholder(), liveRow("a", "IND 245/3")}, {});
    // With two rows left, index 2 would point past the end of rowFrames.
    EXPECT_EQ(panel.highlighted(), std::nullopt);
    EXPECT_TRUE(panel.highlight()->isHidden());
}

// The placeholder answers row() but not pinRow(), even where a real row would have its pin target.
TEST_F(PanelRendererTest, HitTestsAndThePinMenusPoint) {
    panel.update({placeholder(), liveRow("a", "IND 245/3")}, {});
    place();
    EXPECT_EQ(panel.row(viewOfContent(200, 36)), placeholder());
    EXPECT_EQ(panel.pinRow(viewOfContent(450, 36)), std::nullopt);
    EXPECT_EQ(panel.row(viewOfContent(200, 96))->id, "a");
    EXPECT_EQ(panel.pinRow(viewOfContent(450, 96))->id, "a");
    // x 430 is inside the row but left of the pin target, which starts at 440.
    EXPECT_EQ(panel.pinRow(viewOfContent(430, 96)), std::nullopt);
    // Content y 70 falls on the LIVE NOW heading, which spans 64 to 86.
    EXPECT_EQ(panel.row(viewOfContent(200, 70)), std::nullopt);

    // The lower left corner of a's pin target: content (440, 112).
    EXPECT_EQ(panel.pinPoint("a"), viewOfContent(440, 112));
    // The same point worked out by hand, so that a mistake in the view helper cannot hide: 100 +
    // 440 across and 400 − 126 = 274 up.
    EXPECT_EQ(panel.pinPoint("a"), (Point{540, 400 - (14 + 112)}));
    EXPECT_EQ(panel.pinPoint("nothing"), std::nullopt);
}

// openLink() returns true only if it hands a link to openURL, which takes a row under the point, a
// web link on it and an opener.
TEST_F(PanelRendererTest, OpensOnlyWebLinks) {
    PanelRow file = liveRow("f", "A file");
    file.link = Url::parse("file:///etc/passwd");
    PanelRow none = liveRow("n", "No link");
    none.link.reset();
    panel.update({liveRow("a", "IND 245/3"), file, none}, {});
    place();
    std::vector<std::string> opened;
    // Created before the first attempt so that the messages of every attempt below are captured.
    const testing::LogCapture log;
    const auto open = [&](size_t index) {
        const Rect& frame = panel.plan().rowFrames[index];
        return panel.openLink(viewOfContent(200, frame.minY() + 5));
    };
    EXPECT_FALSE(open(0)); // no opener yet
    panel.openURL = [&](const Url& url) {
        opened.push_back(url.string());
    };
    EXPECT_TRUE(open(0));
    EXPECT_FALSE(open(1));
    EXPECT_FALSE(open(2));
    // Panel y 5 lies above the viewport, which begins at 14, so no row is hit.
    EXPECT_FALSE(panel.openLink(view({5, 5})));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a"}));
    // Five attempts leave two messages: a missing opener, link or row fails silently, and only the
    // refused scheme is reported.
    EXPECT_EQ(log.messages(LogCategory::window),
              (std::vector<std::string>{"Opening https://example.com/a",
                                        "Not opening a link of scheme \"file\": only web links open"}));
}

TEST_F(PanelRendererTest, FadesInAfterADelayAndOutAtOnceFromWhatIsOnScreen) {
    panel.update({liveRow("a", "IND 245/3")}, {"x"});
    place();
    const Layer& root = *panel.layer();
    // The opacity on screen at a given time. opacity() differs from it during a fade, because it
    // takes the final value as soon as setVisible() is called.
    const auto shown = [&](double at) {
        return root.presentation(at).opacity;
    };

    panel.setVisible(true, true);
    EXPECT_EQ(root.opacity(), 1);
    const Animation* fadeIn = root.animation("visibility");
    ASSERT_NE(fadeIn, nullptr);
    EXPECT_EQ(shown(1000), 0);
    EXPECT_EQ(shown(1000.079), 0);  // the old opacity holds through the delay
    EXPECT_GT(shown(1000.19), 0.5); // halfway, eased out
    EXPECT_LT(shown(1000.19), 1);
    EXPECT_EQ(shown(1000.31), 1);

    // Asked again while fading in: the same fade runs on.
    clock.setNow(1000.1);
    panel.setVisible(true, true);
    // The same animation object is still attached; a new one would begin the delay again.
    EXPECT_EQ(root.animation("visibility"), fadeIn);

    // Hiding starts at once from the opacity on screen and takes 0.1 s.
    clock.setNow(1000.19);
    // Read before setVisible(), which replaces the fade that this value comes from.
    const double midway = shown(1000.19);
    panel.setVisible(false, true);
    EXPECT_EQ(root.opacity(), 0);
    EXPECT_DOUBLE_EQ(shown(1000.19), midway);
    EXPECT_GT(shown(1000.24), 0);
    EXPECT_LT(shown(1000.24), midway);
    EXPECT_EQ(shown(1000.30), 0);

    // At once: hidden now, the fade in under way ends.
    panel.setVisible(true, true);
    panel.setVisible(false, false);
    EXPECT_EQ(root.animation("visibility"), nullptr);
    EXPECT_EQ(shown(1000.19), 0);
    // A fade in left running would show the panel by now, so 0 proves that it is gone.
    EXPECT_EQ(shown(1000.5), 0);

    // Once a fade is over, nothing in the panel moves.
    panel.setVisible(true, true);
    clock.setNow(1001);
    // The clock has passed the end of the fade, and a finished animation is no longer reported.
    EXPECT_EQ(root.animation("visibility"), nullptr);
    size_t animated = 0;
    // Walks the whole tree, so an animation left on a sublayer is caught as well as one on the
    // root.
    forEachLayer(root, [&](const Layer& layer) { animated += layer.hasAnimations() ? 1 : 0; });
    EXPECT_EQ(animated, 0u);
}

} // namespace
} // namespace corvane
