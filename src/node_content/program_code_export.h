#pragma once

#include <QList>
#include <QString>

#include <memory>

class QWidget;
class Scene;
class UserDialogs;

// One node as the program code export reads it.
struct ProgramCodeNode {
    QString title;
    QString programCode;
};

// The program code of every node as one Mermaid flowchart text: each node's
// lines with labels made unique by the node's export id (N1, N2, ...),
// condition and frame-loop jumps as edges, waits for and triggers of other
// objects as edges between nodes, and flag triggers joined to the waits on
// the same flag and value.
class ProgramCodeExport {
public:
    ProgramCodeExport() = delete;

    // The nodes of the scene in scene order.
    static QList<ProgramCodeNode> nodesOf(const Scene& scene);
    // The flowchart text; empty when no node has program code.
    static QString flowchart(const QList<ProgramCodeNode>& nodes);
    // Asks for the file and writes the flowchart of the scene's nodes,
    // telling the user the outcome; false when nothing was written.
    static bool exportScene(QWidget* parent, const std::shared_ptr<Scene>& scene, UserDialogs& dialogs);
};
