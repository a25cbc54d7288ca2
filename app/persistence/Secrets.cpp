/*
 * Each operation on the secrets has two halves: a job on the single worker thread that touches
 * only the store, and a follow-up on the main thread that publishes the result. loadIfNeeded and
 * the setters supply both halves, and run carries the job across and the Outcome back. The
 * follow-ups change the members through setToken, setAccount and setLoaded, which notify
 * observers, and then call changed. The members have no lock because the worker never touches
 * them, so a new job must not capture the holder.
 */
#include "app/persistence/Secrets.h"

#include "engine/base/Log.h"

#include <asio/post.hpp>

#include <stdexcept>

namespace corvane {

namespace {

const char* setOrNot(bool set) {
    return set ? "set" : "not set";
}

void apply(SecretStore& store, const std::string& account, const std::optional<std::string>& value) {
    if (value)
        store.save(*value, account);
    else
        store.delete_(account);
}

} // namespace

Secrets::Secrets(std::shared_ptr<SecretStore> store, std::shared_ptr<MainExecutor> mainExecutor)
    : m_store(std::move(store))
    , m_mainExecutor(std::move(mainExecutor)) {
    if (!m_store || !m_mainExecutor)
        throw std::invalid_argument("Secrets needs a store and a main executor");
}

Secrets::~Secrets() = default;

Subscription Secrets::observe(std::function<void(Property)> onChange) {
    return m_observers.add(std::move(onChange));
}

template <class Result>
void Secrets::run(std::function<Result(SecretStore&)> job, std::function<void(Secrets&, Result)> done) {
    asio::post(m_worker, [store = m_store, executor = m_mainExecutor, weak = std::weak_ptr<Secrets*>(m_self),
                          job = std::move(job), done = std::move(done)] {
        Result result = job(*store);
        executor->post([weak, done, result = std::move(result)]() mutable {
            // The lock keeps only the small pointer cell alive, not the holder. That is enough
            // because the holder is destroyed on this same main thread, so it cannot go between
            // this test and the call.
            if (auto self = weak.lock())
                done(**self, std::move(result));
        });
    });
}

Secrets::Reading Secrets::read(Round& round, std::string_view account) {
    if (round.isUnanswered)
        return Reading{};
    try {
        // Known with no value means the store answered that it holds nothing; unknown means it
        // gave no answer. Only the former may clear a published value.
        return Reading{.isKnown = true, .value = round.store.read(std::string(account))};
    } catch (const SecretStoreError&) {
        round.isUnanswered = true;
        return Reading{};
    }
}

Secrets::Stored Secrets::readAll(Round& round) {
    Stored stored;
    stored.token = read(round, upstoxTokenAccount);
    stored.username = read(round, openF1UsernameAccount);
    stored.password = read(round, openF1PasswordAccount);
    return stored;
}

Secrets::Outcome Secrets::perform(SecretStore& store, const std::vector<WriteItem>& items, bool readAfter) {
    Outcome outcome;
    Round round{store};
    // The values before the write, to put back when a later part fails.
    std::vector<Reading> previous;
    // A single item needs no old value: if it throws, written is still 0, so the loop that puts
    // values back never runs and the empty list is never indexed.
    if (items.size() > 1)
        for (const auto& item : items)
            previous.push_back(read(round, item.account));

    size_t written = 0;
    try {
        for (; written < items.size(); ++written) {
            apply(store, items[written].account, items[written].value);
            // It answers now (its prompt was accepted): it may be read again.
            round.isUnanswered = false;
        }
    } catch (...) {
        outcome.succeeded = false;
        // Walks back over the items already written, newest first. If the second of two throws,
        // written is 1 and only index 0 is put back; the item that threw is not touched again.
        for (size_t i = written; i-- > 0;) {
            // A value that could not be read cannot be put back: what stays is
            // read back below and published as far as the store tells.
            if (!previous[i].isKnown)
                continue;
            // A failure here is swallowed so that the remaining items still get their turn; the
            // read that follows reports what was really left.
            try {
                apply(store, items[i].account, previous[i].value);
            } catch (...) {
            }
        }
    }
    // A failed outcome always carries stored values, and the follow-up in write relies on that
    // when it dereferences them.
    if (!outcome.succeeded || readAfter)
        outcome.stored = readAll(round);
    outcome.isSessionOnly = store.isSessionOnly();
    return outcome;
}

void Secrets::loadIfNeeded() {
    if (m_isLoaded || m_isLoading)
        return;
    // Raised before the job is posted, so a second call made while the first is still on the
    // worker posts nothing.
    m_isLoading = true;
    run<Outcome>(
        [](SecretStore& store) {
            Round round{store};
            return Outcome{
                .succeeded = true, .stored = readAll(round), .isSessionOnly = store.isSessionOnly()};
        },
        [](Secrets& self, Outcome outcome) {
            self.publishSessionOnly(outcome.isSessionOnly);
            self.applyRead(*outcome.stored);
            self.m_isLoading = false;
            // The values go out before the flag, so an observer told about isLoaded already finds
            // them in place.
            self.setLoaded(true);
            Log::app().info(std::string("Secrets read: Upstox token ") +
                            setOrNot(self.m_upstoxToken.has_value()) + ", OpenF1 account " +
                            setOrNot(self.m_openF1.has_value()));
            self.changed();
        });
}

void Secrets::setUpstoxToken(std::optional<std::string> token) {
    // An empty text becomes none here, so the store deletes the account and the published token is
    // none too, never an empty string.
    std::optional<std::string> value = token && !token->empty() ? std::move(token) : std::nullopt;
    write({WriteItem{std::string(upstoxTokenAccount), value}}, [value](Secrets& self) {
        self.setToken(value);
        Log::app().info(std::string("Upstox token ") + (value ? "saved" : "removed"));
    });
}

void Secrets::setOpenF1(std::optional<OpenF1Credentials> credentials) {
    // Removal also lists both accounts, so it has two parts and gets the same put-back as a save
    // when the second one fails.
    std::vector<WriteItem> items{
        {std::string(openF1UsernameAccount),
         credentials ? std::optional(credentials->username) : std::nullopt},
        {std::string(openF1PasswordAccount),
         credentials ? std::optional(credentials->password) : std::nullopt},
    };
    write(std::move(items), [credentials](Secrets& self) {
        self.setAccount(credentials);
        Log::app().info(std::string("OpenF1 account ") + (credentials ? "saved" : "removed"));
    });
}

void Secrets::write(std::vector<WriteItem> items, std::function<void(Secrets&)> completion) {
    // A write before the first read also reads the accounts it leaves alone, so
    // that being loaded afterwards tells the truth about all of them.
    const bool readAfter = !m_isLoaded && !m_isLoading;
    run<Outcome>([items = std::move(items),
                  readAfter](SecretStore& store) { return perform(store, items, readAfter); },
                 [completion = std::move(completion)](Secrets& self, Outcome outcome) {
                     self.publishSessionOnly(outcome.isSessionOnly);
                     if (!outcome.succeeded) {
                         Log::app().error("Couldn't update the keyring");
                         self.applyAfterFailure(*outcome.stored);
                         return;
                     }
                     if (outcome.stored)
                         self.applyRead(*outcome.stored);
                     self.setLoaded(true);
                     // Still needed after applyRead, which leaves the account alone when a part is
                     // missing: removing the account before the first load is published only by
                     // this call.
                     completion(self);
                     self.changed();
                 });
}

void Secrets::applyRead(const Stored& stored) {
    if (stored.token.isKnown)
        setToken(stored.token.value);
    if (stored.username.value && stored.password.value)
        setAccount(OpenF1Credentials{*stored.username.value, *stored.password.value});
}

void Secrets::applyAfterFailure(const Stored& stored) {
    // Copies taken before anything is published, so that the end of the function can tell whether
    // onChange has news to report.
    const auto token = m_upstoxToken;
    const auto account = m_openF1;
    const bool wasLoaded = m_isLoaded;
    if (stored.token.isKnown)
        setToken(stored.token.value);
    // Stricter than applyRead: once both parts are known, a user name without a password publishes
    // no account, because a failed write may really have left only half of it.
    if (stored.username.isKnown && stored.password.isKnown)
        setAccount(stored.username.value && stored.password.value
                       ? std::optional(OpenF1Credentials{*stored.username.value, *stored.password.value})
                       : std::nullopt);
    // Loaded only when the store told everything it holds.
    if (stored.isKnown())
        setLoaded(true);
    if (token != m_upstoxToken || account != m_openF1 || wasLoaded != m_isLoaded)
        changed();
}

void Secrets::publishSessionOnly(bool isSessionOnly) {
    // Goes one way only: a later false does not take the state back, and the log line appears
    // once.
    if (!isSessionOnly || m_isSessionOnly)
        return;
    m_isSessionOnly = true;
    Log::app().info(
        "No keyring to keep secrets in: the Upstox token and the OpenF1 account last until Lumaro quits");
    m_observers.notify(Property::isSessionOnly);
}

void Secrets::setToken(std::optional<std::string> token) {
    // Setting an equal value stays silent, so a write that has just read its own token back
    // notifies observers once, not twice.
    if (token == m_upstoxToken)
        return;
    m_upstoxToken = std::move(token);
    m_observers.notify(Property::upstoxToken);
}

void Secrets::setAccount(std::optional<OpenF1Credentials> credentials) {
    if (credentials == m_openF1)
        return;
    m_openF1 = std::move(credentials);
    m_observers.notify(Property::openF1);
}

void Secrets::setLoaded(bool isLoaded) {
    if (isLoaded == m_isLoaded)
        return;
    m_isLoaded = isLoaded;
    m_observers.notify(Property::isLoaded);
}

void Secrets::changed() const {
    if (onChange)
        onChange();
}

} // namespace corvane
