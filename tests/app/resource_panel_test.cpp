/*
 * Drives the main window's resource panel through its buttons, lists and dialogs, then checks the
 * registry, the rows, the status text, the modified flag, the saved project file and the program
 * image. Answers to dialogs and questions are queued in the fixture's dialogs object and have to
 * be pushed before the click that opens the dialog. The registry and the variable store are
 * singletons shared by the window and the test, so a test can change them directly and watch the
 * panel follow. The clock behind proposed ids is set to one moment before the window is built. The
 * last tests cover the variable tab and the usage statistics, the latter without a window.
 */
#include "app/deferred_byte_count.h"
#include "app/device_commands.h"
#include "app/image_text.h"
#include "app/resource_panel_rules.h"
#include "app/variable_overview.h"
#include "resource_dialogs/component_configuration_dialog.h"
#include "resource_dialogs/device_edit_dialog.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/base_component.h"
#include "resources/component_kinds.h"
#include "graph/node_edge.h"
#include "graph/node_socket.h"
#include "support/case_name.h"
#include "variable_dialogs/typed_variable_dialog.h"
#include "variables/typed_variable_table.h"
#include "window_fixture.h"

#include <QDockWidget>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>

namespace {

class ResourcePanelTest : public WindowTest {
protected:
    void SetUp() override
    {
        // Set before the base class builds the window, so no id proposed from here on depends on
        // the real time. The last four digits of this clock value give actuator_4821 as the first
        // proposal.
        DeviceIdProposer::setClock([] { return qint64(1700000004821); });
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of setup: the window goes first, and the clock is
        // released when nothing in the window can ask for it any more.
        WindowTest::TearDown();
        DeviceIdProposer::setClock({});
    }

    static ResourceManager& registry() { return *ResourceManager::getInstance(); }

    // Finds a button by its exact visible text and returns the first match in the window, or
    // nullptr. Most callers use the result unchecked, so changing a caption in the panel means
    // changing it in these tests too.
    QPushButton* button(const QString& text) const
    {
        for (QPushButton* push : window->findChildren<QPushButton*>())
            if (push->text() == text)
                return push;
        return nullptr;
    }

    // Reads the id kept under Qt::UserRole in column 0, because the visible text of that column is
    // the device's name. The ids come back in row order, which lets a test compare the list's
    // sorting.
    static QStringList ids(const QTreeWidget* tree)
    {
        QStringList result;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            result << tree->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return result;
    }

    // Searches the top-level rows and returns nullptr when the id isn't listed. The tree owns the
    // row, so a pointer kept across a refresh can dangle; look the row up again instead.
    static QTreeWidgetItem* itemOf(const QTreeWidget* tree, const QString& id)
    {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == id)
                return tree->topLevelItem(i);
        return nullptr;
    }

    void select(QTreeWidget* tree, const QString& id)
    {
        QTreeWidgetItem* item = itemOf(tree, id);
        // A failed ASSERT leaves this helper but not the test that called it, so the calling test
        // goes on with its former selection.
        ASSERT_NE(item, nullptr) << id.toStdString();
        tree->setCurrentItem(item);
    }

    // Answers the next device dialog with these values.
    void answerDeviceDialog(const QString& id, const QString& signalType, const QJsonObject& config,
                            QString* proposedId = nullptr)
    {
        // The answer runs later, when the dialog opens, so the values are captured by copy. Of
        // proposedId only the pointer is copied: the string it points to has to outlive the click.
        // The cast to a reference throws if some other kind of dialog shows up.
        dialogs->dialogAnswers.push_back([=](QDialog& dialog) {
            auto& device = dynamic_cast<DeviceEditDialog&>(dialog);
            // Read before setDeviceInfo, which would overwrite the id the dialog came up with.
            if (proposedId)
                *proposedId = device.getDeviceId();
            // An empty id accepts the proposed one, so a test can go through the proposal without
            // knowing its number.
            device.setDeviceInfo(id.isEmpty() ? device.getDeviceId() : id, "panel_device", signalType,
                                 "from the panel", config, true);
            return int(QDialog::Accepted);
        });
    }

    // The names of the typed variables in the saved project.
    QStringList savedVariableNames()
    {
        // The names are read back from a written file, not from the store in memory, so the tests
        // see what a user would find after saving. The directory and the file vanish when this
        // method returns.
        QTemporaryDir dir;
        const QString path = dir.filePath("project.json");
        // EXPECT is used here because ASSERT can't be used in a function that returns a value.
        // After a failure the list may be empty, so an absence check in the caller may pass, but
        // the test is already marked as failed.
        EXPECT_TRUE(window->writeProjectFile(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList names;
        // A std::function captured by reference, so that the lambda can call itself for nested
        // objects and arrays.
        std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& value) {
            if (value.isObject()) {
                const QJsonObject object = value.toObject();
                // An object with both a typeCode and a name counts as a typed variable, wherever
                // in the project it stands. The search also goes on inside a match, and a name
                // stored twice is listed twice.
                if (object.contains("typeCode") && object.contains("name"))
                    names << object.value("name").toString();
                for (const QJsonValue& member : object)
                    walk(member);
            } else if (value.isArray()) {
                for (const QJsonValue& element : value.toArray())
                    walk(element);
            }
        };
        walk(QJsonDocument::fromJson(file.readAll()).object());
        return names;
    }

    QTreeWidget* actuators() const { return window->getActuatorTree(); }
    QTreeWidget* sensors() const { return window->getSensorTree(); }
    QTreeWidget* components() const { return window->getComponentTree(); }
};

TEST_F(ResourcePanelTest, FiveTabsWithTheirListsAndButtons)
{
    auto* tabs = qobject_cast<QTabWidget*>(window->findChild<QDockWidget*>("GlobalResourceDock")->widget());
    ASSERT_NE(tabs, nullptr);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    EXPECT_EQ(titles, (QStringList{S("执行器"), S("传感器"), S("组件"), S("通信接口"), S("变量")}));
    EXPECT_EQ(components()->headerItem()->text(3), S("子设备数量"));
    for (const char* text : {"移除执行器", "编辑执行器", "移除传感器", "编辑传感器", "移除组件", "编辑组件"}) {
        // Nothing is selected yet, so the remove and edit buttons have to exist and be disabled,
        // while adding needs no selection.
        ASSERT_NE(button(S(text)), nullptr) << text;
        EXPECT_FALSE(button(S(text))->isEnabled()) << text;
    }
    EXPECT_TRUE(button(S("添加执行器"))->isEnabled());
    // Under every list its three buttons, left to right, then a stretch.
    for (const char* add : {"添加执行器", "添加传感器", "添加组件", "添加通信接口"}) {
        SCOPED_TRACE(add);
        QPushButton* first = button(S(add));
        ASSERT_NE(first, nullptr);
        QHBoxLayout* row = nullptr;
        // A button doesn't know the layout it sits in, so the layouts under its parent are
        // searched for one that contains it. indexOf gives -1 for the others.
        for (QHBoxLayout* candidate : first->parentWidget()->findChildren<QHBoxLayout*>())
            if (candidate->indexOf(first) >= 0)
                row = candidate;
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->count(), 4);
        EXPECT_EQ(row->indexOf(first), 0);
        // spacerItem is non-null just for a spacer, so this tells the stretch from a fourth
        // button.
        EXPECT_NE(row->itemAt(3)->spacerItem(), nullptr);
    }
    // The global variable page waits in the stack; the canvas stays shown.
    ASSERT_NE(window->getGlobalVariablePage(), nullptr);
    EXPECT_EQ(window->getCentralStack()->currentIndex(), 0);
}

TEST_F(ResourcePanelTest, ListsFollowTheRegistryInListOrder)
{
    EXPECT_EQ(ids(actuators()), DeviceListOrder::sortedActuatorIds(registry()));
    EXPECT_EQ(ids(sensors()), DeviceListOrder::sortedSensorIds(registry()));
    // The count comes from the registry itself, not from the sorting helper, so a device dropped
    // by the sorting would show up here.
    EXPECT_EQ(actuators()->topLevelItemCount(), registry().getActuatorIds().size());

    auto bare = BaseActuator::createActuator(BaseActuator::MOTOR, "zz_bare", "bare");
    // No refresh is called after this: registering alone has to bring the row into the list.
    registry().registerActuator(bare);
    QTreeWidgetItem* item = itemOf(actuators(), "zz_bare");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(actuators()->indexOfTopLevelItem(item), actuators()->topLevelItemCount() - 1);
    EXPECT_EQ(item->text(1), "Motor");
    // A device without states shows a placeholder in grey. Once it has states, their names are
    // joined with a comma and the row turns dark blue.
    EXPECT_EQ(item->text(2), S("无"));
    EXPECT_EQ(item->foreground(0).color(), QColor(Qt::gray));

    StateConfig states;
    for (const char* name : {"open", "closed"}) {
        StateDefinition state;
        state.name = name;
        states.addState(state);
    }
    bare->setStateConfig(states);
    // The states are set on the device and not through the registry, so the list is refreshed by
    // hand.
    window->refreshActuatorList();
    // The refresh may have replaced the row, so the earlier pointer isn't used again.
    item = itemOf(actuators(), "zz_bare");
    EXPECT_EQ(item->text(2), "open, closed");
    EXPECT_EQ(item->foreground(0).color(), QColor(Qt::darkBlue));

    registry().unregisterActuator("zz_bare");
    // Unregistering, and clearing below, also have to reach the lists without a manual refresh.
    EXPECT_EQ(itemOf(actuators(), "zz_bare"), nullptr);
    registry().clear();
    EXPECT_EQ(actuators()->topLevelItemCount(), 0);
    EXPECT_EQ(sensors()->topLevelItemCount(), 0);
}

TEST_F(ResourcePanelTest, SelectionEnablesTheButtonsAndNamesTheDevice)
{
    // Relies on the window starting with at least one actuator and one sensor; first() on an empty
    // list isn't allowed.
    const QString id = ids(actuators()).first();
    select(actuators(), id);
    EXPECT_TRUE(button(S("移除执行器"))->isEnabled());
    EXPECT_TRUE(button(S("编辑执行器"))->isEnabled());
    EXPECT_EQ(window->getStatusLabel()->text(), S("已选择执行器: %1").arg(registry().getActuator(id)->getName()));
    select(sensors(), ids(sensors()).first());
    EXPECT_TRUE(button(S("移除传感器"))->isEnabled());
    EXPECT_TRUE(window->getStatusLabel()->text().startsWith(S("已选择传感器: ")));
}

TEST_F(ResourcePanelTest, AddedActuatorIsListedWithItsAxisVariable)
{
    QString proposed;
    // The empty id keeps the dialog's proposal, and the dialog's own value is stored in proposed
    // for the check below.
    answerDeviceDialog(QString(), "STEPPER", {{"axisNumber", 9}}, &proposed);
    // Cleared just before the click, so the modified state checked afterwards can come only from
    // adding the device.
    window->setProjectModified(false);
    button(S("添加执行器"))->click();
    EXPECT_EQ(dialogs->asked.last(), S("dialog|创建新执行器"));
    EXPECT_EQ(proposed, "actuator_4821");
    ASSERT_TRUE(registry().isActuatorExists("actuator_4821"));
    EXPECT_NE(itemOf(actuators(), "actuator_4821"), nullptr);
    EXPECT_TRUE(window->isProjectModified());
    EXPECT_TRUE(window->getStatusLabel()->text().startsWith(S("成功添加执行器: ")));
    // A STEPPER on axis 9 brings the variable Pa9 into the project: the number in the name is the
    // axis number.
    EXPECT_TRUE(savedVariableNames().contains("Pa9"));

    // The same clock proposes the next free id.
    answerDeviceDialog(QString(), "DO", {}, &proposed);
    button(S("添加执行器"))->click();
    EXPECT_EQ(proposed, "actuator_4822");
}

TEST_F(ResourcePanelTest, AddUnderAnExistingIdWarnsAndChangesNothing)
{
    const QString taken = ids(actuators()).first();
    // Keeps the object itself, not just its id. Comparing the pointers afterwards shows that the
    // registry still holds the same actuator and hasn't swapped in the new one.
    const auto before = registry().getActuator(taken);
    answerDeviceDialog(taken, "STEPPER", {{"axisNumber", 9}});
    window->setProjectModified(false);
    button(S("添加执行器"))->click();
    EXPECT_EQ(dialogs->asked.last(), S("warning|错误|添加执行器失败！可能ID已存在。"));
    EXPECT_EQ(registry().getActuator(taken), before);
    EXPECT_FALSE(window->isProjectModified());
    // The refused device asked for axis 9, so the variable must not be created before the
    // registration has succeeded.
    EXPECT_FALSE(savedVariableNames().contains("Pa9"));
}

TEST_F(ResourcePanelTest, RemovingTheLastOfTwoAxisDevicesReleasesItsVariableInTheSavedProject)
{
    answerDeviceDialog("actuator_a", "STEPPER", {{"axisNumber", 12}});
    button(S("添加执行器"))->click();
    // A different signal type on the same axis: both devices claim the one variable Pa12, so it
    // may go only when neither of them is left.
    answerDeviceDialog("actuator_b", "ETHERCAT", {{"axisNumber", 12}});
    button(S("添加执行器"))->click();
    ASSERT_TRUE(savedVariableNames().contains("Pa12"));

    // A question answered No changes nothing.
    select(actuators(), "actuator_a");
    window->setProjectModified(false);
    // No answer has been queued for the question at this point.
    button(S("移除执行器"))->click();
    EXPECT_TRUE(dialogs->asked.last().startsWith(S("ask|确认删除|确定要删除执行器 '")));
    EXPECT_TRUE(registry().isActuatorExists("actuator_a"));
    EXPECT_FALSE(window->isProjectModified());

    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    button(S("移除执行器"))->click();
    EXPECT_FALSE(registry().isActuatorExists("actuator_a"));
    EXPECT_EQ(itemOf(actuators(), "actuator_a"), nullptr);
    // actuator_b still uses axis 12, so removing actuator_a must leave the variable in place.
    EXPECT_TRUE(savedVariableNames().contains("Pa12"));

    // The Delete key clicks the list's remove button.
    select(actuators(), "actuator_b");
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    QTest::keyClick(actuators(), Qt::Key_Delete);
    EXPECT_FALSE(registry().isActuatorExists("actuator_b"));
    EXPECT_FALSE(savedVariableNames().contains("Pa12"));
}

TEST_F(ResourcePanelTest, EncoderVariablesStayWhileAnotherEncoderClaimsThem)
{
    answerDeviceDialog("sensor_a", "ENCODER", {{"encoderNumber", 7}});
    button(S("添加传感器"))->click();
    answerDeviceDialog("sensor_b", "ENCODER", {{"encoderNumber", 7}});
    button(S("添加传感器"))->click();
    select(sensors(), "sensor_a");
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    button(S("移除传感器"))->click();
    QStringList saved = savedVariableNames();
    // An encoder brings two variables, here Pe7 and Se7. Both have to survive while sensor_b still
    // uses encoder 7.
    EXPECT_TRUE(saved.contains("Pe7") && saved.contains("Se7"));
    select(sensors(), "sensor_b");
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    button(S("移除传感器"))->click();
    saved = savedVariableNames();
    // With the "or" inside EXPECT_FALSE, one leftover name is enough to fail: both variables have
    // to be gone.
    EXPECT_FALSE(saved.contains("Pe7") || saved.contains("Se7"));
    EXPECT_TRUE(window->getStatusLabel()->text().startsWith(S("已删除传感器: ")));
}

TEST_F(ResourcePanelTest, SampleDevicesJoinTheDefaultOnesInTheLists)
{
    window->createInitialGlobalResources();
    // The first number is what the registry holds before the call, the second what the call adds.
    // Adding a default or a sample device means changing the matching number.
    EXPECT_EQ(registry().getActuatorCount(), 31 + 7);
    EXPECT_EQ(registry().getSensorCount(), 27 + 7);
    ASSERT_NE(itemOf(actuators(), "gripper_servo"), nullptr);
    EXPECT_EQ(itemOf(actuators(), "gripper_servo")->text(0), S("抓手伺服"));
    EXPECT_NE(itemOf(sensors(), "vision_trigger"), nullptr);
    EXPECT_NE(itemOf(actuators(), "actuator_servo_1"), nullptr);
}

// The sample machine on the canvas takes the sample devices: its first two
// stations are joined from the manipulator's output to the conveyor's own
// input, not to a fixed pause or emergency-stop input.
TEST_F(ResourcePanelTest, TheSampleMachineTakesTheSampleDevices)
{
    // Nodes already on the canvas are counted first, so the three new ones are found at before,
    // before + 1 and before + 2. This relies on getNodes returning them in the order they were
    // added.
    const int before = int(scene().getNodes().size());
    window->addDebugItems();
    // The nodes are put on the canvas before the sample resources are created, and the reference
    // counts below are read after both calls.
    window->createInitialGlobalResources();

    const QList<std::shared_ptr<Node>> nodes = scene().getNodes();
    ASSERT_EQ(nodes.size(), before + 3);
    const std::shared_ptr<Node> manipulator = nodes.at(before);
    const std::shared_ptr<Node> conveyor = nodes.at(before + 1);
    const std::shared_ptr<Node> vision = nodes.at(before + 2);
    EXPECT_EQ(manipulator->getActuatorReferenceCount(), 4);
    EXPECT_EQ(manipulator->getSensorReferenceCount(), 3);
    EXPECT_EQ(conveyor->getActuatorReferenceCount(), 2);
    EXPECT_EQ(conveyor->getSensorReferenceCount(), 2);
    EXPECT_EQ(vision->getActuatorReferenceCount(), 1);
    EXPECT_EQ(vision->getSensorReferenceCount(), 2);
    EXPECT_EQ(manipulator->content().getStatesInOrder().size(), 8);
    EXPECT_EQ(manipulator->content().getActions().size(), 8);

    ASSERT_EQ(scene().getEdges().size(), 1);
    const std::shared_ptr<Edge> edge = scene().getEdges().first();
    // The edge refers to its sockets, and a socket to its node, through weak pointers. lock gives
    // null once the target is gone, so both sockets are asserted before they are used.
    const std::shared_ptr<Socket> from = edge->getStartSocket().lock();
    const std::shared_ptr<Socket> to = edge->getEndSocket().lock();
    ASSERT_TRUE(from && to);
    EXPECT_EQ(from->getNode().lock(), manipulator);
    EXPECT_TRUE(manipulator->getOutputs().contains(from));
    EXPECT_EQ(to->getNode().lock(), conveyor);
    // indexOf gives -1 for a socket that isn't among the conveyor's inputs, so this one comparison
    // checks both that the input belongs to the conveyor and that the first two inputs, 0 and 1,
    // are passed over.
    EXPECT_GE(conveyor->getInputs().indexOf(to), 2);
}

TEST_F(ResourcePanelTest, EditedActuatorKeepsItsIdAndCancelChangesNothing)
{
    answerDeviceDialog("actuator_a", "STEPPER", {{"axisNumber", 11}});
    button(S("添加执行器"))->click();
    select(actuators(), "actuator_a");
    window->setProjectModified(false);
    // The title is compared as well as the flag, since the window title also shows whether the
    // project is modified.
    const QString title = window->windowTitle();
    button(S("编辑执行器"))->click();   // no answer: the dialog is cancelled
    EXPECT_EQ(dialogs->asked.last(), S("dialog|编辑执行器"));
    EXPECT_FALSE(window->isProjectModified());
    EXPECT_EQ(window->windowTitle(), title);

    // The answer carries a different id along with the new type. The edit has to take the type and
    // leave the id, so the device stays registered as actuator_a.
    answerDeviceDialog("another_id", "SERVO", {{"axisNumber", 11}});
    button(S("编辑执行器"))->click();
    ASSERT_TRUE(registry().isActuatorExists("actuator_a"));
    EXPECT_FALSE(registry().isActuatorExists("another_id"));
    EXPECT_EQ(registry().getActuator("actuator_a")->getParameter("plcSignalType").toString(), "SERVO");
    // The axis number is still 11, but a SERVO doesn't claim the variable a STEPPER does, so
    // changing the type alone has to release Pa11.
    EXPECT_FALSE(savedVariableNames().contains("Pa11"));
    EXPECT_TRUE(window->getStatusLabel()->text().startsWith(S("执行器信息已更新: ")));
}

TEST_F(ResourcePanelTest, ComponentsAreAddedListedAndRemovedWithTheirDevices)
{
    // Just the id and the name are filled in; all other fields keep what the dialog starts with,
    // which gives a component without devices.
    dialogs->dialogAnswers.push_back([](QDialog& dialog) {
        auto& component = dynamic_cast<ComponentConfigurationDialog&>(dialog);
        component.idField()->setText("component_pipe");
        component.nameField()->setText(S("管道5"));
        return int(QDialog::Accepted);
    });
    button(S("添加组件"))->click();
    ASSERT_TRUE(registry().isComponentExists("component_pipe"));
    QTreeWidgetItem* item = itemOf(components(), "component_pipe");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(3), S("0执行器 + 0传感器"));
    EXPECT_EQ(window->getStatusLabel()->text(), S("成功添加组件: 管道5"));

    // A second add under the same id is refused.
    dialogs->dialogAnswers.push_back([](QDialog& dialog) {
        auto& component = dynamic_cast<ComponentConfigurationDialog&>(dialog);
        component.idField()->setText("component_pipe");
        component.nameField()->setText(S("管道6"));
        return int(QDialog::Accepted);
    });
    button(S("添加组件"))->click();
    EXPECT_EQ(dialogs->asked.last(), S("warning|错误|组件ID已存在！"));
    // The existing component has to keep its name: a refused add must not overwrite it with the
    // values typed into the dialog.
    EXPECT_EQ(registry().getComponent("component_pipe")->getName(), S("管道5"));

    const auto component = registry().getComponent("component_pipe");
    auto member = BaseActuator::createActuator(BaseActuator::MOTOR, "member_act", "member");
    // Being a member of the component and being registered are two separate things, so the
    // actuator is given to both. The removal below has to undo the registration as well.
    component->addActuator(member);
    registry().registerActuator(member);
    // Adding a member changes the component object directly, so its row is refreshed by hand
    // before the device count is read.
    window->refreshComponentList();
    EXPECT_EQ(itemOf(components(), "component_pipe")->text(3), S("1执行器 + 0传感器"));

    components()->setCurrentItem(itemOf(components(), "component_pipe"));
    EXPECT_TRUE(button(S("移除组件"))->isEnabled());
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    button(S("移除组件"))->click();
    EXPECT_FALSE(registry().isComponentExists("component_pipe"));
    // Removing the component takes its member out of the registry, and the actuator list has to
    // lose the row too.
    EXPECT_FALSE(registry().isActuatorExists("member_act"));
    EXPECT_EQ(itemOf(actuators(), "member_act"), nullptr);
    EXPECT_EQ(components()->topLevelItemCount(), 0);
}

// A data pipeline added from the panel, saved, opened through 打开项目 and
// saved again is written as it was, and its row still says 状态: 禁用: the
// pipeline's own flag starts off while the registry's is on.
TEST_F(ResourcePanelTest, AnAddedPipelineReopensAsItWasSaved)
{
    dialogs->dialogAnswers.push_back([](QDialog& dialog) {
        auto& component = dynamic_cast<ComponentConfigurationDialog&>(dialog);
        component.idField()->setText("1");
        component.nameField()->setText(S("管道1"));
        return int(QDialog::Accepted);
    });
    button(S("添加组件"))->click();
    ASSERT_TRUE(registry().isComponentExists("1"));
    // Returns the components part of a project file as text, so two files can be compared whole.
    // Inside this test the lambda hides the fixture's components() method, which is why the list
    // is fetched from the window instead.
    const auto components = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QJsonObject resources = QJsonDocument::fromJson(file.readAll()).object().value("resources").toObject();
        return QString::fromUtf8(QJsonDocument(resources.value("components").toArray()).toJson());
    };
    const auto status = [this] {
        QTreeWidgetItem* row = itemOf(window->getComponentTree(), "1");
        // A missing row gives an empty string, so the status checks fail with a message instead of
        // crashing.
        return row ? row->text(2) : QString();
    };
    EXPECT_TRUE(status().endsWith(S("状态: 禁用"))) << status().toStdString();

    QTemporaryDir dir;
    const QString first = dir.filePath("first.json");
    ASSERT_TRUE(window->writeProjectFile(first));
    EXPECT_TRUE(components(first).contains(S("\"pipelineEnabled\": false")));
    open(first);
    EXPECT_TRUE(status().endsWith(S("状态: 禁用"))) << status().toStdString();
    const QString second = dir.filePath("second.json");
    ASSERT_TRUE(window->writeProjectFile(second));
    // The second file is written after the first has been opened, so a component value lost or
    // altered by loading would show up as a difference.
    EXPECT_EQ(components(second), components(first));
}

// A row whose device the registry no longer has: the question names the
// row, and the removal itself says it failed.
TEST_F(ResourcePanelTest, RemovingARowWhoseDeviceIsGoneAsksThenSaysItFailed)
{
    registry().registerComponent(std::make_shared<DataPipelineComponent>("component_gone", S("管道9")));
    // One record for each list: the row to select, its remove button, how to drop the device from
    // the registry, and the exact texts of the question and the warning.
    struct Case {
        QTreeWidget* list;
        const char* id;
        const char* removeButton;
        std::function<void()> dropBehindTheListsBack;
        const char* question;
        const char* warning;
    };
    const Case cases[] = {
        {actuators(), "actuator_do_0_0", "移除执行器",
         [] { registry().unregisterActuator("actuator_do_0_0"); },
         "ask|确认删除|确定要删除执行器 'DO0.0' 吗？\n\n注意：所有引用此执行器的节点将失效。",
         "warning|错误|删除执行器失败！"},
        {sensors(), "sensor_di_0_0", "移除传感器",
         [] { registry().unregisterSensor("sensor_di_0_0"); },
         "ask|确认删除|确定要删除传感器 'DI0.0' 吗？\n\n注意：所有引用此传感器的节点将失效。",
         "warning|错误|删除传感器失败！"},
        {components(), "component_gone", "移除组件",
         [] { registry().unregisterComponent("component_gone"); },
         "ask|确认删除|确定要删除组件 '管道9' 吗？\n\n注意：这将同时删除组件中的所有执行器和传感器！",
         "warning|错误|删除组件失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QTreeWidget* list = c.list;
        select(list, S(c.id));
        {
            // With the registry's signals blocked, the list doesn't hear of the removal and keeps
            // its row. The block ends with this scope, before the button is clicked, so the
            // panel's own removal runs with signals on.
            const QSignalBlocker quiet(&registry());
            c.dropBehindTheListsBack();
        }
        // Confirms that the stale row is still there; without it the rest of the case would prove
        // nothing.
        ASSERT_NE(itemOf(list, S(c.id)), nullptr);
        // Emptied for each case, so the exact comparison below sees one question followed by one
        // warning and nothing else.
        dialogs->asked.clear();
        dialogs->questionAnswers.push_back(QMessageBox::Yes);
        button(S(c.removeButton))->click();
        EXPECT_EQ(dialogs->asked, (QStringList{S(c.question), S(c.warning)}));
        // The flag isn't reset anywhere in this test, so it has to stay off through all three
        // failed removals.
        EXPECT_FALSE(window->isProjectModified());
    }
}

// The status bar's byte count follows every change of what the image holds,
// the devices, components and variables as much as the nodes: each step
// starts one count, which reads the size the encoder gives the project then
// (a variable changes the image's contents, not its size).
TEST_F(ResourcePanelTest, TheByteCountFollowsDeviceComponentAndVariableChanges)
{
    // Runs the waiting events first and then waits up to ten seconds for the count to finish. A
    // failed ASSERT ends just this lambda, not the test.
    const auto settle = [this] {
        const auto* count = window->findChild<DeferredByteCount*>();
        ASSERT_NE(count, nullptr);
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([count] { return !count->isPending(); }, 10000));
    };
    // The expected size is worked out afresh on each call from the scene and the interface
    // encodings, so it matches the project as it stands after the current step.
    const auto imageSize = [this] {
        return programImageSize(window->getScene(), window->assembleCommInterfaceEncodings());
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another and can't be reordered: the third edits the axis added by the
    // first, and the fourth and fifth rename and then remove the pipeline added by the second.
    const Step steps[] = {
        {"an axis added through 添加执行器",
         [this] {
             answerDeviceDialog("actuator_axis5", "STEPPER", {{"axisNumber", 5}});
             button(S("添加执行器"))->click();
         }},
        {"a data pipeline added through 添加组件",
         [this] {
             dialogs->dialogAnswers.push_back([](QDialog& dialog) {
                 auto& component = dynamic_cast<ComponentConfigurationDialog&>(dialog);
                 component.idField()->setText("component_pipe");
                 component.nameField()->setText(S("管道1"));
                 return int(QDialog::Accepted);
             });
             button(S("添加组件"))->click();
         }},
        {"the axis edited into an output through 编辑执行器",
         [this] {
             select(actuators(), "actuator_axis5");
             answerDeviceDialog("actuator_axis5", "DO", {{"outputIndex", "DO3.1"}});
             button(S("编辑执行器"))->click();
         }},
        {"the pipeline renamed through 编辑组件",
         [this] {
             select(components(), "component_pipe");
             dialogs->dialogAnswers.push_back([](QDialog& dialog) {
                 dynamic_cast<ComponentConfigurationDialog&>(dialog).nameField()->setText(S("管道2"));
                 return int(QDialog::Accepted);
             });
             button(S("编辑组件"))->click();
         }},
        {"the pipeline removed through 移除组件",
         [this] {
             select(components(), "component_pipe");
             dialogs->questionAnswers.push_back(QMessageBox::Yes);
             button(S("移除组件"))->click();
         }},
        {"a variable added to the store",
         [] { TypedVariableManager::getInstance()->addVariable("K", "K7", S("坐标"), true, QString(), 7); }},
    };
    // Lets any count left over from starting the window finish, so it isn't credited to the first
    // step.
    settle();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int builds = window->byteCountBuilds();
        step.change();
        settle();
        // Exactly one more: no new count would mean the change went unnoticed, and two would mean
        // that one action started the work twice.
        EXPECT_EQ(window->byteCountBuilds(), builds + 1) << "one count per change, taken after it";
        EXPECT_EQ(window->getTotalBytesLabel()->text().toStdString(),
                  S("总字节数: %1").arg(imageSize()).toStdString());
    }
}

TEST_F(ResourcePanelTest, PanelDevicesSurviveTheProjectFileTheDumpReads)
{
    answerDeviceDialog("actuator_saved", "STEPPER", {{"axisNumber", 13}});
    button(S("添加执行器"))->click();
    answerDeviceDialog("sensor_saved", "AI", {{"aiIndex", 6}});
    button(S("添加传感器"))->click();
    QTemporaryDir dir;
    const QString path = dir.filePath("project.json");
    ASSERT_TRUE(window->writeProjectFile(path));

    // Emptied before loading, so the devices found afterwards can have come only from the file.
    registry().clear();
    ASSERT_TRUE(window->loadProjectForDump(path));
    const auto actuator = registry().getActuator("actuator_saved");
    ASSERT_TRUE(actuator);
    EXPECT_EQ(actuator->getParameter("plcSignalType").toString(), "STEPPER");
    // The configuration has to come back along with the type, because the axis number decides the
    // name of the variable Pa13.
    EXPECT_EQ(actuator->getConfig().value("axisNumber").toInt(), 13);
    ASSERT_TRUE(registry().getSensor("sensor_saved"));
    EXPECT_NE(itemOf(actuators(), "actuator_saved"), nullptr);
    EXPECT_NE(itemOf(sensors(), "sensor_saved"), nullptr);
    EXPECT_TRUE(savedVariableNames().contains("Pa13"));
    EXPECT_TRUE(savedVariableNames().contains("Ai6"));

    // The image the dump prints carries both records in its device modules.
    const std::optional<QByteArray> interfaces = window->tryAssembleCommInterfaceEncodings(nullptr);
    // The result is optional and is dereferenced below, so an empty one has to stop the test here.
    ASSERT_TRUE(interfaces.has_value());
    const ProgramImageResult image = buildProgramImage(window->getScene(), *interfaces);
    ASSERT_TRUE(image.ok) << image.errors.join('\n').toStdString();
    // Tells whether the image holds the device's encoded record. The encoding depends on the
    // device's index, which the test doesn't know, so each index from 1 to the number of
    // registered devices is tried and one match is enough. The auto parameter lets it take
    // actuators and sensors alike.
    const auto carried = [&](const auto& device, int count) {
        for (int index = 1; index <= count; ++index)
            if (image.bytes.contains(device->generateDataEncoding(index)))
                return true;
        return false;
    };
    EXPECT_TRUE(carried(actuator, int(registry().getAllActuators().size())));
    EXPECT_TRUE(carried(registry().getSensor("sensor_saved"), int(registry().getAllSensors().size())));
}

TEST_F(ResourcePanelTest, ComponentEditRefusesADeviceIdRegisteredOutsideIt)
{
    auto component = std::shared_ptr<BaseComponent>(ComponentCommands::build("DATA_PIPELINE", "comp_edit", S("管道7")));
    auto member = BaseActuator::createActuator(BaseActuator::MOTOR, "member_act", "member");
    component->addActuator(member);
    ASSERT_TRUE(registry().registerComponent(component));
    // An actuator that doesn't belong to the component; its object and type are kept to show later
    // that the edit left it untouched.
    const QString outsideId = ids(actuators()).first();
    const auto outside = registry().getActuator(outsideId);
    const QString outsideType = outside->getParameter("plcSignalType").toString();

    components()->setCurrentItem(itemOf(components(), "comp_edit"));
    dialogs->dialogAnswers.push_back([outsideId](QDialog& dialog) {
        auto& edit = dynamic_cast<ComponentConfigurationDialog&>(dialog);
        // Builds the record of a device row by hand, with an id that is already in use and a type
        // that would be visible if it were written to the existing actuator.
        ComponentConfigDialog::DeviceConfig record;
        record.id = outsideId;
        record.name = "clash";
        record.type = "STEPPER";
        // Giving the list as parent both adds the row and hands its ownership to the list. The
        // dialog's rows keep their record under Qt::UserRole in column 1.
        auto* item = new QTreeWidgetItem(edit.actuatorList());
        item->setData(1, Qt::UserRole, QVariant::fromValue(record));
        return int(QDialog::Accepted);
    });
    window->setProjectModified(false);
    button(S("编辑组件"))->click();
    EXPECT_EQ(dialogs->asked.last(), S("warning|错误|执行器ID已被组件外的设备使用：%1").arg(outsideId));
    EXPECT_EQ(registry().getActuator(outsideId), outside);
    EXPECT_EQ(outside->getParameter("plcSignalType").toString(), outsideType);
    // The whole edit has to be refused: the component keeps exactly the member it had.
    EXPECT_EQ(component->getActuatorIds(), QStringList{"member_act"});
    EXPECT_FALSE(window->isProjectModified());

    // Accepted unchanged, the member stays the same object and the project
    // counts as edited.
    dialogs->dialogAnswers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    button(S("编辑组件"))->click();
    // Compares pointers: a rebuilt actuator with the same id and values would fail here.
    EXPECT_EQ(registry().getActuator("member_act"), member);
    EXPECT_EQ(window->getStatusLabel()->text(), S("成功更新组件: 管道7"));
    EXPECT_TRUE(window->isProjectModified());
}

// --- the project's modified state after the edit commands ---------------------------------

struct PanelEditCase {
    const char* what;
    const char* list;      // "actuator", "sensor" or "component"
    const char* newText;   // a new description (a new name for a component); empty: confirmed as it is
    const char* status;    // the status bar's text afterwards (for a device, how it begins)
};

// GoogleTest finds this overload through the parameter's type and uses it to print the case by its
// description.
void PrintTo(const PanelEditCase& c, std::ostream* out)
{
    *out << c.what;
}

// The parameter comes through WithParamInterface because the base fixture is already a GoogleTest
// fixture; TestWithParam would add a second Test base class.
class PanelEditModifiedTest : public ResourcePanelTest, public ::testing::WithParamInterface<PanelEditCase> {};

// An edit confirmed with 确定 marks the project modified and says so, also
// when nothing in it changed.
TEST_P(PanelEditModifiedTest, MarksTheProjectAndSaysSo)
{
    const PanelEditCase& c = GetParam();
    const QString list = S(c.list);
    const QString newText = S(c.newText);
    if (list == "component") {
        // The component's member is created directly and hasn't been through the dialog yet.
        auto component = ComponentCommands::build("DATA_PIPELINE", "comp_m", S("管道8"));
        component->addActuator(BaseActuator::createActuator(BaseActuator::MOTOR, "member_m", "member"));
        ASSERT_TRUE(registry().registerComponent(component));
        window->refreshComponentList();
        components()->setCurrentItem(itemOf(components(), "comp_m"));
        // A first edit gives the member what the dialog gives every device.
        dialogs->dialogAnswers.push_back([](QDialog&) { return int(QDialog::Accepted); });
        // Without this round, the values the dialog adds to a new member would first appear in the
        // edit under test, and the comparison for an edit confirmed as it is would fail.
        button(S("编辑组件"))->click();
        // Selected again because the first edit may have rebuilt the list, and the edit button
        // works on the current row.
        components()->setCurrentItem(itemOf(components(), "comp_m"));
        dialogs->dialogAnswers.push_back([newText](QDialog& shown) {
            if (!newText.isEmpty())
                dynamic_cast<ComponentConfigurationDialog&>(shown).nameField()->setText(newText);
            return int(QDialog::Accepted);
        });
    } else {
        QTreeWidget* tree = list == "actuator" ? actuators() : sensors();
        select(tree, ids(tree).first());
        dialogs->dialogAnswers.push_back([newText](QDialog& shown) {
            // When there is new text, only the description changes: the other arguments are read
            // from the dialog and handed straight back. With no text the dialog is accepted
            // untouched.
            auto& device = dynamic_cast<DeviceEditDialog&>(shown);
            if (!newText.isEmpty())
                device.setDeviceInfo(device.getDeviceId(), device.getDeviceName(), device.getDeviceType(), newText,
                                     device.getDeviceConfig(), device.isDeviceEnabled());
            return int(QDialog::Accepted);
        });
    }
    // Reset after all preparation, because the component's first edit already marks the project
    // and writes the same kind of status text. What is checked below then comes from the second
    // click alone.
    window->setProjectModified(false);
    window->getStatusLabel()->clear();
    const QString title = window->windowTitle();
    // Taken after the preparation as well, so it holds the state just before the edit under test.
    const QString registryBefore = QString::fromUtf8(registry().serialize().toJson());
    button(list == "actuator" ? S("编辑执行器") : list == "sensor" ? S("编辑传感器") : S("编辑组件"))->click();
    EXPECT_TRUE(window->isProjectModified()) << c.what;
    EXPECT_NE(window->windowTitle(), title) << c.what;
    EXPECT_TRUE(window->windowTitle().endsWith(" *")) << c.what;
    EXPECT_TRUE(window->getStatusLabel()->text().startsWith(S(c.status))) << window->getStatusLabel()->text().toStdString();
    // The registry is compared just for edits that typed nothing: the project counts as modified
    // although its devices are written exactly as before.
    if (newText.isEmpty()) {
        EXPECT_EQ(QString::fromUtf8(registry().serialize().toJson()), registryBefore) << "confirmed as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EditCommands, PanelEditModifiedTest,
    ::testing::Values(PanelEditCase{"actuator confirmed as it is", "actuator", "", "执行器信息已更新: "},
                      PanelEditCase{"actuator described anew", "actuator", "新的描述", "执行器信息已更新: "},
                      PanelEditCase{"sensor confirmed as it is", "sensor", "", "传感器信息已更新: "},
                      PanelEditCase{"sensor described anew", "sensor", "新的描述", "传感器信息已更新: "},
                      PanelEditCase{"component confirmed as it is", "component", "", "成功更新组件: 管道8"},
                      PanelEditCase{"component renamed", "component", "改名组件", "成功更新组件: "}));

// --- variable tab --------------------------------------------------------------------------

class VariableTabTest : public ResourcePanelTest {
protected:
    // Adds a global variable named after its type and index, so type G with index 1 gives G_v1.
    // Usage and value are then set directly on the table entry, and a test has to refresh the tree
    // before it reads the rows.
    static void addGlobal(const QString& type, int index, bool used, const QString& value = QString())
    {
        TypedVariableManager* store = TypedVariableManager::getInstance();
        const QString name = QString("%1_v%2").arg(type).arg(index);
        store->addVariable(type, name, QString(), true, QString(), index);
        VariableEntry* entry = store->getTable(type)->getVariableByName(name);
        // Asserts before the entry is written to. A failure returns from this helper and leaves
        // the variable with the values it was added with.
        ASSERT_NE(entry, nullptr);
        entry->isUsed = used;
        if (!value.isEmpty())
            entry->value = value;
    }
    QTreeWidget* tree() const { return window->findChild<QTreeWidget*>("globalVariableTree"); }
    QLabel* stats() const { return window->findChild<QLabel*>("variableStatsLabel"); }
};

TEST_F(VariableTabTest, EmptyStoreShowsTheInvitation)
{
    window->refreshGlobalVariableTree();
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(stats()->text(), S("📝 暂无全局变量，点击下方按钮开始添加"));
    EXPECT_EQ(window->getStatusLabel()->text(), S("全局变量列表已刷新：0个变量"));
}

TEST_F(VariableTabTest, GroupsUsageAndCutValues)
{
    // A value of 25 characters, long enough to be cut in the list.
    addGlobal("G", 1, true, QString(25, QLatin1Char('x')));
    addGlobal("G", 2, true);
    addGlobal("G", 3, true);
    addGlobal("G", 4, false);
    TypedVariableManager::getInstance()->addVariable("W", "w_local", QString(), false, "7", 1);
    // The refresh button is the way to bring the directly changed entries into the tree.
    button(S("🔄 刷新"))->click();
    ASSERT_EQ(tree()->topLevelItemCount(), 1);   // the W table holds only a node's variable
    QTreeWidgetItem* group = tree()->topLevelItem(0);
    EXPECT_EQ(group->text(0), S("[G] 无符号16位"));
    EXPECT_EQ(group->text(1), S("4个变量"));
    ASSERT_EQ(group->childCount(), 4);
    QTreeWidgetItem* first = group->child(0);
    EXPECT_EQ(first->text(0), S("  ✓ G_v1"));
    EXPECT_EQ(first->text(1), "G1");
    // The cut value keeps 17 characters and adds three dots, 20 in all. The tooltip still has the
    // full 25.
    EXPECT_EQ(first->text(2), QString(17, QLatin1Char('x')) + "...");
    EXPECT_TRUE(first->toolTip(3).contains(S("值: ") + QString(25, QLatin1Char('x'))));
    EXPECT_TRUE(first->toolTip(0).contains(S("别名: 无")));
    // G_v4 is the one unused variable: it gets the open circle instead of the tick, and its value
    // column is grey.
    EXPECT_EQ(group->child(3)->text(0), S("  ○ G_v4"));
    EXPECT_EQ(group->child(3)->foreground(2).color(), QColor(150, 150, 150));
    EXPECT_TRUE(stats()->text().contains("<b>4</b>"));
    // Three of the four global variables are used, which gives 75.0% in orange. The local W
    // variable isn't counted; with it the total would be five.
    EXPECT_TRUE(stats()->text().contains("<b style='color: orange;'>75.0%</b>"));
}

TEST_F(VariableTabTest, ButtonsAndDoubleClickOpenTheOneManagerPage)
{
    button(S("➕ 快速添加"))->click();
    TypedVariableDialog* page = window->getGlobalVariablePage();
    EXPECT_EQ(window->getCentralStack()->currentWidget(), page);
    EXPECT_EQ(window->getStatusLabel()->text(), S("全局变量管理 - 按类型配置"));
    // Back to the canvas, so that the next button has to bring up the page itself. The page
    // pointer is the same in every check, which shows that no second page is made.
    window->getCentralStack()->setCurrentIndex(0);
    button(S("🔧 完整管理"))->click();
    EXPECT_EQ(window->getCentralStack()->currentWidget(), page);

    window->getCentralStack()->setCurrentIndex(0);
    addGlobal("F", 1, true);
    window->refreshGlobalVariableTree();
    // The signal is emitted by hand on a variable's row, a child of its type group, in place of a
    // real double click.
    emit tree()->itemDoubleClicked(tree()->topLevelItem(0)->child(0), 0);
    EXPECT_EQ(window->getCentralStack()->currentWidget(), page);
    window->getCentralStack()->setCurrentIndex(0);
    // A double click without a row has to be ignored: the canvas stays in front.
    emit tree()->itemDoubleClicked(nullptr, 0);
    EXPECT_EQ(window->getCentralStack()->currentIndex(), 0);
}

struct RateCase {
    int used;
    int total;
    const char* shown;
};

void PrintTo(const RateCase& c, std::ostream* out) { testsupport::printCaseName(out, c.used, "of", c.total); }

// Runs without the window: the statistics are built straight from the variable store.
class UsageRateTest : public AppStateTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(UsageRateTest, RateColourBounds)
{
    const RateCase& c = GetParam();
    TypedVariableManager* store = TypedVariableManager::getInstance();
    for (int i = 1; i <= c.total; ++i) {
        store->addVariable("V", QString("v%1").arg(i), QString(), true, QString(), i);
        // The first c.used variables are marked as used. For 1 of 3, v1 is used and v2 and v3
        // aren't, which gives 33.3%.
        store->getTable("V")->getVariableByName(QString("v%1").arg(i))->isUsed = i <= c.used;
    }
    const VariableOverview overview = VariableOverview::build(*store);
    EXPECT_EQ(overview.total(), c.total);
    EXPECT_EQ(overview.used(), c.used);
    // The expected piece holds both the colour and the rate, so a right percentage in the wrong
    // colour fails too.
    EXPECT_TRUE(overview.statisticsText().contains(c.shown)) << overview.statisticsText().toStdString();
}

// The limits belong to the better colour: 80.0% is already green and 50.0% already orange, while
// 33.3% is red. 0 of 1 and 3 of 3 cover both ends of the range.
INSTANTIATE_TEST_SUITE_P(Bounds, UsageRateTest,
                         ::testing::Values(RateCase{4, 5, "color: green;'>80.0%"},
                                           RateCase{1, 2, "color: orange;'>50.0%"},
                                           RateCase{1, 3, "color: red;'>33.3%"},
                                           RateCase{0, 1, "color: red;'>0.0%"},
                                           RateCase{3, 3, "color: green;'>100.0%"}));

} // namespace
