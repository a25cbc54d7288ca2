#pragma once

#include "engine/base/RawValueEnum.h"

namespace corvane {

// Whether the application may post notifications, as last read or asked. With no
// permission step on the desktop, a notification service on the session bus means
// `allowed` and none means `unavailable`: nothing was declined, there is nobody to
// ask. `denied` is a service that refuses to answer; `notAsked` is never read there.
enum class NotifierStatus {
    unknown, // not read yet
    notAsked,
    allowed,
    denied,
    unavailable, // no notification service to post to
};

template <>
struct EnumRawValues<NotifierStatus> {
    static constexpr std::array values{
        std::pair{NotifierStatus::unknown, std::string_view("unknown")},
        std::pair{NotifierStatus::notAsked, std::string_view("notAsked")},
        std::pair{NotifierStatus::allowed, std::string_view("allowed")},
        std::pair{NotifierStatus::denied, std::string_view("denied")},
        std::pair{NotifierStatus::unavailable, std::string_view("unavailable")},
    };
};

} // namespace corvane
