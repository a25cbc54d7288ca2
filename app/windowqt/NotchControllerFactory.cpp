#include "app/app/NotchControllerFactory.h"

#include "app/window/NotchControllerMaker.h"
#include "app/windowqt/QtNotchPlatform.h"

namespace corvane {

// Supplies the Qt platform and moves it, with the settings, into the two-argument
// makeNotchController.
std::unique_ptr<AppController> makeNotchController(std::unique_ptr<AppSettings> settings) {
    return makeNotchController(std::move(settings), std::make_unique<QtNotchPlatform>());
}

} // namespace corvane
