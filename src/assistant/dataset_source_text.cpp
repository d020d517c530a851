/*
 * Turns the project into two plain texts for the assistant, each in two steps: a collector copies
 * live objects into records, and a formatter writes the records out. Nodes go from the scene
 * through nodesOf to nodeDataText. Variable types, variables, devices and axes go through
 * collectKnowledge to knowledgePromptText, with the axes passed in by the caller. The formatters
 * read nothing but the records, so a change in the project shows only after collecting again. Null
 * entries are dropped while collecting.
 */
#include "assistant/dataset_source_text.h"

#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"
#include "simulator/plc_axis_motion.h"
#include "variables/typed_variable_manager.h"
#include "variables/variable_entry.h"
#include "variables/variable_type_codes.h"

#include <QJsonObject>
#include <QTextStream>


namespace dataset_text {

namespace {

const QString kRule = QString(40, QLatin1Char('='));

// Number 3 with the title "Pump" gives "节点3-Pump". The title is filled in last, so a "%1" inside
// it stays as typed.
QString nodeDefaultDescription(int number, const QString& title)
{
    return QStringLiteral("节点%1-%2").arg(number).arg(title);
}

// A device parameter as text, else the string under the key of its
// configuration object (anything but a string counts as empty).
template <typename Device>
QString deviceText(const Device& device, const QString& key)
{
    // Trimming comes before the test, so a parameter of mere blanks falls through to the
    // configuration.
    const QString parameter = device.getParameter(key).toString().trimmed();
    if (!parameter.isEmpty())
        return parameter;
    const QJsonValue value = device.getConfig().value(key);
    return value.isString() ? value.toString().trimmed() : QString();
}

// Adds an alias when the device carries the wanted signal and has both an index and an alias. With
// plcSignalType "DI", inputIndex "3" and alias "Start" the entry is {"3", "Start"}, later printed
// as "DI3 = Start". A half-filled device adds nothing. The signal is compared case-sensitively,
// and two devices with the same index give two entries.
template <typename Device>
void collectAlias(const Device& device, const QString& signal, const QString& indexKey, QList<IoAlias>& into)
{
    if (deviceText(device, QStringLiteral("plcSignalType")) != signal)
        return;
    const QString index = deviceText(device, indexKey);
    const QString alias = deviceText(device, QStringLiteral("alias"));
    if (!index.isEmpty() && !alias.isEmpty())
        into.append(IoAlias{index, alias});
}

} // namespace

std::array<AxisRecord, 4> simulatorAxes()
{
    std::array<AxisRecord, 4> axes{};
    for (size_t i = 0; i < axes.size(); ++i) {
        const Tessary::plc_axis_param_t& p = Tessary::g_axis_parm[i];
        // The values are matched to AxisRecord by position. Its fields share one type, so
        // reordering them there would still compile and silently mix up the values.
        axes[i] = AxisRecord{p.acc_time,  p.dec_time,  p.run_speed,  p.home_acc_time, p.gear_num,
                             p.gear_den,  p.backlash,  p.home_speed, p.creep_speed};
    }
    return axes;
}

QList<NodeSource> nodesOf(const std::shared_ptr<Scene>& scene)
{
    QList<NodeSource> result;
    if (!scene)
        return result;
    // The nodes as the user sees them, also what an open edit dialog has
    // not written back yet.
    scene->commitPendingEdits();
    // The order of this list sets the numbers in nodeDataText; a null node takes none.
    for (const std::shared_ptr<Node>& node : scene->getNodes()) {
        if (!node)
            continue;
        NodeSource source;
        source.title = node->getTitle();
        // A node without a content widget is kept with its title and hasContent false, so it still
        // gets a block and a number in the text.
        if (const QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node)) {
            source.hasContent = true;
            source.description = content->getDescription();
            source.nodeType = content->getNodeType();
            source.inputCount = content->getInputSocketCount();
            source.outputCount = content->getOutputSocketCount();
            source.actions = content->getActions();
            source.states = content->getStates();
            source.properties = content->getProperties();
            source.objects = content->getObjects();
            source.programCode = content->getProgramCode();
            source.annotations = content->getProgramAnnotations();
        }
        result.append(source);
    }
    return result;
}

// Writes the instruction, then one block per node, each closed by a rule. Optional lists appear
// with their heading only when filled. Their names come in QMap's key order, so the text does not
// depend on the order in which they were entered.
QString nodeDataText(const QList<NodeSource>& nodes)
{
    QString text;
    QTextStream out(&text);
    out << QStringLiteral("【指令】\n根据描述以及程序生成需求\n\n");
    out << QStringLiteral("【输入】\n") << kRule << '\n';
    int number = 0;
    for (const NodeSource& node : nodes) {
        // Counted from 1 and before the branch, so the block's title and the default description
        // show the same number in both forms.
        ++number;
        out << QStringLiteral("【节点") << number << QStringLiteral("】") << node.title << '\n'
            << QString(40, QLatin1Char('-')) << '\n';
        if (!node.hasContent) {
            out << QStringLiteral("节点描述：") << nodeDefaultDescription(number, node.title)
                << QStringLiteral("（无内容组件）") << '\n';
        } else {
            out << QStringLiteral("节点描述：")
                << (node.description.isEmpty() ? nodeDefaultDescription(number, node.title) : node.description)
                << '\n';
            out << QStringLiteral("节点类型：") << node.nodeType << '\n';
            out << QStringLiteral("输入端口数：") << node.inputCount << '\n';
            out << QStringLiteral("输出端口数：") << node.outputCount << '\n';
            if (!node.actions.isEmpty()) {
                out << QStringLiteral("动作列表：") << '\n';
                for (auto it = node.actions.cbegin(); it != node.actions.cend(); ++it)
                    out << QStringLiteral("  - ") << it.key() << QStringLiteral("：") << it.value() << '\n';
            }
            if (!node.states.isEmpty()) {
                out << QStringLiteral("状态列表：") << '\n';
                for (auto it = node.states.cbegin(); it != node.states.cend(); ++it)
                    out << QStringLiteral("  - ") << it.key() << QStringLiteral("：") << it.value() << '\n';
            }
            if (!node.properties.isEmpty()) {
                out << QStringLiteral("属性列表：") << '\n';
                // The pair holds value then type, but the type is printed first: ("5", "int")
                // under "speed" becomes "speed(int) = 5".
                for (auto it = node.properties.cbegin(); it != node.properties.cend(); ++it)
                    out << QStringLiteral("  - ") << it.key() << '(' << it.value().second << QStringLiteral(") = ")
                        << it.value().first << '\n';
            }
            if (!node.objects.isEmpty()) {
                out << QStringLiteral("对象列表：") << '\n';
                // Unlike a property, the pair holds the type first: ("Motor", "drives the belt")
                // under "M1" becomes "M1[Motor]：drives the belt".
                for (auto it = node.objects.cbegin(); it != node.objects.cend(); ++it)
                    out << QStringLiteral("  - ") << it.key() << '[' << it.value().first << QStringLiteral("]：")
                        << it.value().second << '\n';
            }
            if (!node.programCode.isEmpty())
                out << QStringLiteral("控制程序：") << '\n' << node.programCode << '\n';
            if (!node.annotations.isEmpty()) {
                out << QStringLiteral("【用户注释】") << '\n';
                // Lines are held from 0 and shown from 1: a note from 4 to 6 reads "第5~7行".
                for (const ProgramAnnotation& annotation : node.annotations)
                    out << QStringLiteral("第") << annotation.startLine + 1 << '~' << annotation.endLine + 1
                        << QStringLiteral("行：") << annotation.content << '\n';
            }
        }
        out << kRule << '\n' << '\n';
    }
    out.flush();
    return text;
}

// Either singleton may be absent; its flag then stays false and its lists stay empty, and the
// formatter leaves out the sections built on them. The type definitions and the axes are filled in
// regardless.
KnowledgeSource collectKnowledge(const std::array<AxisRecord, 4>& axes)
{
    KnowledgeSource source;
    for (const VariableTypeCodes::TypeInfo& info : VariableTypeCodes::getAllTypes())
        source.types.append(TypeRecord{info.code, info.name, info.englishName, info.description, info.size});
    if (TypedVariableManager* store = TypedVariableManager::getInstance()) {
        source.hasVariableStore = true;
        for (const VariableEntry* entry : store->getAllVariables()) {
            if (entry)
                source.variables.append(
                    VariableRecord{entry->name, entry->typeCode, entry->alias, entry->description, entry->defaultValue});
        }
    }
    if (ResourceManager* registry = ResourceManager::getInstance()) {
        source.hasDeviceRegistry = true;
        for (const std::shared_ptr<BaseComponent>& component : registry->getAllComponents()) {
            // The last three fields belong to sensors and stay an empty string and two invalid
            // QVariants here.
            if (component)
                source.components.append(
                    DeviceRecord{component->getName(), component->getTypeString(), component->getDescription(), {}, {}, {}});
        }
        for (const std::shared_ptr<BaseSensor>& sensor : registry->getAllSensors()) {
            if (!sensor)
                continue;
            source.sensors.append(DeviceRecord{sensor->getName(), sensor->getTypeString(), sensor->getDescription(),
                                               sensor->getUnit(), sensor->getMinValue(), sensor->getMaxValue()});
            // The sensor is listed in any case; one whose signal is "DI" also adds an alias.
            // Actuators do the same below with "DO".
            collectAlias(*sensor, QStringLiteral("DI"), QStringLiteral("inputIndex"), source.digitalInputs);
        }
        for (const std::shared_ptr<BaseActuator>& actuator : registry->getAllActuators()) {
            if (!actuator)
                continue;
            source.actuators.append(
                DeviceRecord{actuator->getName(), actuator->getTypeString(), actuator->getDescription(), {}, {}, {}});
            collectAlias(*actuator, QStringLiteral("DO"), QStringLiteral("outputIndex"), source.digitalOutputs);
        }
    }
    source.axes = axes;
    return source;
}

// Writes up to five numbered sections and a closing rule. The numerals are fixed: the first and
// fifth headings are always written, the middle three only when their lists hold something, so the
// numbering can jump from 一 to 五. A new section therefore needs a numeral of its own.
QString knowledgePromptText(const KnowledgeSource& source)
{
    QString text;
    QTextStream out(&text);
    out << QStringLiteral("【知识/共识】以下是系统内置的通用定义（来自 Orvanta 变量类型系统与资源管理器），"
                          "用于正确理解程序中对象的含义，请以此为准，不要凭名称猜测。\n\n");
    out << QStringLiteral("一、变量类型定义：") << '\n';
    for (const TypeRecord& type : source.types) {
        if (type.code.isEmpty() || type.code == QStringLiteral("?"))
            continue;
        out << QStringLiteral("  - ") << type.code << QStringLiteral(" = ") << type.name;
        // The English name is left out where it would repeat the name, and a size of 0 or an empty
        // description drops its part too. A full line reads "  - D = 整数（Integer），占4字节：..." for
        // code D with size 4.
        if (!type.englishName.isEmpty() && type.englishName != type.name)
            out << QStringLiteral("（") << type.englishName << QStringLiteral("）");
        if (type.size > 0)
            out << QStringLiteral("，占") << type.size << QStringLiteral("字节");
        if (!type.description.isEmpty())
            out << QStringLiteral("：") << type.description;
        out << '\n';
    }
    out << '\n';

    if (source.hasVariableStore && !source.variables.isEmpty()) {
        out << QStringLiteral("二、本项目变量清单（名称 [类型] 别名 描述）：") << '\n';
        for (const VariableRecord& variable : source.variables) {
            if (variable.name.isEmpty())
                continue;
            out << QStringLiteral("  - ") << variable.name << QStringLiteral(" [") << variable.typeCode << ']';
            if (!variable.alias.isEmpty())
                out << QStringLiteral(" 别名=") << variable.alias;
            // An invalid QVariant means that there is no default. A valid but empty one still
            // prints the label with nothing after it.
            if (variable.defaultValue.isValid())
                out << QStringLiteral(" 默认值=") << variable.defaultValue.toString();
            if (!variable.description.isEmpty())
                out << ' ' << variable.description;
            out << '\n';
        }
        out << '\n';
    }

    // The registry flag alone is not enough: a registry without devices would leave a bare
    // heading.
    const bool anyDevice = !source.components.isEmpty() || !source.sensors.isEmpty() || !source.actuators.isEmpty();
    if (source.hasDeviceRegistry && anyDevice) {
        out << QStringLiteral("三、设备清单（名称 [类型] 描述）：") << '\n';
        // The line is split in two so that a sensor can put its unit and range between type and
        // description, as in "  - T1 [温度] 单位=℃ 范围=0~100 油温". Each head needs its tail, which ends
        // the line.
        auto head = [&](const DeviceRecord& device) {
            out << QStringLiteral("  - ") << device.name << QStringLiteral(" [") << device.typeString << ']';
        };
        auto tail = [&](const DeviceRecord& device) {
            if (!device.description.isEmpty())
                out << ' ' << device.description;
            out << '\n';
        };
        for (const DeviceRecord& component : source.components) {
            head(component);
            tail(component);
        }
        for (const DeviceRecord& sensor : source.sensors) {
            head(sensor);
            if (!sensor.unit.isEmpty())
                out << QStringLiteral(" 单位=") << sensor.unit;
            // One valid bound is enough; the other then prints as an empty string, as in "0~".
            if (sensor.minimum.isValid() || sensor.maximum.isValid())
                out << QStringLiteral(" 范围=") << sensor.minimum.toString() << '~' << sensor.maximum.toString();
            tail(sensor);
        }
        for (const DeviceRecord& actuator : source.actuators) {
            head(actuator);
            tail(actuator);
        }
        out << '\n';
    }

    if (source.hasDeviceRegistry && (!source.digitalInputs.isEmpty() || !source.digitalOutputs.isEmpty())) {
        out << QStringLiteral("四、IO 别名（DI/DO 设备语义名）：") << '\n';
        if (!source.digitalInputs.isEmpty()) {
            out << QStringLiteral("  数字输入（DI）：") << '\n';
            // Index and alias are filled in by a single arg call, so a "%2" inside an index is not
            // taken for a placeholder.
            for (const IoAlias& alias : source.digitalInputs)
                out << QStringLiteral("  - DI%1 = %2").arg(alias.index, alias.alias) << '\n';
        }
        if (!source.digitalOutputs.isEmpty()) {
            out << QStringLiteral("  数字输出（DO）：") << '\n';
            for (const IoAlias& alias : source.digitalOutputs)
                out << QStringLiteral("  - DO%1 = %2").arg(alias.index, alias.alias) << '\n';
        }
        out << '\n';
    }

    out << QStringLiteral("五、轴配置：") << '\n';
    for (int i = 0; i < static_cast<int>(source.axes.size()); ++i) {
        const AxisRecord& axis = source.axes[static_cast<size_t>(i)];
        // An axis with these four values at 0 counts as not set up and is skipped, even if its
        // backlash or another value is not 0. The heading stays when no axis follows.
        if (axis.ratedSpeed == 0 && axis.accTime == 0 && axis.homeFast == 0 && axis.gearNum == 0)
            continue;
        // Axes keep their place when others are skipped: without axis 1 the first line is still
        // 轴2. The gear is printed as its two numbers, such as 3/2, with no division, so a
        // denominator of 0 is simply shown.
        out << QStringLiteral("  - 轴") << i + 1 << QStringLiteral("：额定速度=") << axis.ratedSpeed
            << QStringLiteral("，加速时间=") << axis.accTime << QStringLiteral("，减速时间=") << axis.decTime
            << QStringLiteral("，急停减速度=") << axis.emergencyDec << QStringLiteral("，电子齿轮=") << axis.gearNum << '/'
            << axis.gearDen << QStringLiteral("，回零快搜速度=") << axis.homeFast << QStringLiteral("，回零慢搜速度=")
            << axis.homeSlow << QStringLiteral("，反向间隙=") << axis.backlash << '\n';
    }
    out << '\n' << kRule << '\n';
    out.flush();
    return text;
}

} // namespace dataset_text
