// A user template file as the template library reads it, each template it
// takes inserted as a node the way the window inserts one, and the library
// written back: the written file must read back to the same templates.
#include "fuzz_support.h"

#include "app/mainwindow.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "project_tree/node_template_library.h"

#include <QFile>

namespace {

MainWindow& window()
{
    static MainWindow* instance = new MainWindow;   // lives as long as the process
    return *instance;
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
    library.loadUserFile(path);
    if (!library.keptAsidePath().isEmpty())
        QFile::remove(library.keptAsidePath());

    for (int i = 0; i < library.size(); ++i) {
        if (std::shared_ptr<Node> node = window().insertNodeFromTemplate(library.nodeObjectToInsert(i)))
            window().getScene()->removeNode(node);
    }

    QString error;
    if (!library.saveUserFile(written, &error))
        fuzzsupport::fail(QStringLiteral("the library could not be written: %1").arg(error));
    NodeTemplateLibrary reread;
    if (reread.loadUserFile(written) != NodeTemplateLibrary::LoadOutcome::Loaded || reread.templates() != library.templates())
        fuzzsupport::fail(QStringLiteral("the written file reads back otherwise"));
    return 0;
}
