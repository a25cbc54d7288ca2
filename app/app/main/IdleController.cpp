#include "app/app/NotchControllerFactory.h"

#include <utility>

namespace corvane {

namespace {

// The program's controller while it has no notch window: it keeps the settings
// and starts nothing, so the application runs windowless.
class IdleController final : public AppController {
public:
    explicit IdleController(std::unique_ptr<AppSettings> settings)
        : m_settings(std::move(settings)) {}

    void start() override {}
    void openSettings() override {}

private:
    std::unique_ptr<AppSettings> m_settings;
};

} // namespace

std::unique_ptr<AppController> makeNotchController(std::unique_ptr<AppSettings> settings) {
    return std::make_unique<IdleController>(std::move(settings));
}

} // namespace corvane
