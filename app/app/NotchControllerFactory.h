#pragma once

#include "app/app/AppController.h"
#include "app/persistence/AppSettings.h"

#include <memory>

namespace corvane {

// The controller of the notch window over `settings`, which it owns from then
// on. Defined by the package that builds the window; main thread only.
std::unique_ptr<AppController> makeNotchController(std::unique_ptr<AppSettings> settings);

} // namespace corvane
