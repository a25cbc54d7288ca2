/*
 * Passes each store notification for the given keys on to the main executor without the key, so
 * `onChange` learns only that something changed.
 */
#include "app/persistence/DefaultsObserver.h"

#include <memory>

namespace corvane {

DefaultsObserver::DefaultsObserver(DefaultsStore& store, std::vector<std::string> keys,
                                   MainExecutor& mainExecutor, std::function<void()> onChange) {
    // Shared because posted calls may outlive the observer.
    auto shared = std::make_shared<const std::function<void()>>(std::move(onChange));
    m_subscription = store.observe(std::move(keys), [&mainExecutor, shared](const std::string&) {
        mainExecutor.post([shared] { (*shared)(); });
    });
}

} // namespace corvane
