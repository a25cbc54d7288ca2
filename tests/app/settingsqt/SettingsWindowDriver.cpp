/*
 * Finds items in the live settings window and sends them synthetic mouse and key events. Searches
 * start from the window's content item or from a given root, and hidden items are left out. Clicks
 * and drags scroll the item's page first, then aim at the item's centre in scene coordinates. No
 * window or item is kept between calls: each method that needs the window asks the controller for
 * it again, so a window rebuilt after closing is picked up.
 */
#include "tests/app/settingsqt/SettingsWindowDriver.h"

#include "tests/support/QtEventLoop.h"
#include "tests/support/quick/VisibleItems.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace corvane::testing {

namespace {

QPoint centre(const QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

QQuickWindow& SettingsWindowDriver::open(std::optional<SettingsModel::Tab> tab) {
    m_controller.show(tab);
    QQuickWindow* shown = m_controller.window();
    if (!shown)
        throw std::runtime_error("no settings window");
    // EXPECT lets a timeout count as a failure while the caller still gets its reference.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
    return *shown;
}

// Throws when there is no window, because a reference can't stand for null. Don't hold the result
// across a close, as the controller may drop that window.
QQuickWindow& SettingsWindowDriver::window() const {
    QQuickWindow* shown = m_controller.window();
    if (!shown)
        throw std::runtime_error("no settings window");
    return *shown;
}

std::string SettingsWindowDriver::text(const QQuickItem* item) {
    return item->property("text").toString().toStdString();
}

std::vector<QQuickItem*>
SettingsWindowDriver::visibleItems(const std::function<bool(QQuickItem*)>& pick) const {
    // Qualified to reach the free function; the bare name would find this member and recurse
    // without end.
    return testing::visibleItems(window().contentItem(), pick);
}

QQuickItem* SettingsWindowDriver::named(const QString& objectName) const {
    const auto found = visibleItems([&](QQuickItem* item) { return item->objectName() == objectName; });
    return found.size() == 1 ? found.front() : nullptr;
}

std::vector<QQuickItem*> SettingsWindowDriver::namedFrom(const QString& prefix) const {
    return visibleItems([&](QQuickItem* item) { return item->objectName().startsWith(prefix); });
}

// Searches depth first, parents before children. A hidden root ends its whole branch, and a null
// root gives null, so the result of named() can be passed in unchecked.
QQuickItem* SettingsWindowDriver::inside(QQuickItem* root, const char* type) {
    if (!root || !root->isVisible())
        return nullptr;
    if (isA(root, type))
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = inside(child, type))
            return found;
    return nullptr;
}

QQuickItem* SettingsWindowDriver::withText(QQuickItem* root, const std::string& wanted) {
    if (!root || !root->isVisible())
        return nullptr;
    // An item without a text property reads as an empty string, so an empty `wanted` would match
    // the first such visible item.
    if (text(root) == wanted)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = withText(child, wanted))
            return found;
    return nullptr;
}

// Centres the item in its nearest flickable ancestor, or does nothing when it has none.
void SettingsWindowDriver::reveal(QQuickItem* item) {
    QQuickItem* page = item->parentItem();
    while (page && !page->inherits("QQuickFlickable"))
        page = page->parentItem();
    if (!page)
        return;
    // The mapped position already has the scroll offset taken off, so contentY is added back to
    // get the place within the content.
    const double top = item->mapToItem(page, QPointF()).y() + page->property("contentY").toDouble();
    const double contentHeight = page->property("contentHeight").toDouble();
    const double wanted = top + item->height() / 2 - page->height() / 2;
    // With a page 400 high, content 1000 high and an item 40 high at 700, wanted is 700 + 20 - 200
    // = 520, within 0 to 600. An item at 10 gives -170 and stops at 0. The inner max keeps the
    // upper bound from going below 0 when the content is shorter than the page, which std::clamp
    // doesn't allow.
    page->setProperty("contentY", std::clamp(wanted, 0.0, std::max(0.0, contentHeight - page->height())));
}

void SettingsWindowDriver::click(QQuickItem* item, Qt::MouseButton button) {
    ASSERT_TRUE(item);
    reveal(item);
    // The centre is taken after reveal(), since scrolling moves the item in the scene.
    QTest::mouseClick(&window(), button, Qt::NoModifier, centre(item));
}

void SettingsWindowDriver::type(QQuickItem* field, const QString& typed) {
    click(field);
    keys(typed);
}

void SettingsWindowDriver::keys(const QString& typed) {
    for (const QChar c : typed)
        QTest::keyClick(&window(), c.toLatin1());
}

void SettingsWindowDriver::drag(QQuickItem* item, double dy) {
    ASSERT_TRUE(item);
    reveal(item);
    QQuickWindow& shown = window();
    const QPoint from = centre(item);
    QTest::mousePress(&shown, Qt::LeftButton, Qt::NoModifier, from);
    constexpr int steps = 10;
    // Offsets grow evenly and are cut to whole pixels: a dy of 25 gives 2, 5, 7 and so on up to
    // 25, where the button is released.
    for (int step = 1; step <= steps; ++step)
        QTest::mouseMove(&shown, from + QPoint(0, static_cast<int>(dy * step / steps)));
    QTest::mouseRelease(&shown, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, static_cast<int>(dy)));
}

void SettingsWindowDriver::visit(const std::string& title, const std::string& shot) {
    const auto buttons =
        visibleItems([&](QQuickItem* item) { return isA(item, "QQuickTabButton") && text(item) == title; });
    // A failed ASSERT leaves only visit(), so the calling test goes on with the tab it had.
    ASSERT_EQ(buttons.size(), 1u) << title;
    click(buttons.front());
    runEventsFor(0);
    saveScreenshot(shot.empty() ? title : shot);
}

std::vector<std::string> SettingsWindowDriver::sectionTitles() const {
    return textsOf("sectionHeader");
}

std::vector<std::string> SettingsWindowDriver::textsOf(const QString& objectName) const {
    std::vector<std::string> texts;
    for (QQuickItem* item : visibleItems([&](QQuickItem* item) { return item->objectName() == objectName; }))
        texts.push_back(text(item));
    return texts;
}

void SettingsWindowDriver::waitForFrame() const {
    QQuickWindow& shown = window();
    bool drawn = false;
    const QMetaObject::Connection frames =
        QObject::connect(&shown, &QQuickWindow::frameSwapped, &shown, [&] { drawn = true; });
    // Asked for after connecting, so that the frame it causes can't be missed.
    shown.update();
    EXPECT_TRUE(runEventsUntil([&] { return drawn; }, 10000));
    // The lambda refers to the local `drawn`, so the connection must not outlive this call.
    QObject::disconnect(frames);
}

void SettingsWindowDriver::saveScreenshot(const std::string& name) const {
    const QByteArray folder = qgetenv("CORVANE_SETTINGS_SCREENSHOTS");
    // Leaves before any waiting, so runs without the variable lose no time here.
    if (folder.isEmpty())
        return;
    runEventsFor(100);
    // Only the name is put in lower case, not the folder: "General" becomes settings-general.png.
    const QString file =
        QString::fromUtf8(folder) + "/settings-" + QString::fromStdString(name).toLower() + ".png";
    EXPECT_TRUE(window().grabWindow().save(file)) << file.toStdString();
}

} // namespace corvane::testing
