#pragma once

#include "encoding/node_source.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class Node;

// What a Node needs of the view that shows its content inside its card.
// The node owns the data (NodeContent, Node::content()); the view lives in
// a higher layer and is made only when the card is first shown on screen
// or a higher layer asks for it (Node::getContentWidget). The node pushes
// what changes on its side through these operations.
class INodeContent : public encoding::EncodableNodeView {
public:
    ~INodeContent() override = default;

    // The widget embedded in the node's graphics item (through a proxy).
    // The item owns it once embedded; it may be deleted by Qt, which the
    // item notices through a guarded pointer.
    virtual QWidget* widget() = 0;
    // The node whose content this view shows; empty once it is gone.
    virtual std::weak_ptr<Node> contentNode() const = 0;
    // The same node for an encoder linked to this view.
    encoding::EncodableNodePtr viewedNode() const override;

    // Title, description and type pushed by the node.
    virtual void setObjectTitle(const QString& title) = 0;
    virtual void setDescription(const QString& description) = 0;
    virtual void setLabelText(const QString& text) = 0;
    virtual void setTextContent(const QString& text) = 0;
    // Display text of the node type: "普通类型", "暂停类型" or "急停类型".
    virtual void setNodeType(const QString& displayText) = 0;

    // Refreshes the socket counts shown by the view.
    virtual void updateSocketCountDisplay() = 0;
    // Shows the model again after it was replaced as a whole (a load).
    virtual void reloadFromModel() = 0;

    // Opens the node edit dialog (double-click on the node's card).
    virtual void showEditDialog() = 0;

    // Rebuilds the list of objects the content shows from what the node is
    // connected to (a referenced device changed).
    virtual void updateConnectedObjects() {}
};

// Creates the view of a node's content; installed by the layer that owns
// the view type (Node::setContentFactory). May return null.
using NodeContentFactory = std::function<INodeContent*(std::weak_ptr<Node> node)>;
