/*
 * Hands out one schema, built on the first call and shared by later ones, whose attribute list
 * ends at the entry with the null name.
 */
#include "platform/keyring/KeyringSchema.h"

namespace corvane {

const SecretSchema& keyringSchema() {
    static const SecretSchema schema = {
        "com.corvane.app.Secret",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return schema;
}

} // namespace corvane
