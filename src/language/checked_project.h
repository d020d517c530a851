#pragma once

#include <QList>
#include <QString>

#include <memory>

class NodeContent;

namespace linecheck {

// One node as the line checker reads it: its id, title, kind and content
// model. The graph's nodes implement it; tests may hold plain nodes.
class CheckedNode {
public:
    virtual ~CheckedNode() = default;
    virtual quint32 checkedId() const = 0;
    virtual QString checkedTitle() const = 0;
    // "FLOWCHART", "STATE_DIAGRAM", ...: a state-diagram program is checked
    // as the instruction lines it encodes to.
    virtual QString checkedNodeType() const = 0;
    virtual const NodeContent& checkedContent() const = 0;
};

using CheckedNodePtr = std::shared_ptr<const CheckedNode>;

// The project around a node: its nodes in the document's order, and the two
// ends of every edge whose sockets both have a node, in edge order. The
// graph's document implements it.
class CheckedProject {
public:
    struct Link {
        CheckedNodePtr start;
        CheckedNodePtr end;
    };

    virtual ~CheckedProject() = default;
    virtual QList<CheckedNodePtr> checkedNodes() const = 0;
    virtual QList<Link> checkedLinks() const = 0;
};

} // namespace linecheck
