#pragma once

#include "platform/defaults/DefaultsStore.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace corvane {

// Brings outside edits of the settings file into a DefaultsStore: watches the
// file's folder (an atomic save renames a new file into place) and the file
// itself (an editor may write it in place), and after the changes have settled
// calls DefaultsStore::reloadFromDisk(). The store's own writes reach here too;
// the reload then finds nothing new. Creates the folder when it is missing, so
// that it can be watched. Main thread only; the store must outlive the watcher.
class DefaultsWatcher : public QObject {
    Q_OBJECT
public:
    // How long the file must stay quiet before it is read again, so that an
    // editor writing in several steps is read once, whole.
    static constexpr double settleDelay = 0.1;

    explicit DefaultsWatcher(DefaultsStore& store, QObject* parent = nullptr);

private:
    void changed();
    void watchFile();

    DefaultsStore& m_store;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

} // namespace corvane
