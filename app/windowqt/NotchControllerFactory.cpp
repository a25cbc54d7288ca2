#include "app/app/NotchControllerFactory.h"

#include "app/window/NotchController.h"
#include "app/windowqt/QtNotchPlatform.h"

namespace corvane {

std::unique_ptr<AppController> makeNotchController(std::unique_ptr<AppSettings> settings) {
    return std::make_unique<NotchController>(std::move(settings), std::make_unique<QtNotchPlatform>());
}

} // namespace corvane
