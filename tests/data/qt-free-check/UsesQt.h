#pragma once

// A header the Qt-free check must reject.
#include <QString>
