#pragma once

#include "app/persistence/AppSettings.h"
#include "app/settings/SettingsModel.h"
#include "engine/base/ObserverList.h"

#include <functional>

namespace corvane {

// Calls `onChange` after every change of a setting or of a settings model
// field, until it goes. The settings window's tab adapters re-read their rules
// then. Main thread only; the model (and its settings) must outlive the watch.
class SettingsWatch {
public:
    SettingsWatch(SettingsModel& model, std::function<void()> onChange)
        : m_settings(model.settings().observe([onChange](AppSettings::Key) { onChange(); }))
        , m_model(model.observe([onChange](SettingsModel::Field) { onChange(); })) {}

private:
    Subscription m_settings;
    Subscription m_model;
};

} // namespace corvane
