/*
 * Formats instants with ICU formatters cached per thread. The public functions differ only in the
 * Kind they pass to format(), which gets a formatter, sets the zone's offset on it and then
 * formats. A cached formatter keeps the zone of its last use, so the zone has to be set before
 * each formatting. When no formatter can be built, the text is empty.
 */
#include "engine/base/DateText.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>

#include <map>
#include <memory>
#include <tuple>

namespace corvane {

namespace {

enum class Kind { shortTime, skeleton, pattern };

std::string toUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// ICU formatters are costly to build and not safe to share while their zone is
// changed, so each thread keeps its own.
icu::DateFormat* formatter(Kind kind, std::string_view spec, const Locale& locale) {
    using Key = std::tuple<Kind, std::string, std::string>;
    // The zone is not part of the key because format() replaces it on each call. Entries are never
    // removed, so the returned pointer stays valid for the life of the thread.
    thread_local std::map<Key, std::unique_ptr<icu::DateFormat>> cache;
    Key key{kind, std::string(spec), locale.identifier()};
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second.get();

    const icu::Locale icuLocale = locale.icuLocale();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> format;
    switch (kind) {
    case Kind::shortTime:
        // This factory reports failure by returning null rather than through `status`, hence the
        // null test after the switch.
        format.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icuLocale));
        break;
    case Kind::skeleton: {
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(icuLocale, status));
        if (U_SUCCESS(status)) {
            // The skeleton only names the wanted fields; the generator turns it into a real
            // pattern, "dMMM" into "MMM d" for US English.
            const icu::UnicodeString best =
                generator->getBestPattern(icu::UnicodeString::fromUTF8(std::string(spec)), status);
            if (U_SUCCESS(status))
                format = std::make_unique<icu::SimpleDateFormat>(best, icuLocale, status);
        }
        break;
    }
    case Kind::pattern:
        format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(std::string(spec)),
                                                         icuLocale, status);
        break;
    }
    // Failures are not cached, so the next call with the same key tries again.
    if (U_FAILURE(status) || !format)
        return nullptr;
    return cache.emplace(std::move(key), std::move(format)).first->second.get();
}

std::string format(Kind kind, std::string_view spec, Instant at, const Locale& locale, const TimeZone& zone) {
    icu::DateFormat* format = formatter(kind, spec, locale);
    if (!format)
        return {};
    const int32_t offset = zone.offsetSeconds(at);
    // The formatter takes ownership of the new zone and deletes the one it held. ICU wants
    // milliseconds: an offset of 3600 becomes 3600000.
    format->adoptTimeZone(new icu::SimpleTimeZone(offset * 1000, icu::UnicodeString(u"GMT")));
    icu::UnicodeString text;
    format->format(at.unixTime() * 1000.0, text);
    return toUTF8(text);
}

} // namespace

std::string DateText::shortTime(Instant at, const Locale& locale, const TimeZone& zone) {
    return format(Kind::shortTime, {}, at, locale, zone);
}

std::string DateText::skeleton(Instant at, std::string_view skeleton, const Locale& locale,
                               const TimeZone& zone) {
    return format(Kind::skeleton, skeleton, at, locale, zone);
}

std::string DateText::pattern(Instant at, std::string_view pattern, const Locale& locale,
                              const TimeZone& zone) {
    return format(Kind::pattern, pattern, at, locale, zone);
}

} // namespace corvane
