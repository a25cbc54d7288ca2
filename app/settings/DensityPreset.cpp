/*
 * Translates between the density choice and the two settings behind it; reading looks at the
 * ticker mode alone.
 */
#include "app/settings/DensityPreset.h"

#include "app/persistence/AppSettings.h"

namespace corvane {

DensityPreset densityPreset(const AppSettings& settings) {
    return settings.tickerMode() == TickerMode::pinned ? DensityPreset::focused : DensityPreset::everything;
}

void apply(DensityPreset preset, AppSettings& settings) {
    switch (preset) {
    case DensityPreset::focused:
        settings.setTickerMode(TickerMode::pinned);
        settings.setShowDailyQuote(false);
        break;
    case DensityPreset::everything:
        // Only a pinned ticker is changed: any other mode already reads as everything, so
        // overwriting it would lose the user's paging choice.
        if (settings.tickerMode() == TickerMode::pinned)
            settings.setTickerMode(TickerMode::scroll);
        settings.setShowDailyQuote(true);
        break;
    }
}

} // namespace corvane
