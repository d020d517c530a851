// Writes the full project fixture (tests/fixtures/graph/full_project.json)
// to the path given on the command line: every node kind, both edge kinds,
// devices, global and node-local variables, a user parameter module,
// coordinates and non-default system parameters. Built with the tests, run
// by hand when the fixture must be made anew:
//     build/tests/tools/write_full_project_fixture tests/fixtures/graph/full_project.json
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "project/parameter_library.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The content object of node n (1-based), kept as read while no content
// layer is installed.
std::string contentOf(int n)
{
    // The J delimiter is needed because the program text holds a bracket followed by a quote,
    // which would end a plain raw string early. A \n in here stays two characters, so it is the
    // JSON parser that turns it into a line break. The socket counts vary with n: 1 and 1 for the
    // first node, 2 and 2 for the second, 0 and 1 for the third.
    return R"J({"object_title":"节点)J" + std::to_string(n) + R"J(","description":"第)J" + std::to_string(n) +
           R"J(个节点\n两行说明","properties":[{"name":"速度","value":"100","type":"int"}],)J"
           R"J("states":[{"name":"运行","description":"","mutex":["停止"]},{"name":"停止","description":"","mutex":["运行"]}],)J"
           R"J("actions":[{"name":"启动","description":"启动电机","triggered":true,"priorityTriggered":false}],)J"
           R"J("objects":[],"input_socket_count":)J" + std::to_string(n % 3) +
           R"J(,"output_socket_count":)J" + std::to_string(2 - n % 2) +
           R"J(,"editing_flag":false,"program_code":"L1([时序逻辑])-->\nL1_1[等待_输入_DI0.3_通_50_B12]-->-----等待 \"到位\"\nE1([时序逻辑_段尾])",)J"
           R"J("program_annotations":[{"id":"3f2a","content":"注释","start_line":0,"end_line":1,"color_r":66,"color_g":133,"color_b":244}]})J";
}

// Adds to stores shared by the whole process, so it must run after main has emptied them and
// loaded the parameter library, and before the first save.
void fillStores()
{
    ResourceManager* registry = ResourceManager::getInstance();
    registry->registerActuator(BaseActuator::createActuator(BaseActuator::stringToActuatorType(QStringLiteral("Servo")),
                                                            QStringLiteral("actuator_servo_1"), QStringLiteral("伺服1")));
    registry->registerSensor(BaseSensor::createSensor(BaseSensor::stringToSensorType(QStringLiteral("Distance")),
                                                      QStringLiteral("sensor_distance_1"), QStringLiteral("测距1")));
    TypedVariableManager* variables = TypedVariableManager::getInstance();
    variables->addVariable(QStringLiteral("G"), QStringLiteral("G1"), QStringLiteral("计数"), true, QString());
    // A local variable names its owner by node id written as text, here "2", and takes its index,
    // 3, as the last argument.
    variables->addVariable(QStringLiteral("B"), QStringLiteral("B3"), QStringLiteral("到位"), false, QStringLiteral("2"), 3);
    CoordinateTable::setCoordinate(1, 10.5, -20, 30.25, 0);
    ParameterModule module;
    module.id = QStringLiteral("user.press");
    module.name = QStringLiteral("压装");
    module.category = QStringLiteral("用户");
    ParameterDef row;
    row.name = QStringLiteral("压力");
    row.type = ParameterType::Float;
    row.defaultValue = QStringLiteral("1.5");
    row.visibleWhen = QStringLiteral("方向=正向");
    module.params << row;
    // The module is added by way of the library's own document, so the modules already loaded stay
    // in it. toArray returns a copy, which is why the longer array has to be inserted again before
    // the library reads it back.
    QJsonObject library = ParameterLibrary::getInstance()->serialize();
    QJsonArray modules = library.value(QStringLiteral("modules")).toArray();
    modules.append(module.toJson());
    library.insert(QStringLiteral("modules"), modules);
    ParameterLibrary::getInstance()->deserialize(library);
}

// Returns the exit code, so that main can report and leave in one statement.
int fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return fail("usage: write_full_project_fixture <output.json>");
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    // It also replaces a value set by the caller, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string output = argv[1];
    // The stores are reached through static access and outlive any one object, so their starting
    // state is set here, before something is added to them.
    TypedVariableManager::getInstance()->initialize(0x10000);
    TypedVariableManager::getInstance()->clearAll();
    CoordinateTable::clearAllCoordinates();
    ParameterLibrary::getInstance()->load();
    // Static counters, set before the first node, edge or socket exists; objects made earlier
    // would have counted from other values.
    Node::m_count = 0;
    Edge::m_count = 20000;
    Socket::m_count = 300000;

    // Declared before the scene, so it is destroyed after it.
    QObject canvasOwner;
    auto scene = std::make_shared<Scene>();
    scene->initUI(&canvasOwner);
    // The loop below runs to 5, the number of kinds, and the links further down use the same
    // positions, so a change here affects both.
    const char* const kinds[] = {"FLOWCHART", "STATE_DIAGRAM", "REGION", "PAUSE", "EMERGENCY_STOP"};
    QList<std::shared_ptr<Node>> nodes;
    for (int i = 0; i < 5; ++i) {
        auto node = std::make_shared<Node>(scene, QStringLiteral("节点%1").arg(i + 1));
        node->setNodeType(QString::fromLatin1(kinds[i]));
        // For i from 0 to 4 the input lists have 0, 1, 2, 0 and 1 entries and the output lists 2,
        // 1, 2, 1 and 2.
        node->initUi(QList<int>(i % 3, 0), QList<int>(2 - i % 2, 0));
        // Fractions and negative values are wanted in the file: the second node stands at 350.5,
        // -120.25 and the fifth at 1402, -481.
        node->setPos(i * 350.5, i * -120.25);
        nodes << node;
    }
    // Eight digits put the alpha first, so this colour is slightly transparent: 0xE3 is 227 of
    // 255.
    nodes[0]->setBackgroundColor(QColor::fromString("#E31E3A5F"));
    struct Link { int from, output, to, input; EDGEPATHTYPE type; };
    // The from and to fields are positions in nodes. The output and input fields index what
    // getOutputs and getInputs return, not the lists given to initUi: nodes[3] got an empty input
    // list there, yet a link enters it at input 0.
    const Link links[] = {
        {0, 0, 1, 2, EDGEPATHTYPE::BEZIER},
        {0, 1, 2, 2, EDGEPATHTYPE::DIRECT},
        {1, 0, 3, 0, EDGEPATHTYPE::BEZIER},
        {2, 0, 4, 1, EDGEPATHTYPE::DIRECT},
    };
    for (const Link& link : links) {
        auto edge = std::make_shared<Edge>(scene, nodes[link.from]->getOutputs()[link.output],
                                           nodes[link.to]->getInputs()[link.input], link.type);
        edge->initUi();
    }
    // Set before the first save, since the values have to pass through the intermediate file to
    // reach the fixture.
    scene->powerOnRestoreM = 42;
    scene->delayUnitMs = 1;
    fillStores();

    // Give the nodes their content objects, then write the fixture through
    // a load and a save, as a user's project is written.
    QTemporaryDir dir;
    // The intermediate file lies in the temporary folder, which is deleted with dir when main
    // returns.
    const std::string built = dir.filePath(QStringLiteral("built.json")).toStdString();
    if (!scene->saveToFile(built))
        return fail("the project could not be written");
    QFile builtFile(QString::fromStdString(built));
    if (!builtFile.open(QIODevice::ReadOnly))
        return fail("the project could not be read back");
    const QByteArray text = builtFile.readAll();
    rapidjson::Document doc;
    doc.Parse(text.constData(), size_t(text.size()));
    if (doc.HasParseError() || !doc.HasMember("nodes"))
        return fail("the written project does not parse");
    int n = 0;
    // Contents are numbered in the order the nodes have in the file, starting at 1 because n is
    // raised before use.
    for (auto& node : doc["nodes"].GetArray()) {
        rapidjson::Document content;
        content.Parse(contentOf(++n).c_str());
        if (content.HasParseError())
            return fail("a content object does not parse");
        // The "Content" member must exist already, as rapidjson's operator[] does not add one. The
        // copy is made with doc's allocator because content and its memory end with this pass of
        // the loop.
        node["Content"].CopyFrom(content, doc.GetAllocator());
    }
    if (!scene->loadDocument(doc))
        return fail("the project with content could not be loaded");
    // The output path is first opened here, so a failure in an earlier step leaves an existing
    // fixture untouched.
    if (!scene->saveToFile(output))
        return fail("the fixture could not be written");
    return 0;
}
