#pragma once

// A header the layering check must reject: platform/ sits below app/.
#include "app/feed/Feed.h"
