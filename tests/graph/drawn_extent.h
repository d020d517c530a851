#pragma once

#include "graph/node_graphics_node.h"
#include "graph/node_graphics_socket.h"
#include "graph/node_node.h"
#include "graph/node_socket.h"

#include <QRectF>

namespace graphtest {

// What a node's card draws on the canvas: its rectangle and its sockets,
// which sit half outside it (scene coordinates).
inline QRectF drawnExtent(const Node& node)
{
    QRectF drawn = node.getGrNode()->sceneBoundingRect();
    for (const auto& list : {node.getInputs(), node.getOutputs()})
        for (const std::shared_ptr<Socket>& socket : list)
            if (const QDMGraphicsSocket* item = socket->getGrSocket())
                drawn |= item->sceneBoundingRect();
    return drawn;
}

} // namespace graphtest
