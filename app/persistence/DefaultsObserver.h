#pragma once

#include "engine/async/MainExecutor.h"
#include "engine/base/ObserverList.h"
#include "platform/defaults/DefaultsStore.h"

#include <functional>
#include <string>
#include <vector>

namespace corvane {

// Turns every change of the observed keys of a DefaultsStore, made by this
// program or found in the file, into one call of `onChange` on the main thread,
// posted through the MainExecutor so that it runs after the current main-thread
// work. Notifications are not merged: each posts its own call. Destroying the
// observer ends the observation; calls already posted still run, so `onChange`
// must check that its receiver still exists. The store and the executor must
// outlive the observer.
class DefaultsObserver {
public:
    DefaultsObserver(DefaultsStore& store, std::vector<std::string> keys, MainExecutor& mainExecutor,
                     std::function<void()> onChange);
    DefaultsObserver(const DefaultsObserver&) = delete;
    DefaultsObserver& operator=(const DefaultsObserver&) = delete;

private:
    Subscription m_subscription;
};

} // namespace corvane
