#pragma once

#include "app/settings/FlowLayout.h"

#include <QQuickItem>

namespace corvane {

// FlowLayout as a Qt Quick item (FlowLayout in QML, from Corvane.Layouts): its
// visible child items, measured by their implicit size, wrapped into lines
// flush with its right edge. Its implicit width is the widest line unwrapped;
// its implicit height is what the lines take at its width. Every pass measures
// anew. Not final: QML derives from it. Main thread only.
class QuickFlowLayout : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit QuickFlowLayout(QQuickItem* parent = nullptr);

    // Makes the type known to QML; once per process, before the views load.
    static void registerType();

    double spacing() const { return m_layout.spacing; }
    void setSpacing(double spacing);

signals:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    // The children laid out: visible ones, a Repeater making them aside.
    QList<QQuickItem*> laidOut() const;

    FlowLayout m_layout;
};

} // namespace corvane
