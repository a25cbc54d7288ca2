#pragma once

#include "app/settingsqt/QtSettingsWindow.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

// Opens the settings window of a QtSettingsWindow and works it as a user would:
// finds its visible items, clicks and types into them (scrolling their page to
// them first), visits tabs and reads section headings. With
// CORVANE_SETTINGS_SCREENSHOTS=<folder> (and an X server in
// QT_QPA_PLATFORM=xcb) it saves what it is asked to as
// <folder>/settings-<name>.png. Main thread; needs the Qt application.
class SettingsWindowDriver {
public:
    explicit SettingsWindowDriver(QtSettingsWindow& controller)
        : m_controller(controller) {}

    // Shows the window (on `tab` when given) and waits until it is exposed.
    // Throws std::runtime_error naming the log when no window came.
    QQuickWindow& open(std::optional<SettingsModel::Tab> tab = std::nullopt);
    QQuickWindow& window() const;

    // The visible items of the window (its pop-ups included) that `pick` takes,
    // in the order of the item tree.
    std::vector<QQuickItem*> visibleItems(const std::function<bool(QQuickItem*)>& pick) const;
    // The one visible item named `objectName`; null when none or several.
    QQuickItem* named(const QString& objectName) const;
    // The visible items whose object name starts with `prefix`.
    std::vector<QQuickItem*> namedFrom(const QString& prefix) const;

    // Clicks the middle of `item` with `button`, scrolling its page to it first.
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton);
    // Clicks `field` and types `text` into it.
    void type(QQuickItem* field, const QString& text);
    // Types `text` (Latin-1) where the focus is.
    void keys(const QString& text);
    // Presses `item` in its middle, moves by `dy` in small steps and lets go.
    void drag(QQuickItem* item, double dy);
    // Clicks the tab `title`; `shot` names its screenshot (the tab's name by default).
    void visit(const std::string& title, const std::string& shot = "");
    std::vector<std::string> sectionTitles() const;
    // The texts of the visible items named `objectName`, in tree order.
    std::vector<std::string> textsOf(const QString& objectName) const;
    // With CORVANE_SETTINGS_SCREENSHOTS set, the window as it looks now.
    void saveScreenshot(const std::string& name) const;
    // Waits until the window has drawn what it shows now, its layouts done.
    void waitForFrame() const;

    static std::string text(const QQuickItem* item);
    // Whether `item` is a `type` (QQuickSwitch for a Switch), whichever style made it.
    static bool isA(const QQuickItem* item, const char* type) { return item->inherits(type); }
    // The first visible `type` at or under `root`.
    static QQuickItem* inside(QQuickItem* root, const char* type);
    // The first visible item at or under `root` whose text is `text`.
    static QQuickItem* withText(QQuickItem* root, const std::string& text);
    static void reveal(QQuickItem* item);

private:
    QtSettingsWindow& m_controller;
};

} // namespace corvane::testing
