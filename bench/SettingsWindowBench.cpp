// How fast the settings window opens and what it leaves behind once closed, in
// the program itself: the notch controller over fresh settings (demo mode, its
// folders in a temporary one) runs the strip for a few seconds, then opens the
// settings window as its menu would and closes it again, `rounds` times. Reports
// for each opening the time from the request to the window's first frame, and
// the process's resident memory (and its anonymous part) before the first
// opening, while open, and after each closing once the window and its QML engine
// have been dropped. Then, with a full-size instrument catalogue in the cache,
// it types queries into the Markets tab's search one key at a time and reports
// how long each keystroke takes to reach the screen: from the key to the end of
// the frame that shows its results. Run it under an X server (see
// run-settings-bench); it is not part of the test suite.
//
//   corvane_bench_settings [rounds]
#include "app/app/NotchControllerFactory.h"
#include "app/persistence/AppSettings.h"
#include "engine/async/SystemClock.h"
#include "engine/base/Numbers.h"
#include "markets/SymbolSearch.h"
#include "platform/defaults/DefaultsStore.h"
#include "platform/qt/QtMainExecutor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace corvane;

// How long the strip runs before the first opening, and how long each state
// settles before it is measured.
constexpr int warmUpMilliseconds = 3000;
constexpr int settleMilliseconds = 300;

struct Memory {
    double resident = 0;  // MiB
    double anonymous = 0; // MiB: the program's own pages, not those of the files it maps

    static Memory now() {
        Memory memory;
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("VmRSS:"))
                memory.resident = std::strtod(line.c_str() + 6, nullptr) / 1024;
            else if (line.starts_with("RssAnon:"))
                memory.anonymous = std::strtod(line.c_str() + 8, nullptr) / 1024;
        }
        return memory;
    }

    std::string text() const {
        return formatFixed(resident, 1) + " MiB (anonymous " + formatFixed(anonymous, 1) + " MiB)";
    }
};

void runEventsFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class Predicate>
bool runEventsUntil(Predicate done, int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > milliseconds)
            return false;
        runEventsFor(1);
    }
    return true;
}

QQuickWindow* settingsWindow() {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->title() == "Lumaro Settings")
            return quick;
    return nullptr;
}

std::string signedMiB(double value) {
    return (value < 0 ? "" : "+") + formatFixed(value, 1) + " MiB";
}

// The size of the exchanges' catalogue: NSE and BSE shares, ETFs and indices.
constexpr int catalogueSize = 14148;
// What is typed into the Markets tab's search, one key at a time, each query
// replacing the last.
constexpr std::array<std::string_view, 4> typedQueries{"hdfc bank", "nifty", "tata steel", "r"};

// A catalogue cache file, written now, of catalogueSize made-up instruments
// named as the real ones are.
void writeCatalogue(const std::filesystem::path& file) {
    static constexpr std::array<std::string_view, 12> words{"Tata",    "Steel",  "Bank",     "Power",
                                                            "Finance", "Motors", "Reliance", "Infra",
                                                            "Nifty",   "Energy", "India",    "Holdings"};
    SymbolSearch::Saved saved{systemNow()(), {}};
    saved.instruments.reserve(catalogueSize);
    for (int i = 0; i < catalogueSize; ++i) {
        const auto word = [&](int n) {
            return std::string(words[static_cast<size_t>(n) % words.size()]);
        };
        const std::string number = formatInteger(i);
        const bool index = i % 97 == 0;
        std::string symbol = word(i) + word(i / 12);
        for (char& c : symbol)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        saved.instruments.push_back(
            {symbol + number, word(i) + " " + word(i / 12) + " " + word(i / 144) + " Ltd",
             (index ? "NSE_INDEX|" : (i % 3 == 0 ? "BSE_EQ|INE" : "NSE_EQ|INE")) + number, 2});
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << saved.toJson().dump();
}

// The visible item named `name` under `root`; null when there is none.
QQuickItem* findVisible(QQuickItem* root, const QString& name) {
    if (!root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findVisible(child, name))
            return found;
    return nullptr;
}

// Types each query into the Markets tab's search and returns how long each key
// took to reach the screen, in ms; empty when the tab or its catalogue never
// came.
std::vector<double> typeIntoMarketsSearch(QQuickWindow& window) {
    auto* model = window.property("model").value<QObject*>();
    if (!model)
        return {};
    model->setProperty("selectedTab", 2);
    QQuickItem* field = nullptr;
    // Ready once the count of the catalogue shows under the results.
    const bool ready = runEventsUntil(
        [&] {
            field = findVisible(window.contentItem(), "searchField");
            auto* markets = window.property("markets").value<QObject*>();
            return field && markets && !markets->property("searchFooter").toString().isEmpty();
        },
        20000);
    if (!ready)
        return {};
    field->forceActiveFocus();
    std::vector<double> keys;
    for (const std::string_view query : typedQueries) {
        QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::sendEvent(&window, &selectAll);
        for (const char c : query) {
            bool drawn = false;
            const QMetaObject::Connection frames =
                QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { drawn = true; });
            QElapsedTimer elapsed;
            elapsed.start();
            const QString text(QChar::fromLatin1(c));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
            QGuiApplication::sendEvent(&window, &press);
            QGuiApplication::sendEvent(&window, &release);
            if (!runEventsUntil([&] { return drawn; }, 5000))
                return {};
            keys.push_back(static_cast<double>(elapsed.nsecsElapsed()) / 1e6);
            QObject::disconnect(frames);
            runEventsFor(20);
        }
    }
    return keys;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "corvane-settings-bench";
    std::filesystem::remove_all(folder);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        const std::filesystem::path base = folder / variable;
        std::filesystem::create_directories(base);
        ::setenv(variable, base.c_str(), 1);
    }
    std::filesystem::create_directories(folder / "XDG_CONFIG_HOME/Corvane");
    writeCatalogue(folder / "XDG_CACHE_HOME/Corvane/upstox-instruments.json");

    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const auto mainExecutor = std::make_shared<QtMainExecutor>();
    DefaultsStore store(folder / "XDG_CONFIG_HOME/Corvane/settings.json");
    auto settings = std::make_unique<AppSettings>(store, *mainExecutor, systemNow());
    settings->setHasCompletedOnboarding(true);
    std::unique_ptr<AppController> controller = makeNotchController(std::move(settings));
    controller->start();
    runEventsFor(warmUpMilliseconds);

    const Memory before = Memory::now();
    Memory open;
    std::vector<Memory> closed;
    std::vector<double> openings;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer elapsed;
        elapsed.start();
        controller->openSettings();
        QQuickWindow* window = settingsWindow();
        if (!window) {
            std::fprintf(stderr, "the settings window was not built\n");
            return 1;
        }
        bool drawn = false;
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { drawn = true; });
        if (!runEventsUntil([&] { return drawn; }, 10000)) {
            std::fprintf(stderr, "the settings window never drew a frame\n");
            return 1;
        }
        openings.push_back(static_cast<double>(elapsed.nsecsElapsed()) / 1e6);
        runEventsFor(settleMilliseconds);
        const Memory now = Memory::now();
        if (now.resident > open.resident)
            open = now;
        window->close();
        if (!runEventsUntil([] { return settingsWindow() == nullptr; }, 5000)) {
            std::fprintf(stderr, "the closed settings window was not dropped\n");
            return 1;
        }
        runEventsFor(settleMilliseconds);
        closed.push_back(Memory::now());
    }

    controller->openSettings();
    QQuickWindow* window = settingsWindow();
    const std::vector<double> keys = window ? typeIntoMarketsSearch(*window) : std::vector<double>{};
    if (keys.empty()) {
        std::fprintf(stderr, "the Markets tab's search did not answer\n");
        return 1;
    }
    controller.reset();

    std::vector<double> later(openings.begin() + 1, openings.end());
    std::sort(later.begin(), later.end());
    std::printf("first opening:         %s ms\n", formatFixed(openings.front(), 1).c_str());
    if (!later.empty())
        std::printf("later openings:        median %s ms, slowest %s ms (%zu)\n",
                    formatFixed(later[later.size() / 2], 1).c_str(), formatFixed(later.back(), 1).c_str(),
                    later.size());
    std::printf("before opening:        %s\n", before.text().c_str());
    std::printf("while open (highest):  %s\n", open.text().c_str());
    std::printf("closed, first time:    %s\n", closed.front().text().c_str());
    std::printf("closed, last time:     %s\n", closed.back().text().c_str());
    std::printf("left by the window:    %s (anonymous %s)\n",
                signedMiB(closed.back().resident - before.resident).c_str(),
                signedMiB(closed.back().anonymous - before.anonymous).c_str());
    std::vector<double> sortedKeys = keys;
    std::sort(sortedKeys.begin(), sortedKeys.end());
    std::printf("a key in the Markets tab's search, to its frame: median %s ms, slowest %s ms (%zu keys, %d "
                "instruments)\n",
                formatFixed(sortedKeys[sortedKeys.size() / 2], 1).c_str(),
                formatFixed(sortedKeys.back(), 1).c_str(), sortedKeys.size(), catalogueSize);
    std::filesystem::remove_all(folder);
    return 0;
}
