#pragma once

#include "diagrams/flowchart_model.h"

#include <QPointF>
#include <QSizeF>

// Layered top-to-bottom layout. Each Composite is a scope of its own: its
// children are laid out first, its size follows from them, and it is then
// placed like any other node; a last pass makes positions absolute.
class LayoutEngine {
public:
    LayoutEngine() = default;

    void layout(FlowchartModel& model);
    // Lays out the scope and every composite nested in it. A composite met
    // again through a cycle of parents is placed where it is met but not
    // entered twice.
    void layoutScope(FlowchartModel& model, const QString& scopeId);
    void finalizeAbsolute(FlowchartModel& model, const QString& scopeId, const QPointF& offset);

    static constexpr double kNodeGap = 200.0;
    static constexpr double kLayerGap = 150.0;
    static constexpr double kCompositeMinContentWidth = 160.0;
    static constexpr double kCompositeFixedWidth = 240.0;
    static constexpr double kCompositeSideMargins = 80.0;
    static constexpr double kCompositeTopMargin = 60.0;
    static constexpr double kCompositeBottomMargin = 30.0;
    static constexpr double kCompositeLeftMargin = 40.0;

    // The size a node takes in the layout, which is also its painted size.
    static QSizeF nodeExtent(const FlowchartNode& node);

private:
    // One scope's members in layers by the edges between them; the
    // composites among them are sized already.
    static void placeMembers(FlowchartModel& model, const QString& scopeId, const QStringList& members,
                             const QList<const FlowchartEdge*>& edges);
};
