#pragma once

#include "engine/base/Locale.h"
#include "markets/upstox/UpstoxInstrument.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class SettingsModel;

// The rules of the Markets tab: the notice above the list, the watch list as
// shown with what its rows do, Reset, and the symbol search's status line,
// results and footer. Every edit replaces the stored watch list with what a
// Watchlist operation makes of it, read at the moment of the edit; an edit the
// operation refuses stores nothing. The tab keeps no state of its own. Main
// thread.
class MarketsTab {
public:
    // The line under the search field.
    enum class Status {
        none,
        loading,      // the catalogue is being read
        failed,       // with failureText() and "Try Again"
        nothingFound, // the catalogue is ready and the query finds nothing
    };

    static constexpr std::string_view searchPrompt = "RELIANCE, Tata, Nifty IT…";

    // `locale` groups the catalogue's count in the footer.
    MarketsTab(SettingsModel& model, Locale locale)
        : m_model(model)
        , m_locale(std::move(locale)) {}

    // Why the list may not be what the strip shows, the first that applies:
    // markets switched off, demo mode, no token (once the keyring has been read).
    std::optional<std::string> notice() const;

    // The effective list: the stored one, or the standard list for none.
    const std::vector<UpstoxInstrument>& instruments() const;
    // Reset is offered while a list of the user's own is stored.
    bool canReset() const;
    void reset();
    // A row's button and menu, by the instrument's key.
    void remove(std::string_view key);
    void move(std::string_view key, int64_t step);
    // A drag of the rows at `offsets` to before the row at `destination`.
    void moveRows(const std::set<int64_t>& offsets, int64_t destination);

    // Whether a search result is in the list already.
    bool isListed(const UpstoxInstrument& instrument) const;
    // Adding is possible while the list holds fewer than the limit.
    bool canAdd() const;
    void add(const UpstoxInstrument& instrument);

    Status status() const;
    // The failed load's text; empty otherwise.
    std::string failureText() const;
    // Under the results once the catalogue is ready: its count, grouped for the locale.
    std::optional<std::string> searchFooter() const;
    // Under the list: the order and the limit.
    static std::string listFooter();
    // The line under a result's symbol: "Nifty 50 · NSE index".
    static std::string resultCaption(const UpstoxInstrument& instrument);
    // The line under a listed instrument's symbol, never with " index".
    static std::string rowCaption(const UpstoxInstrument& instrument);

    // Each time the tab comes on screen: starts the catalogue's load (unless it
    // is loading or ready) and the keyring's first read.
    void appear();

private:
    void store(std::vector<UpstoxInstrument> list);

    SettingsModel& m_model;
    Locale m_locale;
};

} // namespace corvane
