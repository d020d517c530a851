#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Edge;
class Node;
class Scene;

// The node clipboard's document (NodeClipboardDocument): the copied nodes and the edges that run
// between them, as the graph model writes them without their "id"s, in
// one compact JSON text. Pasting builds new nodes and edges from it with
// fresh node, socket and edge ids.
namespace nodeclipboard {

struct Copied {
    QString text;   // the document; empty when no node was given
    int nodes = 0;
    int edges = 0;
};

// `edges` is every edge of the scene in its order; those with both ends
// on the given nodes are copied.
Copied copy(const QList<std::shared_ptr<Node>>& nodes, const QList<std::shared_ptr<Edge>>& edges);

// Refused: the document has no free node id for each node of the text.
enum class PasteOutcome { Pasted, Empty, Invalid, Refused };

struct Pasted {
    PasteOutcome outcome = PasteOutcome::Invalid;
    QString refusal;   // why, when refused (the user's words)
    QList<std::shared_ptr<Node>> nodes;   // the new nodes, in document order
    int nodeEntries = 0;
    int edges = 0;
};

// Builds the document's nodes in `scene`, moved right and down by `offset`;
// `beforeBuild` runs once the document was found valid.
Pasted paste(const QString& text, const std::shared_ptr<Scene>& scene, double offset,
             const std::function<void()>& beforeBuild = {});

} // namespace nodeclipboard
