#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

class Node;
class Scene;

// The five kinds of node that the canvas menu creates, and how one is made.
namespace canvaskinds {

enum class Kind { Flowchart, StateDiagram, Region, EmergencyStop, Pause };

struct KindInfo {
    Kind kind;
    QString title;
    QString typeText;        // empty: the node keeps its default type
    QList<int> inputs;       // user inputs besides the two fixed ones
    QList<int> outputs;
    QString description;
    QString labelText;
    QString textContent;
    QString logLine;         // info line after the node is made
    bool withEmergencyProgram = false;
};

const KindInfo& kindInfo(Kind kind);
const QList<KindInfo>& allKinds();

// The ready-made program of an emergency-stop node (five lines, each ended
// by a line feed).
const QString& emergencyStopProgramTemplate();

// Makes a node of the kind in the document with its top-left corner at
// `pos`; null when the document is gone.
std::shared_ptr<Node> createNode(const std::shared_ptr<Scene>& scene, Kind kind, QPointF pos);

} // namespace canvaskinds
