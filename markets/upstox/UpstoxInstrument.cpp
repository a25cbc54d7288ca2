/*
 * Reads an instrument's exchange, index flag and ISIN out of its key text on demand, so they
 * cannot disagree with the key, and converts the four stored fields to and from JSON.
 */
#include "markets/upstox/UpstoxInstrument.h"

#include "engine/base/HashCombine.h"

namespace corvane {

namespace {

// Code points, not bytes: an ISIN is ASCII, but a key from outside may not be.
size_t characterCount(std::string_view text) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts
    // once.
    size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

} // namespace

std::string UpstoxInstrument::exchange() const {
    // Without a separator the search gives npos, and substr then returns the whole key.
    return key.substr(0, key.find_first_of("_|"));
}

bool UpstoxInstrument::isIndex() const {
    return key.find("_INDEX|") != std::string::npos;
}

std::optional<std::string> UpstoxInstrument::isin() const {
    // Must come first: "Nifty Energy" is 12 characters long and would otherwise pass for an ISIN.
    // Beyond this, only the length is checked.
    if (isIndex())
        return std::nullopt;
    const auto bar = key.find('|');
    if (bar == std::string::npos)
        return std::nullopt;
    std::string rest = key.substr(bar + 1);
    if (characterCount(rest) != 12)
        return std::nullopt;
    return rest;
}

UpstoxInstrument UpstoxInstrument::fromJson(const JsonValue& value) {
    return UpstoxInstrument{
        .symbol = value.get<std::string>("symbol"),
        .name = value.get<std::string>("name"),
        .key = value.get<std::string>("key"),
        .decimals = value.get<int64_t>("decimals"),
    };
}

Json UpstoxInstrument::toJson() const {
    Json object = Json::object();
    object["symbol"] = symbol;
    object["name"] = name;
    object["key"] = key;
    object["decimals"] = decimals;
    return object;
}

} // namespace corvane

size_t
std::hash<corvane::UpstoxInstrument>::operator()(const corvane::UpstoxInstrument& instrument) const noexcept {
    // Takes in the same four fields that operator== compares, so equal instruments hash alike.
    size_t seed = 0;
    corvane::hashCombineValue(seed, instrument.symbol);
    corvane::hashCombineValue(seed, instrument.name);
    corvane::hashCombineValue(seed, instrument.key);
    corvane::hashCombineValue(seed, instrument.decimals);
    return seed;
}
