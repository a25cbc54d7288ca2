#pragma once

#include "app/settings/SettingsModel.h"
#include "app/settings/SettingsWindowController.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>

class QQuickWindow;

namespace corvane {

// The settings window: "Lumaro Settings", a fixed 540 × 500 pt tab view under
// its menu bar, drawn by Qt Quick (the views in qml/) over thin adapters of the
// settings model, its settings and the tabs' rules.
//
// No window exists until the first show(). Showing builds it when there is
// none, centred on the primary screen, on the model's tab; an existing one
// keeps its place and size. Either way it comes to the front and logs
// "Settings opened". Closing it logs "Settings closed" and, on a later turn of
// the event loop unless it was shown again meanwhile, drops the window with its
// QML engine and adapters (and returns the freed heap to the system), so the
// next show() builds a fresh one, on the tab last shown. Each tab's page is
// made when its tab is first shown. The window is an ordinary one, so the task
// bar lists it only while it is open.
//
// Qt Quick draws with its software renderer (set for the program when the
// first window is built): a form needs no GPU and the program loads no GL
// driver for it. Main thread only; needs the Qt application; the model must
// outlive the controller.
class QtSettingsWindow final : public QObject, public SettingsWindowController {
    Q_OBJECT
public:
    // `version`: the program's version, for "About Lumaro".
    QtSettingsWindow(SettingsModel& model, std::string version);
    ~QtSettingsWindow() override;

    bool isWindowVisible() const override;
    void show(std::optional<SettingsModel::Tab> tab) override;

    // The window while there is one, for tests; null otherwise.
    QQuickWindow* window() const;

protected:
    // Hears the window close.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Content;

    void build();
    void windowWillClose();

    SettingsModel& m_model;
    std::string m_version;
    std::unique_ptr<Content> m_content;
};

} // namespace corvane
