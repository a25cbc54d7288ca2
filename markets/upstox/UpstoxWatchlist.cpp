/*
 * Supplies the default instruments and narrows any list to requested symbols by a linear search
 * per symbol, handing back copies that do not depend on the list passed in.
 */
#include "markets/upstox/UpstoxWatchlist.h"

#include "engine/base/UnicodeText.h"

#include <algorithm>

namespace corvane {

const std::vector<UpstoxInstrument>& UpstoxWatchlist::standard() {
    // Built once, on the first call, even when threads race to it; the returned reference stays
    // valid until the program exits.
    static const std::vector<UpstoxInstrument> list{
        {"NIFTY", "Nifty 50", "NSE_INDEX|Nifty 50", 2},
        {"SENSEX", "BSE Sensex", "BSE_INDEX|SENSEX", 2},
        {"BANKNIFTY", "Nifty Bank", "NSE_INDEX|Nifty Bank", 2},
        {"RELIANCE", "Reliance Industries", "NSE_EQ|INE002A01018", 2},
        {"HDFCBANK", "HDFC Bank", "NSE_EQ|INE040A01034", 2},
        {"TCS", "Tata Consultancy Services", "NSE_EQ|INE467B01029", 2},
        {"BHARTIARTL", "Bharti Airtel", "NSE_EQ|INE397D01024", 2},
        {"ICICIBANK", "ICICI Bank", "NSE_EQ|INE090A01021", 2},
        {"INFY", "Infosys", "NSE_EQ|INE009A01021", 2},
        {"SBIN", "State Bank of India", "NSE_EQ|INE062A01020", 2},
        {"ITC", "ITC", "NSE_EQ|INE154A01025", 2},
        {"LT", "Larsen & Toubro", "NSE_EQ|INE018A01030", 2},
        {"HINDUNILVR", "Hindustan Unilever", "NSE_EQ|INE030A01027", 2},
    };
    return list;
}

std::vector<UpstoxInstrument> UpstoxWatchlist::instruments(const std::vector<std::string>& symbols,
                                                           const std::vector<UpstoxInstrument>& list) {
    // No symbols means no filter, whereas symbols that all fail to match give an empty result.
    if (symbols.empty())
        return list;
    std::vector<UpstoxInstrument> chosen;
    for (const auto& symbol : symbols) {
        // Only the request is upper-cased: "infy" finds "INFY", but a list entry written "Infy"
        // could never match, so list symbols must be in capitals.
        const std::string wanted = UnicodeText::uppercased(symbol);
        const auto found = std::find_if(list.begin(), list.end(), [&](const UpstoxInstrument& instrument) {
            return instrument.symbol == wanted;
        });
        // Repeats are kept: "TCS" and "tcs" together add the same instrument twice.
        if (found != list.end())
            chosen.push_back(*found);
    }
    return chosen;
}

} // namespace corvane
