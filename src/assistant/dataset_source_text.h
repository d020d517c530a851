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

// The axes 1 to 4 of the stepper, servo and EtherCAT actuators in list
// order. An actuator fills the slot of its "axisNumber"; without a number
// from 1 to 4 it takes the slot of its place among the motion actuators.
// The first actuator of a slot wins; a setting it lacks reads 0, a
// negative one 0, a larger one is capped at 2^32 - 1, and a gear numerator
// or denominator of 0 reads 1.
std::array<AxisRecord, 4> axesOf(const QList<std::shared_ptr<BaseActuator>>& actuators);
// The same over the device registry: its actuators, then those of its
// components.
std::array<AxisRecord, 4> registryAxes();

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
