/*
 * Feeds the Markets tab from the stored watchlist, the symbol search and the secrets holder. Edits
 * start from the stored list, let a Watchlist function build the new one and go through store(),
 * while the rows come from the effective list. The search's state drives the status, the failure
 * text and the footer. appear() asks both the search and the secrets to load.
 */
#include "app/settings/MarketsTab.h"

#include "app/persistence/AppSettings.h"
#include "app/persistence/Secrets.h"
#include "app/settings/SettingsModel.h"
#include "engine/base/Numbers.h"
#include "engine/base/TrimBlanks.h"
#include "markets/SymbolSearch.h"
#include "markets/Watchlist.h"
#include "markets/upstox/UpstoxWatchlist.h"

#include <unicode/numberformatter.h>

namespace corvane {

namespace {

// A whole number with the locale's grouping separators: 13,456 in English.
std::string grouped(int64_t value, const Locale& locale) {
    // ICU calls do nothing more once the status holds a failure, so the single check after the
    // chain covers both formatting steps. On failure formatInteger() supplies the text instead.
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(locale.icuLocale())
                                        .formatInt(value, status)
                                        .toString(status);
    if (U_FAILURE(status))
        return formatInteger(value);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

std::optional<std::string> MarketsTab::notice() const {
    const AppSettings& settings = m_model.settings();
    const Secrets& secrets = m_model.secrets();
    // The first reason that applies wins: with markets switched off, neither demo mode nor a
    // missing token is mentioned.
    if (!settings.showMarkets())
        return "Markets are switched off in General → What to show.";
    if (settings.demoMode())
        return "Demo mode is on, so the ticker shows the demo's prices. This list is what it shows with "
               "live data.";
    // Before the secrets are loaded, a missing token proves nothing, so the notice waits rather
    // than asking for one that may be stored.
    if (secrets.isLoaded() && !secrets.upstoxToken())
        return "Prices need your Upstox token, in the Data tab.";
    return std::nullopt;
}

const std::vector<UpstoxInstrument>& MarketsTab::instruments() const {
    return Watchlist::effective(m_model.settings().watchlist());
}

bool MarketsTab::canReset() const {
    // Asks the stored list, not the effective one: after a reset the stored list is empty and
    // there is nothing left to reset.
    return !m_model.settings().watchlist().empty();
}

void MarketsTab::reset() {
    // Takes the same path as the edits, so resetting an already empty list writes nothing.
    store({});
}

void MarketsTab::store(std::vector<UpstoxInstrument> list) {
    // A refused edit gives the list back as it was: nothing to write.
    if (list != m_model.settings().watchlist())
        m_model.settings().setWatchlist(std::move(list));
}

void MarketsTab::remove(std::string_view key) {
    store(Watchlist::removing(key, m_model.settings().watchlist()));
}

void MarketsTab::move(std::string_view key, int64_t step) {
    store(Watchlist::moving(key, step, m_model.settings().watchlist()));
}

void MarketsTab::moveRows(const std::set<int64_t>& offsets, int64_t destination) {
    store(Watchlist::movingFromOffsets(offsets, destination, m_model.settings().watchlist()));
}

bool MarketsTab::isListed(const UpstoxInstrument& instrument) const {
    return Watchlist::contains(instrument, m_model.settings().watchlist());
}

bool MarketsTab::canAdd() const {
    // Counts the effective list, the one on show, rather than the stored one.
    return instruments().size() < UpstoxWatchlist::limit;
}

void MarketsTab::add(const UpstoxInstrument& instrument) {
    store(Watchlist::adding(instrument, m_model.settings().watchlist()));
}

MarketsTab::Status MarketsTab::status() const {
    const SymbolSearch& search = m_model.symbolSearch();
    // Loading and failure are judged first and outrank whatever the query and results hold at that
    // moment.
    const SymbolSearch::State& state = search.state();
    if (state.is<SymbolSearch::State::Loading>())
        return Status::loading;
    if (state.is<SymbolSearch::State::Failed>())
        return Status::failed;
    // "Nothing found." only once the catalogue is there to find things in.
    if (state.is<SymbolSearch::State::Ready>() && !trimmedBlanks(search.query()).empty() &&
        search.results().empty())
        return Status::nothingFound;
    return Status::none;
}

std::string MarketsTab::failureText() const {
    // The pointer is null unless the search has failed, so the text is empty in the other states.
    const auto* failed = m_model.symbolSearch().state().as<SymbolSearch::State::Failed>();
    return failed ? failed->text : "";
}

std::optional<std::string> MarketsTab::searchFooter() const {
    const auto* ready = m_model.symbolSearch().state().as<SymbolSearch::State::Ready>();
    // The count exists only in the ready state, so there is no footer while the catalogue loads or
    // after it failed.
    if (!ready)
        return std::nullopt;
    return grouped(ready->count, m_locale) +
           " shares, ETFs and indices on NSE and BSE, from the list Upstox publishes each morning.";
}

std::string MarketsTab::listFooter() {
    return "Drag to reorder: the ticker shows them in this order. Up to " +
           formatInteger(static_cast<int64_t>(UpstoxWatchlist::limit)) +
           "; Upstox prices them all in one request.";
}

std::string MarketsTab::resultCaption(const UpstoxInstrument& instrument) {
    // An index is told from a share by its key: one such as "NSE_INDEX|Nifty 50" gets " index"
    // after the exchange, while a key without that marker keeps the plain row caption.
    return rowCaption(instrument) + (instrument.key.find("_INDEX|") != std::string::npos ? " index" : "");
}

std::string MarketsTab::rowCaption(const UpstoxInstrument& instrument) {
    return instrument.name + " · " + instrument.exchange();
}

void MarketsTab::appear() {
    // Without these calls the tab could stay incomplete: the footer needs a ready catalogue, and
    // the token notice needs loaded secrets.
    m_model.symbolSearch().load();
    m_model.secrets().loadIfNeeded();
}

} // namespace corvane
