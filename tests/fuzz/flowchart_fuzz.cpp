// A Mermaid flowchart text through both readers and their layouts: the
// preview's parser with the layered layout and the diagram view, and the
// standalone parser with its grid layout and its renderer.
#include "diagram_checks.h"
#include "fuzz_support.h"

#include "diagrams/flowchart_renderer.h"
#include "diagrams/layout_engine.h"
#include "diagrams/mermaid_parser.h"
#include "diagrams/mermaid_preview_widget.h"
#include "diagrams/qt_mermaid_parser.h"
#include "diagrams/qt_mermaid_renderer.h"

#include <QGraphicsScene>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::initProcess();
    if (size > 64 * 1024)
        return 0;
    const QString text = QString::fromUtf8(fuzzsupport::bytes(data, size));

    FlowchartModel model;
    MermaidParser parser;
    if (parser.parse(text, model)) {
        LayoutEngine().layout(model);
        fuzzsupport::checkParents(model);
        fuzzsupport::checkPlaced(model);
    }
    static MermaidPreviewWidget preview;
    preview.updateMermaidCode(text);

    QtMermaidParser standalone;
    if (standalone.parse(text)) {
        for (const MermaidNode& node : standalone.nodes()) {
            if (!std::isfinite(node.position.x()) || !std::isfinite(node.position.y()))
                fuzzsupport::fail(QStringLiteral("node %1 was placed outside the plane").arg(node.id));
        }
    }
    static QGraphicsScene scene;
    QtMermaidRenderer renderer(&scene);
    renderer.render(standalone.nodes(), standalone.edges());
    renderer.clear();
    return 0;
}
