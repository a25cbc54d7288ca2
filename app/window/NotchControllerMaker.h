#pragma once

#include "app/app/AppController.h"
#include "app/persistence/AppSettings.h"
#include "app/window/NotchPlatform.h"

#include <memory>

namespace corvane {

// The notch controller over `settings` and `platform`, both owned by it from
// then on (see NotchController). Declared apart from the controller, whose
// header reaches the scheduler, so that a Qt adapter can make one: Qt's `emit`
// keyword would clash there. Main thread only.
std::unique_ptr<AppController> makeNotchController(std::unique_ptr<AppSettings> settings,
                                                   std::unique_ptr<NotchPlatform> platform);

} // namespace corvane
