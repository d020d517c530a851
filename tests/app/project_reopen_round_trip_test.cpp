// A project saved, opened again and saved once more is written as it was
// the first time: one made in the window (its default devices, a device
// added and one edited to another kind through the panel, a data pipeline,
// variables), the bundled example and generated projects, opened through
// 打开项目 and, the generated ones, also read and written without a window.
// The reopen tells no repair. What a load derives afresh by design is left
// out of the comparison: the variable tables' next-address counters (see
// withoutNextAddresses).
#include "app/project_file.h"
#include "app/project_services.h"
#include "graph/project_loader.h"
#include "resource_dialogs/component_configuration_dialog.h"
#include "resource_dialogs/device_edit_dialog.h"
#include "support/case_name.h"
#include "support/project_generator.h"
#include "window_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The saved project without each variable table's "globalNextAddr" and
// "localNextAddr": a load shares the address pool out afresh and moves
// those counters only past the addresses its entries hold, so they come
// back as the share-out sets them, not as they were written (a device's
// variable takes an address and gives it up for -1; a removed variable's
// address stays taken until the project is read again).
QJsonObject withoutNextAddresses(const QByteArray& text)
{
    QJsonObject project = QJsonDocument::fromJson(text).object();
    QJsonObject variables = project.value("variables").toObject();
    QJsonObject tables = variables.value("tables").toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        QJsonObject table = it.value().toObject();
        table.remove("globalNextAddr");
        table.remove("localNextAddr");
        it.value() = table;
    }
    variables.insert("tables", tables);
    project.insert("variables", variables);
    return project;
}

// Where two JSON values differ, one line per place: the path of keys and
// indexes, then both values.
void collectDifferences(const QJsonValue& first, const QJsonValue& second, const QString& path, QStringList& out)
{
    if (first.isObject() && second.isObject()) {
        const QJsonObject a = first.toObject();
        const QJsonObject b = second.toObject();
        QStringList keys = a.keys() + b.keys();
        keys.removeDuplicates();
        keys.sort();
        for (const QString& key : keys)
            collectDifferences(a.value(key), b.value(key), path + '/' + key, out);
    } else if (first.isArray() && second.isArray() && first.toArray().size() == second.toArray().size()) {
        const QJsonArray a = first.toArray();
        const QJsonArray b = second.toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            collectDifferences(a.at(i), b.at(i), QStringLiteral("%1[%2]").arg(path).arg(i), out);
    } else if (first != second) {
        const auto text = [](const QJsonValue& value) {
            return value.isUndefined() ? QStringLiteral("(none)")
                                       : QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(
                                                               QJsonDocument::Compact))
                                             .mid(1)
                                             .chopped(1)
                                             .left(80);
        };
        out << path + QStringLiteral(": ") + text(first) + QStringLiteral(" -> ") + text(second);
    }
}

// Empty when the two saved projects hold the same.
std::string differences(const QByteArray& first, const QByteArray& second)
{
    QStringList out;
    collectDifferences(withoutNextAddresses(first), withoutNextAddresses(second), QString(), out);
    return out.join('\n').toStdString();
}

// The generated projects of the table: a few nodes, a larger grid with more
// edges, and one node without a place.
projectgen::ProjectShape shape(int nodes, int lines, int edges, bool withoutPositions = false)
{
    projectgen::ProjectShape made;
    made.nodes = nodes;
    made.linesPerNode = lines;
    made.edges = edges;
    made.withoutPositions = withoutPositions;
    return made;
}

void writeGenerated(const QString& path, const projectgen::ProjectShape& shape)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(QByteArray::fromStdString(projectgen::generateProject(shape)));
}

class ProjectReopenTest;

struct ReopenCase {
    const char* what;
    std::function<void(ProjectReopenTest&)> make;   // leaves the project to save open in the window
};

void PrintTo(const ReopenCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class ProjectReopenTest : public WindowTest, public ::testing::WithParamInterface<ReopenCase> {
public:
    QPushButton* button(const QString& text) const
    {
        for (QPushButton* push : window->findChildren<QPushButton*>())
            if (push->text() == text)
                return push;
        return nullptr;
    }

    // Answers the next device dialog with these values.
    void answerDeviceDialog(const QString& id, const QString& name, const QString& signalType,
                            const QJsonObject& config)
    {
        dialogs->dialogAnswers.push_back([=](QDialog& dialog) {
            auto& device = dynamic_cast<DeviceEditDialog&>(dialog);
            device.setDeviceInfo(id, name, signalType, QString(), config, true);
            return int(QDialog::Accepted);
        });
    }

    void addDevice(const char* addButton, const QString& id, const QString& name, const QString& signalType,
                   const QJsonObject& config)
    {
        answerDeviceDialog(id, name, signalType, config);
        button(S(addButton))->click();
    }

    // Selects the device's row and edits it through the panel's button.
    void editDevice(QTreeWidget* tree, const char* editButton, const QString& id, const QString& name,
                    const QString& signalType, const QJsonObject& config)
    {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == id)
                tree->setCurrentItem(tree->topLevelItem(i));
        ASSERT_EQ(tree->currentItem()->data(0, Qt::UserRole).toString(), id);
        answerDeviceDialog(id, name, signalType, config);
        button(S(editButton))->click();
    }

    void addPipeline()
    {
        dialogs->dialogAnswers.push_back([](QDialog& dialog) {
            auto& component = dynamic_cast<ComponentConfigurationDialog&>(dialog);
            component.idField()->setText("1");
            component.nameField()->setText(S("管道1"));
            return int(QDialog::Accepted);
        });
        button(S("添加组件"))->click();
    }

    // 新建 with two nodes, as every row made in the window starts.
    void newProjectWithTwoNodes()
    {
        dialogs->saveChangesAnswers = {QMessageBox::Discard};
        window->newProject();
        window->addNode();
        window->addNode();
    }

    void openExample() { openCopyOfTheExample(dir); }

    QTreeWidget* actuators() const { return window->getActuatorTree(); }
    QTreeWidget* sensors() const { return window->getSensorTree(); }

    void openGenerated(const projectgen::ProjectShape& shape)
    {
        const QString path = dir.filePath("generated.json");
        writeGenerated(path, shape);
        open(path);
    }

    QTemporaryDir dir;
};

TEST_P(ProjectReopenTest, IsSavedAgainAsItWasSaved)
{
    const ReopenCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    c.make(*this);
    ASSERT_FALSE(HasFatalFailure());

    const QString first = dir.filePath("first.json");
    ASSERT_TRUE(window->writeProjectFile(first));
    dialogs->asked.clear();
    open(first);
    EXPECT_EQ(dialogs->askedOf("warning"), QStringList());
    EXPECT_FALSE(window->isProjectModified());
    const QString second = dir.filePath("second.json");
    ASSERT_TRUE(window->writeProjectFile(second));
    EXPECT_EQ(differences(readAll(first), readAll(second)), "");

    // Once read, also the counters stay as they are.
    open(second);
    const QString third = dir.filePath("third.json");
    ASSERT_TRUE(window->writeProjectFile(third));
    EXPECT_EQ(readAll(third), readAll(second));
}

INSTANTIATE_TEST_SUITE_P(
    Projects, ProjectReopenTest,
    ::testing::Values(
        ReopenCase{"made in the window: default devices, an added axis and input, a pipeline and variables",
                   [](ProjectReopenTest& t) {
                       t.newProjectWithTwoNodes();
                       t.addDevice("添加执行器", "actuator_x", S("轴5"), "STEPPER", {{"axisNumber", 5}});
                       t.addDevice("添加传感器", "sensor_x", S("光电"), "DI", {{"inputIndex", "DI0.3"}});
                       t.addPipeline();
                       TypedVariableManager* store = TypedVariableManager::getInstance();
                       store->addVariable("G", "G31", S("计数"), true, QString(), 31);
                       store->addVariable("B", "B2", QString(), false, "1", 2);
                   }},
        ReopenCase{"made in the window: an axis edited into an output, the interpolation axis and an input in "
                   "their own kinds",
                   [](ProjectReopenTest& t) {
                       t.newProjectWithTwoNodes();
                       t.editDevice(t.actuators(), "编辑执行器", "actuator_motor_2", S("灯"), "DO",
                                    {{"outputIndex", "DO2.1"}});
                       t.editDevice(t.actuators(), "编辑执行器", "actuator_servo_1", S("插补轴"),
                                    "SERVO", {{"axisNumber", 0}, {"speed", 800}});
                       t.editDevice(t.sensors(), "编辑传感器", "sensor_ai_1", S("模拟量输入1"), "AI",
                                    {{"aiIndex", 1}, {"maxValue", 50}});
                   }},
        ReopenCase{"examples/conveyor.json opened through 打开项目",
                   [](ProjectReopenTest& t) { t.openExample(); }},
        ReopenCase{"a generated project of three nodes", [](ProjectReopenTest& t) { t.openGenerated(shape(3, 5, 2)); }},
        ReopenCase{"a generated project of twelve nodes and twenty edges",
                   [](ProjectReopenTest& t) { t.openGenerated(shape(12, 10, 20)); }},
        ReopenCase{"a generated node without a place",
                   [](ProjectReopenTest& t) { t.openGenerated(shape(1, 1, 0, true)); }}));

// The generated projects read and written as the dump reads them, without a
// window: the fixed device set, then the file.
struct ShapeCase {
    const char* what;
    projectgen::ProjectShape shape;
};

void PrintTo(const ShapeCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class HeadlessReopenTest : public AppStateTest, public ::testing::WithParamInterface<ShapeCase> {
protected:
    void TearDown() override
    {
        Node::setContentFactory({});
        AppStateTest::TearDown();
    }

    // Reads `from` into a document of its own and writes it to `to`.
    static void readAndWrite(const QString& from, const QString& to)
    {
        testsupport::LogCapture quiet;
        const projectloader::LoadedProject loaded = projectloader::load(from);
        ASSERT_TRUE(loaded) << loaded.error.toStdString();
        QString error;
        ASSERT_TRUE(projectfile::writeProject(*loaded.project, to, &error)) << error.toStdString();
    }
};

TEST_P(HeadlessReopenTest, AGeneratedProjectIsSavedAgainAsItWasSaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        testsupport::LogCapture quiet;
        installProjectServices();
        startProjectStores();
    }
    const QString generated = dir.filePath("generated.json");
    writeGenerated(generated, GetParam().shape);
    const QString first = dir.filePath("first.json");
    const QString second = dir.filePath("second.json");
    readAndWrite(generated, first);
    readAndWrite(first, second);
    EXPECT_EQ(differences(readAll(first), readAll(second)), "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, HeadlessReopenTest,
                         ::testing::Values(ShapeCase{"three nodes", shape(3, 5, 2)},
                                           ShapeCase{"twelve nodes and twenty edges", shape(12, 10, 20)},
                                           ShapeCase{"one node without a place", shape(1, 1, 0, true)}));

} // namespace
