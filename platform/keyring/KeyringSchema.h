#pragma once

#include <libsecret/secret.h>

namespace corvane {

// The attributes the program's keyring items carry: "service" and "account",
// both text. Items are found by these alone, whoever wrote them, so the
// schema's name is not matched. Any thread.
const SecretSchema& keyringSchema();

} // namespace corvane
