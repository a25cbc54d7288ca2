/*
 * Drives the settings window with clicks, keys and drags, and checks what it shows against what
 * reaches the settings, the model and the keyring. The symbol search loads gzipped lists from a
 * loopback server, so no outside service is needed for it. Two things move only when a test says
 * so: the search delay, by advancing the fixture's timers, and results of background work, by
 * settle(), which drains the main queue while events run. A follow search is therefore typed,
 * advanced, settled and then checked. The last test adds a Secret Service and looks for the saved
 * secrets in files and log.
 */
#include "app/persistence/Secrets.h"
#include "app/settingsqt/QtSettingsWindow.h"
#include "markets/SymbolSearch.h"
#include "markets/upstox/UpstoxCatalog.h"
#include "platform/keyring/KeyringStore.h"
#include "platform/net/CurlTransport.h"

#include "tests/app/settingsqt/SettingsWindowDriver.h"
#include "tests/support/Gzip.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHTTPServer.h"
#include "tests/support/QtEventLoop.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/keyring/SecretServiceDaemon.h"
#include "tests/support/settings/SettingsModelFixture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {
namespace {

using Driver = testing::SettingsWindowDriver;
using Strings = std::vector<std::string>;
using Tab = SettingsModel::Tab;
using Response = testing::LoopbackHTTPServer::Response;

// The elements must be complete JSON values already, as they are joined without quoting or
// escaping. No elements give "[]", a valid empty list.
std::string gzipList(const Strings& elements) {
    std::string text = "[";
    for (size_t i = 0; i < elements.size(); ++i)
        text += (i ? "," : "") + elements[i];
    return testing::gzipCompress(text + "]");
}

// Keeps the order of the follows, which the drag and menu steps compare.
Strings followIds(const std::vector<Follow>& follows) {
    Strings ids;
    for (const Follow& follow : follows)
        ids.push_back(follow.id);
    return ids;
}

// The settings window over a settings model whose symbol search downloads the
// exchanges' lists from a loopback server.
class SettingsTabsTest : public ::testing::Test {
protected:
    // The fixture is made from the server's address in the initialiser list; the routes follow in
    // the body, before a test opens a tab. The first list holds three instruments and the second
    // none, which is where the count of 3 in the markets test comes from.
    explicit SettingsTabsTest(std::shared_ptr<SecretStore> secretStore = nullptr)
        : fixture(parts(server, std::move(secretStore))) {
        server.route(
            std::string(UpstoxCatalog::files[0].path),
            Response::ok(gzipList({
                R"({"segment":"NSE_INDEX","name":"Nifty Bank","exchange":"NSE","instrument_type":"INDEX","instrument_key":"NSE_INDEX|Nifty Bank","trading_symbol":"BANKNIFTY"})",
                R"({"segment":"NSE_EQ","name":"HDFC BANK LTD","exchange":"NSE","isin":"INE040A01034","instrument_type":"EQ","instrument_key":"NSE_EQ|INE040A01034","trading_symbol":"HDFCBANK","short_name":"HDFC Bank"})",
                R"({"segment":"NSE_EQ","name":"HDFC LIFE INSURANCE","exchange":"NSE","isin":"INE795G01014","instrument_type":"EQ","instrument_key":"NSE_EQ|INE795G01014","trading_symbol":"HDFCLIFE","short_name":"HDFC Life"})",
            })));
        server.route(std::string(UpstoxCatalog::files[1].path), Response::ok(gzipList({})));
    }

    // Static because it runs while the fixture member is still being initialised; it works only
    // from what it is handed. The server passed in must already be constructed, as its address is
    // read here.
    static testing::SettingsModelFixture::Parts parts(const testing::LoopbackHTTPServer& server,
                                                      std::shared_ptr<SecretStore> secretStore) {
        testing::SettingsModelFixture::Parts parts;
        parts.secretStore = std::move(secretStore);
        parts.symbolTransport = std::make_shared<CurlTransport>("Lumaro tests");
        std::string base = server.url("/").string();
        // Takes off the slash that ends the root address, leaving a base without one.
        base.pop_back();
        parts.instrumentsBase = base;
        return parts;
    }

    // Runs the event loop, and what the model's background work hands back,
    // until `done` holds; false after 10 s.
    template <class Predicate>
    bool settle(Predicate done) {
        return testing::runEventsUntil(
            [&] {
                // Draining comes before the question, so that a result already handed back has
                // been applied when `done` looks.
                fixture.main->drain();
                return done();
            },
            10000);
    }

    // The ids of the rows whose object name starts with `prefix`, in order.
    Strings rowIds(const QString& prefix) {
        Strings ids;
        // The prefix is cut off the object name: "follow:all.f1" is returned as "all.f1".
        for (const QQuickItem* row : driver.namedFrom(prefix))
            ids.push_back(row->objectName().mid(prefix.size()).toStdString());
        return ids;
    }

    // Rows repeat the names of their parts, such as "star" or "stop", so a part's name alone is
    // not enough. This takes the visible items called `name` and climbs from each through its
    // parents until one is called `row`. The first match is kept, and null comes back when the row
    // or the part is not there, which tests also use to check that a button has gone.
    QQuickItem* part(const QString& row, const QString& name) {
        QQuickItem* found = nullptr;
        for (QQuickItem* item :
             driver.visibleItems([&](QQuickItem* item) { return item->objectName() == name; }))
            for (const QQuickItem* up = item; up && !found; up = up->parentItem())
                if (up->objectName() == row)
                    found = item;
        return found;
    }

    // Members are built in this order and destroyed in reverse. The log capture comes before the
    // server and fixture so it hears them too, the server must precede the fixture that takes its
    // address, and the window comes after the application and the model it shows.
    QApplication& application = testing::qtTestApplication();
    testing::LogCapture log;
    testing::LoopbackHTTPServer server;
    testing::SettingsModelFixture fixture;
    AppSettings& settings = fixture.settings();
    QtSettingsWindow controller{fixture.model(), "1.2.3"};
    Driver driver{controller};
};

TEST_F(SettingsTabsTest, FollowingATeamFromASearchAndReorderingByDrag) {
    driver.open(Tab::following);
    EXPECT_EQ(driver.sectionTitles(), (Strings{"Sports", "Following", "Add"}));
    EXPECT_FALSE(driver.named("sportsOff"));
    EXPECT_EQ(rowIds("follow:"), (Strings{"all.f1", "all.cricket", "all.tennis", "all.football"}));
    // Every sport's suggestions start with its whole sport, followed already.
    EXPECT_EQ(rowIds("suggestions:"), (Strings{"f1", "cricket", "tennis", "football"}));
    ASSERT_TRUE(driver.named("pick:all.cricket"));
    EXPECT_FALSE(driver.named("pick:all.cricket")->isEnabled());
    EXPECT_EQ(Driver::text(driver.named("pick:tennis.sinner")), "Sinner");
    driver.waitForFrame();
    Driver::reveal(driver.named("suggestions:football"));
    driver.saveScreenshot("following");

    driver.type(driver.named("searchField"), "zzqx");
    // The search waits on the fixture's timers, not on real time, so the delay has to be advanced
    // by hand before there is a result to wait for.
    fixture.timers.advance(FollowSearch::debounceDelay);
    ASSERT_TRUE(settle([&] { return driver.named("nothingFound") != nullptr; }));
    // The grid load the search started fails on the fixture's network.
    ASSERT_TRUE(settle([&] { return driver.named("problem") != nullptr; }));
    EXPECT_EQ(Driver::text(driver.named("problem")), std::string(FollowSearch::gridProblem));

    // Selects the old query so that the next keys replace "zzqx" instead of being added to it.
    QTest::keyClick(&driver.window(), Qt::Key_A, Qt::ControlModifier);
    driver.keys("India");
    fixture.timers.advance(FollowSearch::debounceDelay);
    ASSERT_TRUE(settle([&] { return part("result:cricket.ind-men", "follow") != nullptr; }));
    driver.click(part("result:cricket.ind-men", "follow"));
    // Following one cricket team takes the place of following the whole sport: all.cricket leaves
    // the list and the team is added at the end.
    EXPECT_EQ(followIds(settings.follows()),
              (Strings{"all.f1", "all.tennis", "all.football", "cricket.ind-men"}));
    EXPECT_FALSE(part("result:cricket.ind-men", "follow"));
    EXPECT_TRUE(Driver::withText(driver.named("result:cricket.ind-men"), "Following"));
    // The settings were checked right after the click; the rows are read after the event loop has
    // had a turn to bring them up to date.
    testing::runEventsFor(0);
    EXPECT_EQ(rowIds("follow:"), (Strings{"all.f1", "all.tennis", "all.football", "cricket.ind-men"}));
    driver.saveScreenshot("following-search");

    // The team dragged from the bottom to the top.
    const QQuickItem* top = driver.named("follow:all.f1");
    QQuickItem* team = driver.named("follow:cricket.ind-men");
    ASSERT_TRUE(top && team);
    // Past the top row's middle; the row moves only once the drag is under way.
    const double up = top->mapToScene({}).y() - team->mapToScene({}).y() - 20;
    driver.drag(part("follow:cricket.ind-men", "dragArea"), up);
    EXPECT_EQ(followIds(settings.follows()),
              (Strings{"cricket.ind-men", "all.f1", "all.tennis", "all.football"}));
    testing::runEventsFor(0);
    EXPECT_EQ(rowIds("follow:"), (Strings{"cricket.ind-men", "all.f1", "all.tennis", "all.football"}));

    // Its menu moves it down one.
    driver.click(part("follow:cricket.ind-men", "dragArea"), Qt::RightButton);
    QQuickItem* moveDown = nullptr;
    // The menu may not be there directly after the click, so the entry is looked up again on each
    // turn and kept in `moveDown` once found.
    ASSERT_TRUE(settle([&] {
        const auto entries = driver.visibleItems([](QQuickItem* item) {
            return Driver::isA(item, "QQuickMenuItem") && Driver::text(item) == "Move Down";
        });
        moveDown = entries.empty() ? nullptr : entries.front();
        return moveDown != nullptr;
    }));
    driver.click(moveDown);
    EXPECT_EQ(followIds(settings.follows()),
              (Strings{"all.f1", "cricket.ind-men", "all.tennis", "all.football"}));

    // Its star, then stopping it: cricket falls back to the whole sport, where
    // it stood, which is the list of every sport as it started.
    driver.click(part("follow:cricket.ind-men", "star"));
    // Index 1 is where Move Down left the team.
    EXPECT_TRUE(settings.follows()[1].isFavourite);
    driver.click(part("follow:cricket.ind-men", "stop"));
    // An empty list in the settings stands for the standard one, which is why four rows are still
    // expected below.
    EXPECT_TRUE(settings.follows().empty());
    testing::runEventsFor(0);
    EXPECT_EQ(rowIds("follow:"), (Strings{"all.f1", "all.cricket", "all.tennis", "all.football"}));
}

TEST_F(SettingsTabsTest, TypingASearchKeepsItsFieldInPlaceAndAllItShowsCanBeScrolledTo) {
    driver.open(Tab::following);
    QQuickItem* field = driver.named("searchField");
    ASSERT_TRUE(field);
    // Climbs from the field to the flickable around it, whose contentY and contentHeight the test
    // then reads and sets.
    QQuickItem* page = field->parentItem();
    while (page && !page->inherits("QQuickFlickable"))
        page = page->parentItem();
    ASSERT_TRUE(page);
    const auto scrollToEnd = [&] {
        // Content height less view height is the offset at which the last of the content meets the
        // bottom of the view.
        page->setProperty("contentY", page->property("contentHeight").toDouble() - page->height());
        driver.waitForFrame();
    };

    // Scrolled down to the suggestions, the field clicked where it stands.
    scrollToEnd();
    QTest::mouseClick(&driver.window(), Qt::LeftButton, Qt::NoModifier,
                      field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint());
    // Scene coordinates take in the page's scroll offset, so this notices both a field that moves
    // within the page and a page that scrolls under it.
    const auto where = [&] {
        const QPointF corner = field->mapToScene({});
        return std::pair(corner.x(), corner.y());
    };
    const auto place = where();
    // Each key first leaves the last results (none for the first) and then
    // brings its own, fewer as the query grows.
    for (const QChar key : QString("india")) {
        SCOPED_TRACE(key.toLatin1());
        driver.keys(key);
        driver.waitForFrame();
        // Checked twice for each key: here before the delay has passed, when the previous results
        // may have gone and the page can be shorter, and again once the new results are laid out.
        EXPECT_EQ(where(), place);
        fixture.timers.advance(FollowSearch::debounceDelay);
        ASSERT_TRUE(settle([&] { return !driver.namedFrom("result:").empty(); }));
        driver.waitForFrame();
        EXPECT_EQ(where(), place);
    }
    // The field was clicked only once, so all five letters arriving also shows that it kept the
    // focus while results came and went.
    EXPECT_EQ(Driver::text(field), "india");
    driver.saveScreenshot("following-typing");

    // The grid load the search started fails on the fixture's network; its
    // problem comes last, under the results, and shows whole at the end.
    ASSERT_TRUE(settle([&] { return driver.named("problem") != nullptr; }));
    scrollToEnd();
    const QQuickItem* problem = driver.named("problem");
    // The view and the problem are both mapped to the scene, so the rectangles can be compared;
    // contains() asks for the whole problem to be inside, not just part of it.
    const QRectF view = page->mapRectToScene(page->boundingRect());
    for (const QQuickItem* result : driver.namedFrom("result:"))
        EXPECT_LT(result->mapToScene({}).y(), problem->mapToScene({}).y());
    EXPECT_TRUE(view.contains(problem->mapRectToScene(problem->boundingRect())));
    driver.saveScreenshot("following-typed");

    // The room kept under the view goes once the page is scrolled back up.
    page->setProperty("contentY", 0.0);
    driver.waitForFrame();
    // Content height equal to the children's own height means no extra space is left below them.
    EXPECT_EQ(page->property("contentHeight").toDouble(),
              page->property("contentItem").value<QQuickItem*>()->childrenRect().height());
}

TEST_F(SettingsTabsTest, AddingAnInstrumentFromTheCatalogueBringsReset) {
    driver.open(Tab::markets);
    EXPECT_EQ(driver.sectionTitles(), (Strings{"Your prices", "Add"}));
    EXPECT_EQ(driver.namedFrom("instrument:").size(), 13u);
    EXPECT_FALSE(driver.named("reset"));
    // Waits for both lists: three instruments from the first and none from the second.
    ASSERT_TRUE(settle([&] { return fixture.symbolSearch().state() == SymbolSearch::State::ready(3); }));
    EXPECT_FALSE(driver.named("loading"));

    // Each keystroke searches the catalogue at once: its results are there
    // for the next frame.
    driver.type(driver.named("searchField"), "hdfc");
    // Two of the three served instruments match; Nifty Bank has no "hdfc" in it. There is no
    // settle() before this, because the results must not need one.
    EXPECT_EQ(driver.namedFrom("result:").size(), 2u);
    EXPECT_EQ(rowIds("result:"), (Strings{"NSE_EQ|INE040A01034", "NSE_EQ|INE795G01014"}));
    // HDFC Bank is on the standard list already.
    EXPECT_TRUE(Driver::withText(driver.named("result:NSE_EQ|INE040A01034"), "Added"));
    driver.click(part("result:NSE_EQ|INE795G01014", "add"));
    // The 13 standard instruments and the new one: adding to the standard list stores the whole
    // list, with the addition last.
    ASSERT_EQ(settings.watchlist().size(), 14u);
    EXPECT_EQ(settings.watchlist().back().key, "NSE_EQ|INE795G01014");
    EXPECT_TRUE(Driver::withText(driver.named("result:NSE_EQ|INE795G01014"), "Added"));
    ASSERT_TRUE(settle([&] { return driver.named("reset") != nullptr; }));
    EXPECT_EQ(driver.namedFrom("instrument:").size(), 14u);
    driver.saveScreenshot("markets");

    driver.click(driver.named("reset"));
    // Reset stores an empty watchlist, not a copy of the 13 standard entries, and the button then
    // goes away.
    EXPECT_TRUE(settings.watchlist().empty());
    EXPECT_TRUE(settle([&] { return driver.named("reset") == nullptr; }));

    driver.click(driver.named("searchField"));
    QTest::keyClick(&driver.window(), Qt::Key_A, Qt::ControlModifier);
    driver.keys("zzqx");
    EXPECT_TRUE(settle([&] { return driver.named("nothingFound") != nullptr; }));
}

// A token and an account saved through the Data tab, into a Secret Service of
// the test's own, with the program's XDG folders inside the fixture's folder.
class DataTabWindowTest : public SettingsTabsTest {
protected:
    // The base class, with the fixture and window, is built first, then the daemon, and the body
    // runs last. Only there can the folders be made, since they lie inside the fixture's folder.
    DataTabWindowTest()
        : SettingsTabsTest(std::make_shared<KeyringStore>()) {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            // The value is copied because the pointer from getenv may not survive the setenv
            // below. An empty optional records that the variable was not set, which differs from
            // being set to an empty string.
            m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
            const std::filesystem::path folder = fixture.folder / name;
            std::filesystem::create_directories(folder);
            ::setenv(name, folder.c_str(), 1);
        }
    }

    // Runs before the members and the base class are destroyed, so the environment is restored
    // while the fixture's folder still exists. Variables that were not set before are removed
    // again.
    ~DataTabWindowTest() override {
        for (const auto& [name, value] : m_saved)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }

    // The files under the fixture's folder (the settings, the caches and the
    // XDG folders) that hold `text`.
    Strings filesHolding(const std::string& text) const {
        Strings holding;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fixture.folder.path())) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            // Reads the file whole and as bytes, so settings, caches and binary files are all
            // searched the same way.
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (bytes.find(text) != std::string::npos)
                holding.push_back(entry.path().string());
        }
        // Paths are returned instead of a flag, so a failed comparison shows which files hold the
        // text.
        return holding;
    }

    testing::SecretServiceDaemon daemon;

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

TEST_F(DataTabWindowTest, ATokenAndAnAccountGoToTheKeyringAndNowhereElse) {
    // Nothing below can work without the service, so the test stops here and prints the daemon's
    // own reason.
    ASSERT_TRUE(daemon.isRunning()) << daemon.problem();
    const std::string token = "eyJ0eXAi.test-token-7f3a";
    // The spaces at both ends are there on purpose: the password must come back from the keyring
    // exactly as typed, unlike the token and the email.
    const std::string password = " pass word ";

    driver.open(Tab::data);
    EXPECT_EQ(driver.sectionTitles(), (Strings{"Now", "Indian prices: Upstox", "Formula 1: OpenF1"}));
    EXPECT_TRUE(Driver::withText(driver.window().contentItem(), "Nothing to report yet."));
    // The stored secrets are loaded in the background; "None saved" is checked once that is done.
    EXPECT_TRUE(settle([&] { return fixture.secrets().isLoaded(); }));
    EXPECT_EQ(driver.textsOf("tokenStatus"), Strings{"None saved"});
    EXPECT_FALSE(driver.named("removeToken"));
    EXPECT_FALSE(driver.named("saveToken")->isEnabled());

    QQuickItem* field = driver.named("tokenField");
    // Blank input does not count as a token, so the button stays disabled. The token is then typed
    // after these three spaces, and the keyring check below expects it without them.
    driver.type(field, "   ");
    EXPECT_FALSE(driver.named("saveToken")->isEnabled());
    driver.keys(QString::fromStdString(token));
    ASSERT_TRUE(driver.named("saveToken")->isEnabled());
    driver.click(driver.named("saveToken"));
    // Emptied at once, and an undo does not bring it back.
    EXPECT_EQ(Driver::text(field), "");
    driver.click(field);
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Driver::text(field), "");
    ASSERT_TRUE(settle([&] { return driver.named("removeToken") != nullptr; }));
    EXPECT_EQ(driver.textsOf("tokenStatus"), Strings{"Saved in your keyring"});
    // Read through a new KeyringStore, so the answer comes from the service and not from anything
    // the window's own store remembers.
    EXPECT_EQ(KeyringStore().read(std::string(Secrets::upstoxTokenAccount)), token);

    // The two leading spaces are dropped for "Signed in as", but they are still in the field after
    // signing out.
    driver.type(driver.named("emailField"), "  me@example.com");
    // An email alone is not enough; the password is needed before the account can be saved.
    EXPECT_FALSE(driver.named("saveAccount")->isEnabled());
    driver.type(driver.named("passwordField"), QString::fromStdString(password));
    driver.click(driver.named("saveAccount"));
    ASSERT_TRUE(settle([&] { return driver.named("signOut") != nullptr; }));
    EXPECT_EQ(driver.textsOf("accountStatus"), Strings{"Signed in as me@example.com"});
    EXPECT_FALSE(driver.named("emailField"));
    EXPECT_EQ(KeyringStore().read(std::string(Secrets::openF1PasswordAccount)), password);
    driver.saveScreenshot("data");

    // Comes after both saves, so that anything they wrote to the log or the fixture's folder is
    // already there to be found. The token and the password are looked for one after the other,
    // and the trace tells which was found.
    for (const std::string& secret : {token, password}) {
        SCOPED_TRACE(secret);
        for (const LogRecord& record : log.records())
            EXPECT_EQ(record.message.find(secret), std::string::npos) << record.message;
        EXPECT_EQ(filesHolding(secret), Strings{});
    }

    // Signed out: the fields come back, the email as it was typed, the password empty.
    driver.click(driver.named("signOut"));
    ASSERT_TRUE(settle([&] { return driver.named("emailField") != nullptr; }));
    EXPECT_EQ(Driver::text(driver.named("emailField")), "  me@example.com");
    EXPECT_EQ(Driver::text(driver.named("passwordField")), "");
    // Signing out removes the entry itself: reading gives no value, not an empty one.
    EXPECT_EQ(KeyringStore().read(std::string(Secrets::openF1UsernameAccount)), std::nullopt);

    driver.click(driver.named("removeToken"));
    ASSERT_TRUE(settle([&] { return driver.named("removeToken") == nullptr; }));
    EXPECT_EQ(KeyringStore().read(std::string(Secrets::upstoxTokenAccount)), std::nullopt);

    // What the notch controller writes into the model shows as it comes.
    fixture.model().setStatusLines({"Scores: updated 2m ago"});
    fixture.model().setAttributionLines({"Scores from the snapshot", "F1 data from Jolpica"});
    // The Credits section was not among the titles at the start; it appears once there are
    // attribution lines. No settle() is needed, as the model is written on this thread.
    EXPECT_EQ(driver.sectionTitles(),
              (Strings{"Now", "Indian prices: Upstox", "Formula 1: OpenF1", "Credits"}));
    EXPECT_EQ(driver.textsOf("statusLine"), Strings{"Scores: updated 2m ago"});
    EXPECT_EQ(driver.textsOf("creditLine"), (Strings{"Scores from the snapshot", "F1 data from Jolpica"}));
    EXPECT_FALSE(Driver::withText(driver.window().contentItem(), "Nothing to report yet."));

    // This button does not open anything itself: it selects the markets tab on the model.
    driver.click(driver.named("choosePrices"));
    EXPECT_EQ(fixture.model().selectedTab(), Tab::markets);
}

} // namespace
} // namespace corvane
