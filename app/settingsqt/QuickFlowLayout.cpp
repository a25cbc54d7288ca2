/*
 * Wraps the visible child items into lines by handing their implicit sizes to the FlowLayout value
 * it holds. Child, spacing and width changes do not lay out at once: they call polish(), and Qt
 * Quick runs updatePolish() before the next frame, so a burst of changes costs one pass. That pass
 * publishes the implicit size first and then places the children.
 */
#include "app/settingsqt/QuickFlowLayout.h"

#include <QQmlEngine>

#include <mutex>
#include <vector>

namespace corvane {

QuickFlowLayout::QuickFlowLayout(QQuickItem* parent)
    : QQuickItem(parent) {}

void QuickFlowLayout::registerType() {
    static std::once_flag once;
    std::call_once(once, [] { qmlRegisterType<QuickFlowLayout>("Corvane.Layouts", 1, 0, "FlowLayout"); });
}

void QuickFlowLayout::setSpacing(double spacing) {
    if (spacing == m_layout.spacing)
        return;
    m_layout.spacing = spacing;
    emit spacingChanged();
    polish();
}

void QuickFlowLayout::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange) {
        QQuickItem* child = data.item;
        for (const auto signal : {&QQuickItem::implicitWidthChanged, &QQuickItem::implicitHeightChanged,
                                  &QQuickItem::visibleChanged})
            connect(child, signal, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // Drops the connections made when the child was added; a child moved to another parent
        // would otherwise keep scheduling passes here.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void QuickFlowLayout::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

QList<QQuickItem*> QuickFlowLayout::laidOut() const {
    QList<QQuickItem*> items;
    // A Repeater is itself a child item beside the delegates it makes, so it must not take a slot.
    // Its class is not in Qt's public headers, hence the test by class name.
    for (QQuickItem* child : childItems())
        if (child->isVisible() && !child->inherits("QQuickRepeater"))
            items.append(child);
    return items;
}

void QuickFlowLayout::updatePolish() {
    const QList<QQuickItem*> items = laidOut();
    std::vector<FlowLayout::Size> sizes;
    sizes.reserve(static_cast<size_t>(items.size()));
    for (const QQuickItem* item : items)
        sizes.push_back({item->implicitWidth(), item->implicitHeight()});

    setImplicitWidth(m_layout.sizeThatFits(sizes, std::nullopt).width);
    // Until a layout gives it a width, the one line it would like.
    const double proposed = width() > 0 ? width() : implicitWidth();
    setImplicitHeight(m_layout.sizeThatFits(sizes, proposed).height);

    // Indexes returned by place() refer to `sizes`, which was filled in the order of `items`, so
    // both lists must stay parallel.
    for (const FlowLayout::Placement& place : m_layout.place(sizes, {0, 0, proposed, height()})) {
        QQuickItem* item = items[static_cast<qsizetype>(place.index)];
        item->setPosition({place.x, place.y});
        item->setSize({place.size.width, place.size.height});
    }
}

} // namespace corvane
