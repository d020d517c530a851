#pragma once

#include "encoding/node_source.h"

#include <QString>

#include <functional>
#include <memory>

class Node;
class InstructionEncoder;

// What the image builder reads of one node's content: the program text, the
// trigger flags, the actions with their priority flags, and the source the
// node's instruction encoder works from. The default reads the node's
// content widget; a test or a headless caller can supply the data itself.
namespace encoding {

class ImageNodeContent {
public:
    virtual ~ImageNodeContent() = default;

    virtual QString programCode() const = 0;
    virtual QMap<QString, bool> stateTriggered() const = 0;
    virtual QMap<QString, bool> actionTriggered() const = 0;
    // Action name -> description, ascending names.
    virtual QMap<QString, QString> actions() const = 0;
    virtual bool isActionPriorityTriggered(const QString& actionName) const = 0;
    // Links the node's instruction encoder to this content.
    virtual void bind(InstructionEncoder& encoder) const = 0;
};

// The content of a node, or null when it has none.
using ImageContentLocator = std::function<std::shared_ptr<const ImageNodeContent>(const std::shared_ptr<Node>&)>;

// The locator over Node::getContentWidget().
ImageContentLocator widgetContentLocator();

} // namespace encoding
