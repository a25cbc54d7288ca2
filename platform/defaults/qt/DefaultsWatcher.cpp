/*
 * Joins bursts of file system signals into single reloads of the store. Folder and file signals
 * both lead to changed(), which restarts a single-shot timer; when it runs out, the file's watch
 * is renewed and the store reads the file again. Everything depends on the event loop of the
 * watcher's thread.
 */
#include "platform/defaults/qt/DefaultsWatcher.h"

#include "engine/base/Log.h"

#include <QString>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace corvane {

namespace {

QString qtPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

DefaultsWatcher::DefaultsWatcher(DefaultsStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store) {
    m_settle.setSingleShot(true);
    // Seconds to whole milliseconds, rounded rather than cut: 0.1 gives 100.
    m_settle.setInterval(static_cast<int>(std::lround(settleDelay * 1000)));
    connect(&m_settle, &QTimer::timeout, this, [this] {
        // The watch is renewed before the read, so a write that comes during the reload can still
        // raise a signal.
        watchFile();
        m_store.reloadFromDisk();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &DefaultsWatcher::changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &DefaultsWatcher::changed);

    const auto folder = store.file().parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!m_watcher.addPath(qtPath(folder)))
        Log::app().error("Couldn't watch the settings folder " + folder.string() + " for changes");
    watchFile();
}

void DefaultsWatcher::changed() {
    // Each new change restarts the wait.
    m_settle.start();
}

void DefaultsWatcher::watchFile() {
    // A file replaced by a rename is a new file: its watch ends with the old one.
    const QString file = qtPath(m_store.file());
    // With an error code, a failed check counts as no file instead of throwing; a later folder
    // signal leads here again.
    std::error_code error;
    if (!m_watcher.files().contains(file) && std::filesystem::exists(m_store.file(), error))
        m_watcher.addPath(file);
}

} // namespace corvane
