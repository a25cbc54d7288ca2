/*
 * Serves a power profile held as a plain string, accepting whatever text the test sets, and
 * announces each set, even to an unchanged value.
 */
#include "tests/support/dbus/StandInPowerProfiles.h"

namespace corvane::testing {

StandInPowerProfiles::StandInPowerProfiles(QString profile)
    : m_profile(std::move(profile)) {
    m_bus.registerObject(QStringLiteral("/net/hadess/PowerProfiles"), this);
}

void StandInPowerProfiles::setActiveProfile(const QString& profile) {
    // Stored before the signal, so reads it prompts see the new profile.
    m_profile = profile;
    m_bus.sendPropertiesChanged(QStringLiteral("/net/hadess/PowerProfiles"),
                                QStringLiteral("net.hadess.PowerProfiles"),
                                {{QStringLiteral("ActiveProfile"), profile}});
}

} // namespace corvane::testing
