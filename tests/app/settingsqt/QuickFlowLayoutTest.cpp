#include "app/settingsqt/QuickFlowLayout.h"

#include "tests/support/QtEventLoop.h"
#include "tests/support/QtTestApplication.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace corvane {
namespace {

// Three items of their own and two of a Repeater, which itself takes no place,
// and a hidden one, which takes none either.
const char* const source = R"(
import QtQuick
import Corvane.Layouts

FlowLayout {
    spacing: 6
    Rectangle { implicitWidth: 40; implicitHeight: 20 }
    Rectangle { implicitWidth: 50; implicitHeight: 24 }
    Repeater {
        model: [60, 30]
        Rectangle { required property int modelData; implicitWidth: modelData; implicitHeight: 18 }
    }
    Rectangle { implicitWidth: 10; implicitHeight: 10; visible: false }
}
)";

class QuickFlowLayoutTest : public ::testing::Test {
protected:
    QuickFlowLayoutTest() {
        QuickFlowLayout::registerType();
        QQmlComponent component(&engine);
        component.setData(source, QUrl());
        layout.reset(qobject_cast<QuickFlowLayout*>(component.create()));
        if (!layout) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        layout->setParentItem(window.contentItem());
        window.resize(400, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The laid-out items' places, in item order.
    std::vector<QRectF> places() const {
        std::vector<QRectF> found;
        for (const QQuickItem* item : layout->childItems())
            if (item->isVisible() && !item->inherits("QQuickRepeater"))
                found.emplace_back(item->x(), item->y(), item->width(), item->height());
        return found;
    }

    // Lets the window lay the items out before a frame, as often as it takes
    // (up to 5 s) for them to stand at `expected`.
    void expectPlaces(const std::vector<QRectF>& expected) {
        testing::runEventsUntil([&] { return places() == expected; });
        EXPECT_EQ(places(), expected);
    }

    QApplication& application = testing::qtTestApplication();
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QuickFlowLayout> layout;
};

TEST_F(QuickFlowLayoutTest, WrapsItsItemsFlushRightAndTakesTheHeightTheyNeed) {
    ASSERT_TRUE(layout);
    // Unplaced, it would like one line: 40 + 50 + 60 + 30 and three gaps.
    expectPlaces(std::vector<QRectF>{{0, 0, 40, 20}, {46, 0, 50, 24}, {102, 0, 60, 18}, {168, 0, 30, 18}});
    EXPECT_EQ(layout->implicitWidth(), 198);
    EXPECT_EQ(layout->implicitHeight(), 24);

    // 100 wide: 40 and 50 share a line, 60 and 30 the next, each flush right.
    layout->setWidth(100);
    expectPlaces(std::vector<QRectF>{{4, 0, 40, 20}, {50, 0, 50, 24}, {4, 30, 60, 18}, {70, 30, 30, 18}});
    EXPECT_EQ(layout->implicitHeight(), 48);

    // An item that grows moves the lines; one that goes takes its place with it.
    layout->childItems().front()->setImplicitWidth(47);
    layout->childItems().at(1)->setImplicitWidth(47);
    expectPlaces(std::vector<QRectF>{{0, 0, 47, 20}, {53, 0, 47, 24}, {4, 30, 60, 18}, {70, 30, 30, 18}});
    layout->childItems().front()->setVisible(false);
    expectPlaces(std::vector<QRectF>{{53, 0, 47, 24}, {4, 30, 60, 18}, {70, 30, 30, 18}});

    layout->setSpacing(0);
    expectPlaces(std::vector<QRectF>{{53, 0, 47, 24}, {10, 24, 60, 18}, {70, 24, 30, 18}});
    EXPECT_EQ(layout->implicitHeight(), 42);
}

} // namespace
} // namespace corvane
