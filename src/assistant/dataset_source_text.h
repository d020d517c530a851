#pragma once

#include "node_model/node_content.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <memory>

class BaseActuator;
class Scene;

// The two texts with which the dataset export describes the project to the
// assistant: the node data text (input of every first-level generation) and
// the knowledge prompt put in front of every system prompt.
namespace dataset_text {

struct NodeSource {
    QString title;
    bool hasContent = false;
    QString description;
    QString nodeType;
    int inputCount = 0;
    int outputCount = 0;
    QMap<QString, QString> actions;                    // name -> description
    QMap<QString, QString> states;                     // name -> description
    QMap<QString, QPair<QString, QString>> properties; // name -> (value, type)
    QMap<QString, QPair<QString, QString>> objects;    // name -> (type, description)
    QString programCode;
    QList<ProgramAnnotation> annotations;
};

// The nodes of the scene in scene order (none without a scene).
QList<NodeSource> nodesOf(const std::shared_ptr<Scene>& scene);
QString nodeDataText(const QList<NodeSource>& nodes);

struct TypeRecord {
    QString code, name, englishName, description;
    int size = 0;
};
struct VariableRecord {
    QString name, typeCode, alias, description;
    QVariant defaultValue;
};
struct DeviceRecord {
    QString name, typeString, description;
    // Sensors only.
    QString unit;
    QVariant minimum, maximum;
};
struct IoAlias {
    QString index, alias;
};
// One axis: acceleration, deceleration, rated speed, emergency
// deceleration, gear numerator and denominator, backlash, homing fast and
// slow search speed.
struct AxisRecord {
    uint32_t accTime = 0, decTime = 0, ratedSpeed = 0, emergencyDec = 0, gearNum = 0, gearDen = 0, backlash = 0,
             homeFast = 0, homeSlow = 0;
};

// The axes 1 to 4 as the simulator last handed them to its axes (its
// process-wide table, all zero until a simulation starts).
std::array<AxisRecord, 4> simulatorAxes();

struct KnowledgeSource {
    QList<TypeRecord> types;
    bool hasVariableStore = false;
    QList<VariableRecord> variables;
    bool hasDeviceRegistry = false;
    QList<DeviceRecord> components, sensors, actuators;
    QList<IoAlias> digitalInputs, digitalOutputs;
    std::array<AxisRecord, 4> axes{};
};

// The process-wide variable store and device registry with the given axes.
KnowledgeSource collectKnowledge(const std::array<AxisRecord, 4>& axes);
QString knowledgePromptText(const KnowledgeSource& source);

} // namespace dataset_text
