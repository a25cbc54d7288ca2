#pragma once

#include <string>

namespace corvane {

// The user's account with the live-timing service, as the keyring holds it. It
// is sent only in the sign-in's form body: never logged, shown or kept by the
// provider beyond the fetch that asked for it.
struct OpenF1Credentials {
    std::string username;
    std::string password;

    bool operator==(const OpenF1Credentials&) const = default;
};

} // namespace corvane
