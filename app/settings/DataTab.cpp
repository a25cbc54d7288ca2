/*
 * Answers the Data tab's questions by asking the model's secrets holder on each call, and turns
 * its buttons into setter calls on that same holder. Text from the view is trimmed and checked
 * before it is stored, and an empty optional given to a setter is how a secret is removed. The tab
 * holds nothing but the model reference, so its texts follow the holder's state, which appear()
 * asks to be loaded.
 */
#include "app/settings/DataTab.h"

#include "app/persistence/Secrets.h"
#include "app/settings/SettingsModel.h"
#include "engine/base/TrimBlanks.h"
#include "engine/base/UnicodeText.h"

namespace corvane {

bool DataTab::hasNothingToReport() const {
    return m_model.statusLines().empty();
}

std::optional<std::string> DataTab::keyringNote() const {
    if (!m_model.secrets().isSessionOnly())
        return std::nullopt;
    return "No keyring is running, so what you save here is kept only until Lumaro quits.";
}

bool DataTab::hasToken() const {
    return m_model.secrets().upstoxToken().has_value();
}

std::string DataTab::tokenStatus() const {
    return hasToken() ? "Saved in your keyring" : "None saved";
}

bool DataTab::canSaveToken(std::string_view field) {
    return !UnicodeText::trimmed(field).empty();
}

void DataTab::saveToken(std::string_view field) {
    // Trimmed once and tested on the result, so a blank field neither stores an empty token nor
    // replaces the one already kept.
    std::string token = UnicodeText::trimmed(field);
    if (!token.empty())
        m_model.secrets().setUpstoxToken(std::move(token));
}

void DataTab::removeToken() {
    m_model.secrets().setUpstoxToken(std::nullopt);
}

bool DataTab::isSignedIn() const {
    return m_model.secrets().openF1().has_value();
}

std::string DataTab::accountStatus() const {
    const auto& account = m_model.secrets().openF1();
    return account ? "Signed in as " + account->username : "None: timetable and results only";
}

bool DataTab::canSaveAccount(std::string_view email, std::string_view password) {
    // Judged as it would be stored: blanks alone are no email.
    return !trimmedBlanks(email).empty() && !password.empty();
}

void DataTab::saveAccount(std::string_view email, std::string_view password) {
    // Repeats the button's check, so a call that comes while Save is not possible leaves the
    // stored account alone. A password made only of spaces passes, since just the email is
    // trimmed.
    if (!canSaveAccount(email, password))
        return;
    m_model.secrets().setOpenF1(
        OpenF1Credentials{.username = std::string(trimmedBlanks(email)), .password = std::string(password)});
}

void DataTab::signOut() {
    m_model.secrets().setOpenF1(std::nullopt);
}

void DataTab::choosePrices() {
    m_model.setSelectedTab(SettingsModel::Tab::markets);
}

void DataTab::appear() {
    m_model.secrets().loadIfNeeded();
}

} // namespace corvane
