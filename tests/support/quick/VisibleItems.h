#pragma once

#include <QQuickItem>

#include <functional>
#include <vector>

namespace corvane::testing {

// The visible items under `root` (itself included) that `pick` takes, in the
// order of the item tree; a hidden item hides its children too.
inline std::vector<QQuickItem*> visibleItems(QQuickItem* root, const std::function<bool(QQuickItem*)>& pick) {
    std::vector<QQuickItem*> found;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        if (pick(item))
            found.push_back(item);
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    if (root)
        visit(root);
    return found;
}

} // namespace corvane::testing
