// A user template file as the template library reads it, each template it
// takes inserted as a node the way the window inserts one and deleted the
// way the user deletes it, and the library written back: the written file
// must read back to the same templates.
#include "fuzz_support.h"
#include "../support/agreeing_canvas_prompts.h"

#include "app/mainwindow.h"
#include "graph/FlowChartView.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "project_tree/node_template_library.h"

#include <QFile>
#include <QGraphicsScene>

#include <memory>

namespace {

MainWindow& window()
{
    static MainWindow* instance = [] {   // lives as long as the process
        auto* made = new MainWindow;
        auto* canvas = qobject_cast<FlowChartView*>(made->getView());
        if (!canvas)
            fuzzsupport::fail(QStringLiteral("the window shows no node canvas"));
        canvas->setPrompts(std::make_shared<AgreeingCanvasPrompts>());
        return made;
    }();
    return *instance;
}

// Selects the node's card alone and deletes the selection as the window's
// Delete does, so that the card is retired with its node.
void deleteFromCanvas(const std::shared_ptr<Node>& node)
{
    QDMGraphicsNode* card = node->getGrNode();
    if (!card || !card->scene())
        fuzzsupport::fail(QStringLiteral("an inserted node has no card on the canvas"));
    card->scene()->clearSelection();
    card->setSelected(true);
    window().deleteSelection();
    if (window().getScene()->getNodes().contains(node))
        fuzzsupport::fail(QStringLiteral("the window's delete left an inserted node in the scene"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::initProcess();
    if (size > 256 * 1024)
        return 0;
    const QString path = fuzzsupport::writeScratchFile(QStringLiteral("node_templates.json"), data, size);
    static const QString written = fuzzsupport::scratchPath(QStringLiteral("node_templates_written.json"));

    NodeTemplateLibrary library;
    library.addBuiltinTemplates();
    library.loadUserFile(path);
    if (!library.keptAsidePath().isEmpty())
        QFile::remove(library.keptAsidePath());

    for (int i = 0; i < library.size(); ++i) {
        if (std::shared_ptr<Node> node = window().insertNodeFromTemplate(library.nodeObjectToInsert(i)))
            deleteFromCanvas(node);
    }
    // The retired cards go on the event loop's next pass, as in the window.
    fuzzsupport::runPendingEvents();

    QString error;
    if (!library.saveUserFile(written, &error))
        fuzzsupport::fail(QStringLiteral("the library could not be written: %1").arg(error));
    NodeTemplateLibrary reread;
    reread.addBuiltinTemplates();
    if (reread.loadUserFile(written) != NodeTemplateLibrary::LoadOutcome::Loaded || reread.templates() != library.templates())
        fuzzsupport::fail(QStringLiteral("the written file reads back otherwise"));
    return 0;
}
