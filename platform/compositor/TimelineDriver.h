#pragma once

#include <QObject>
#include <QTimer>

#include <optional>

namespace corvane {

// Keeps the animation timeline's reports flowing in a Qt program: a single-shot
// timer armed for the timeline's next due time calls AnimationTimeline::fireDue.
// Held by whoever paints layers (each compositor holds one reference); the last
// release uninstalls it. Main thread only.
class TimelineDriver : public QObject {
    Q_OBJECT
public:
    static void acquire();
    static void release();
    // Whether a report is due: its timer is armed.
    static bool isArmed();

private:
    TimelineDriver();
    ~TimelineDriver() override;
    void arm(std::optional<double> due);

    QTimer m_timer;
};

} // namespace corvane
