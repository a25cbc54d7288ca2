#pragma once

#include "engine/async/MainExecutor.h"
#include "engine/base/ObserverList.h"
#include "engine/system/SecretStore.h"
#include "sports/providers/openf1/OpenF1Credentials.h"

#include <asio/thread_pool.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The user's two secrets, as the program uses them: the market-data token and
// the live-timing account. It publishes the values the keyring holds, whether
// they have been read, and calls onChange after each read and each successful
// write. Its log lines say whether a value is set, saved or removed, never what
// it is.
//
// Threads. The public side belongs to the main thread, the thread that drains
// `mainExecutor`. Every call to the store runs on one worker thread of this
// holder, in the order of the operations, so what is published at the end equals
// what the store holds. Results come back through the executor; once the holder
// is gone they are dropped. Destroying the holder drops the work not yet begun
// and waits for the store call under way.
//
// Writes: a save replaces in one step (the old value goes only once the new one
// is stored); the account's two parts are written both or neither (a failed
// second part puts the first back); a failed write logs "Couldn't update the
// keyring", reads the store again and publishes what it holds.
//
// Reads: only the store's answer replaces a published value. An account the
// store cannot read (a locked keyring whose unlock prompt was dismissed) keeps
// the value published for it: none before the first load, so a load reports it
// as not set. After one read goes unanswered, the same load or write reads no
// further account, so a dismissed prompt is not raised again at once.
class Secrets {
public:
    enum class Property { upstoxToken, openF1, isLoaded, isSessionOnly };

    // The accounts in the store.
    static constexpr std::string_view upstoxTokenAccount = "upstox-analytics-token";
    static constexpr std::string_view openF1UsernameAccount = "openf1-username";
    static constexpr std::string_view openF1PasswordAccount = "openf1-password";

    // Nothing read, nothing loading; the store is not touched until asked.
    Secrets(std::shared_ptr<SecretStore> store, std::shared_ptr<MainExecutor> mainExecutor);
    ~Secrets();
    Secrets(const Secrets&) = delete;
    Secrets& operator=(const Secrets&) = delete;

    // Called on the main thread after each completed read and each successful write.
    std::function<void()> onChange;

    // None when none is stored.
    const std::optional<std::string>& upstoxToken() const { return m_upstoxToken; }
    const std::optional<OpenF1Credentials>& openF1() const { return m_openF1; }
    // True for good once the store has been read, or written successfully.
    bool isLoaded() const { return m_isLoaded; }
    // True once the store has said it keeps secrets only until the program quits.
    bool isSessionOnly() const { return m_isSessionOnly; }

    // Calls `onChange` with every property whose value changed, after it changed.
    [[nodiscard]] Subscription observe(std::function<void(Property)> onChange);

    // Reads the three accounts once and publishes them; nothing while a read runs
    // or once loaded. An account with a user name but no password (or the other
    // way round) leaves openF1() as it was.
    void loadIfNeeded();
    // Saves the token; none or an empty text removes it. Stored as given.
    void setUpstoxToken(std::optional<std::string> token);
    // Saves both parts of the account, or removes both for none. Stored as given.
    void setOpenF1(std::optional<OpenF1Credentials> credentials);

private:
    // One account's write: a value saves it, none deletes it.
    struct WriteItem {
        std::string account;
        std::optional<std::string> value;
    };
    // One account as read: known when the store answered, with the value it holds.
    struct Reading {
        bool isKnown = false;
        std::optional<std::string> value;
    };
    // What the store holds for the three accounts.
    struct Stored {
        Reading token;
        Reading username;
        Reading password;

        bool isKnown() const { return token.isKnown && username.isKnown && password.isKnown; }
    };
    struct Outcome {
        bool succeeded = true;
        // Read after a failure, or after a write that came before the first read.
        std::optional<Stored> stored;
        bool isSessionOnly = false;
    };

    // One round of calls to the store. Once a read went unanswered (a locked
    // keyring whose unlock prompt was dismissed), the round reads nothing more:
    // each read would raise the prompt again.
    struct Round {
        SecretStore& store;
        bool isUnanswered = false;
    };

    static Reading read(Round& round, std::string_view account);
    static Stored readAll(Round& round);
    static Outcome perform(SecretStore& store, const std::vector<WriteItem>& items, bool readAfter);

    // Runs `job` on the worker, then `done` with its result on the main thread
    // while the holder lives.
    template <class Result>
    void run(std::function<Result(SecretStore&)> job, std::function<void(Secrets&, Result)> done);

    void write(std::vector<WriteItem> items, std::function<void(Secrets&)> completion);
    // Publishes what the load read: an account without both parts leaves openF1() as it was.
    void applyRead(const Stored& stored);
    // Publishes what a failed write left, as far as the store could tell.
    void applyAfterFailure(const Stored& stored);
    void publishSessionOnly(bool isSessionOnly);

    void setToken(std::optional<std::string> token);
    void setAccount(std::optional<OpenF1Credentials> credentials);
    void setLoaded(bool isLoaded);
    void changed() const;

    const std::shared_ptr<SecretStore> m_store;
    const std::shared_ptr<MainExecutor> m_mainExecutor;
    std::optional<std::string> m_upstoxToken;
    std::optional<OpenF1Credentials> m_openF1;
    bool m_isLoaded = false;
    bool m_isLoading = false;
    bool m_isSessionOnly = false;
    ObserverList<Property> m_observers;
    // Lets results posted to the main thread find out that the holder is gone.
    std::shared_ptr<Secrets*> m_self = std::make_shared<Secrets*>(this);
    // Last, so it stops (and waits for the call under way) before the rest goes.
    asio::thread_pool m_worker{1};
};

} // namespace corvane
