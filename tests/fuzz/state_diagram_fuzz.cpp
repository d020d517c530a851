// A state-diagram text through the parser and the layered layout, and
// through the preview as the node edit dialog and the machine graph window
// show it; the text is also read as a program whose state-diagram form the
// dialog would show.
#include "diagram_checks.h"
#include "fuzz_support.h"

#include "diagrams/layout_engine.h"
#include "diagrams/mermaid_preview_widget.h"
#include "diagrams/state_diagram_parser.h"
#include "node_content/node_content_widget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::initProcess();
    if (size > 64 * 1024)
        return 0;
    const QString text = QString::fromUtf8(fuzzsupport::bytes(data, size));

    FlowchartModel model;
    StateDiagramParser parser;
    if (!parser.parse(text, model))
        fuzzsupport::fail(QStringLiteral("the state-diagram parser refused a text: %1").arg(parser.errorMessage));
    fuzzsupport::checkParents(model);
    LayoutEngine().layout(model);
    fuzzsupport::checkPlaced(model);

    static MermaidPreviewWidget preview;
    preview.updateStateDiagramCode(text);
    preview.updateStateDiagramCode(QDMNodeContentWidget::instructionFormatToStateDiagram(text));
    return 0;
}
