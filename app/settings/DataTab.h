#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

class SettingsModel;

// The rules of the Data tab: what it says of the two secrets and what its Save,
// Remove and Sign Out buttons hand to the secrets holder. The texts typed into
// its fields stay in the view; they come here only to be checked and saved, and
// the stored token and password are never handed back (only whether a token is
// stored, and the account's username). Main thread.
class DataTab {
public:
    explicit DataTab(SettingsModel& model)
        : m_model(model) {}

    // "Nothing to report yet." shows while there is no status line.
    bool hasNothingToReport() const;
    // While the desktop has no keyring, what the secrets holder keeps lasts
    // only until the program quits; none otherwise.
    std::optional<std::string> keyringNote() const;

    // Whether a token is stored: "Saved in your keyring" or "None saved".
    bool hasToken() const;
    std::string tokenStatus() const;
    // Save is possible once the field holds more than white space and line breaks.
    static bool canSaveToken(std::string_view field);
    // Stores the field without white space and line breaks at either end; a
    // blank field stores nothing.
    void saveToken(std::string_view field);
    void removeToken();

    // Whether an account is stored: "Signed in as <username>" or "None:
    // timetable and results only".
    bool isSignedIn() const;
    std::string accountStatus() const;
    // Save is possible once the email holds more than spaces and tabs and the
    // password is not empty.
    static bool canSaveAccount(std::string_view email, std::string_view password);
    // Stores the email without spaces and tabs at either end and the password
    // as typed; nothing while Save is not possible.
    void saveAccount(std::string_view email, std::string_view password);
    void signOut();

    // "Choose…": shows the Markets tab.
    void choosePrices();
    // Each time the tab comes on screen: the keyring's first read.
    void appear();

private:
    SettingsModel& m_model;
};

} // namespace corvane
