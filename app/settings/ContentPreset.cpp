/*
 * Maps the sports and markets switches to one preset and back; both switches off also reads as
 * `both`, so applying that result turns the two on.
 */
#include "app/settings/ContentPreset.h"

#include "app/persistence/AppSettings.h"

namespace corvane {

ContentPreset contentPreset(const AppSettings& settings) {
    if (settings.showSports() && !settings.showMarkets())
        return ContentPreset::sports;
    if (!settings.showSports() && settings.showMarkets())
        return ContentPreset::markets;
    return ContentPreset::both;
}

void apply(ContentPreset preset, AppSettings& settings) {
    settings.setShowSports(preset != ContentPreset::markets);
    settings.setShowMarkets(preset != ContentPreset::sports);
}

} // namespace corvane
