#pragma once

#include "graph/Node_Serializable.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class Node;
class QDMNodeContentWidget;

// What a Node needs of the content shown inside its card. The content lives
// in a higher layer (QDMNodeContentWidget derives from this interface); the
// graph only talks to it through these operations.
//
// serialize()/deserialize() (from Serializable) write and read the node's
// "Content" object.
class INodeContent : public Serializable {
public:
    virtual ~INodeContent() = default;

    // The widget embedded in the node's graphics item (through a proxy).
    // The item owns it once embedded; it may be deleted by Qt, which the
    // item notices through a guarded pointer.
    virtual QWidget* widget() = 0;

    // The concrete content widget, for higher layers that reach it through
    // Node::getContentWidget(); a content that is no QDMNodeContentWidget
    // returns null.
    virtual QDMNodeContentWidget* contentWidget() = 0;

    // Title, description and type pushed by the node.
    virtual void setObjectTitle(const QString& title) = 0;
    virtual void setDescription(const QString& description) = 0;
    virtual void setLabelText(const QString& text) = 0;
    virtual void setTextContent(const QString& text) = 0;
    // Display text of the node type: "普通类型", "暂停类型" or "急停类型".
    virtual void setNodeType(const QString& displayText) = 0;

    // Configured socket counts: user inputs (the two fixed inputs not
    // counted) and outputs.
    virtual int getInputSocketCount() const = 0;
    virtual int getOutputSocketCount() const = 0;
    virtual void setInputSocketCount(int count) = 0;
    virtual void setOutputSocketCount(int count) = 0;
    // Refreshes the socket counts shown by the content.
    virtual void updateSocketCountDisplay() = 0;

    // Opens the node edit dialog (double-click on the node's card).
    virtual void showEditDialog() = 0;
};

// Creates the content of a node; installed by the layer that owns the
// content type (Node::setContentFactory). May return null.
using NodeContentFactory = std::function<INodeContent*(std::weak_ptr<Node> node)>;
