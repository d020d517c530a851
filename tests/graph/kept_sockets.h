#pragma once

#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

namespace graphtest {

// How a file lists a node's sockets: their ids numbered on from the first
// input and from the first output, the user inputs after the two fixed ones.
struct SocketListing {
    qint64 firstInputId;
    int inputsListed;   // user inputs
    qint64 firstOutputId;
    int outputsListed;
};

inline QJsonObject socketObject(qint64 id, int index, int position, int type)
{
    return QJsonObject{{"id", id}, {"index", index}, {"position", position}, {"socket_Type", type}};
}

inline QJsonObject edgeObject(qint64 id, qint64 start, qint64 end)
{
    return QJsonObject{{"id", id}, {"edge_type", 1}, {"strat", start}, {"end", end}};
}

// The node's "inputs": its two fixed inputs, then its user inputs.
inline QJsonArray listedInputs(const SocketListing& file)
{
    QJsonArray inputs{socketObject(file.firstInputId, 0, 1, 1), socketObject(file.firstInputId + 1, 1, 1, 1)};
    for (int i = 0; i < file.inputsListed; ++i)
        inputs.append(socketObject(file.firstInputId + 2 + i, 2 + i, 2, 1));
    return inputs;
}

inline QJsonArray listedOutputs(const SocketListing& file)
{
    QJsonArray outputs;
    for (int i = 0; i < file.outputsListed; ++i)
        outputs.append(socketObject(file.firstOutputId + i, i, 3, 2));
    return outputs;
}

// The edges of the file, ids from 20001 on: one from `otherOutput` to every
// user input of the node, then one from every output of the node to
// `otherInput`.
inline QJsonArray edgesOnEverySocket(const SocketListing& file, qint64 otherOutput, qint64 otherInput)
{
    QJsonArray edges;
    const auto add = [&edges](qint64 start, qint64 end) { edges.append(edgeObject(20001 + edges.size(), start, end)); };
    for (int i = 0; i < file.inputsListed; ++i)
        add(otherOutput, file.firstInputId + 2 + i);
    for (int i = 0; i < file.outputsListed; ++i)
        add(file.firstOutputId + i, otherInput);
    return edges;
}

// A project's text, as QJsonDocument writes it, with the first node's
// stored counts, there 1 and 1, set to the numbers written in `inputCount`
// and `outputCount`: as text, for QJsonObject would hold a count beyond 32
// bits as a double.
inline QByteArray withStoredCounts(QByteArray text, const char* inputCount, const char* outputCount)
{
    for (const auto& [key, count] :
         {std::pair{"input_socket_count", inputCount}, std::pair{"output_socket_count", outputCount}}) {
        const QByteArray written = QByteArray("\"") + key + "\": 1";
        const qsizetype at = text.indexOf(written);
        const qsizetype end = at + written.size();
        const bool one = at >= 0 && (end == text.size() || !std::isdigit(static_cast<unsigned char>(text.at(end))));
        EXPECT_TRUE(one) << key;
        if (one)
            text.replace(end - 1, 1, count);
    }
    return text;
}

inline QList<qint64> socketIds(const QList<std::shared_ptr<Socket>>& sockets)
{
    QList<qint64> ids;
    for (const std::shared_ptr<Socket>& socket : sockets)
        ids << qint64(socket->id);
    return ids;
}

inline QList<qint64> idsFrom(qint64 first, int count)
{
    QList<qint64> ids;
    for (int i = 0; i < count; ++i)
        ids << first + i;
    return ids;
}

// The node has `inputs` user inputs and `outputs` outputs, its content says
// the same, the sockets of the file come first and are kept up to those
// counts, each with the one edge the file gave it (edgesOnEverySocket), and
// the document has no edge besides theirs.
inline void expectKeptSockets(const Scene& document, const Node& node, const SocketListing& file, int inputs,
                              int outputs, const char* step)
{
    EXPECT_EQ(node.getConfigurableInputSocketCount(), inputs) << step;
    EXPECT_EQ(node.getOutputs().size(), outputs) << step;
    EXPECT_EQ(node.content().getInputSocketCount(), inputs) << step;
    EXPECT_EQ(node.content().getOutputSocketCount(), outputs) << step;
    const int inputsKept = std::min(inputs, file.inputsListed);
    const int outputsKept = std::min(outputs, file.outputsListed);
    EXPECT_EQ(socketIds(node.getInputs().mid(0, 2 + inputsKept)), idsFrom(file.firstInputId, 2 + inputsKept)) << step;
    EXPECT_EQ(socketIds(node.getOutputs().mid(0, outputsKept)), idsFrom(file.firstOutputId, outputsKept)) << step;
    EXPECT_EQ(document.getEdges().size(), inputsKept + outputsKept) << step;
    for (const auto& socket : node.getInputs().mid(2, inputsKept) + node.getOutputs().mid(0, outputsKept))
        EXPECT_EQ(socket->getAttachedEdges().size(), 1) << step << " socket " << socket->id;
}

} // namespace graphtest
