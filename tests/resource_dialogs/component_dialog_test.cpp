/*
 * Drives the component dialog the way a user does: buttons are found by their caption and clicked,
 * and the boxes and dialogs they open are answered by a script. An answer has to be queued before
 * the click that needs it, because it runs inside that click. The tests then compare three places:
 * the dialog's own records, the component being edited, and the variable store. Resources and
 * variables live in singletons, so the fixture empties both around each test. The last two tests
 * need no fixture and check the preview widget and the device record alone.
 */
#include "resource_dialogs/component_configuration_dialog.h"
#include "resource_dialogs/component_preview_widget.h"
#include "resource_dialogs/device_edit_dialog.h"
#include "resource_dialogs/variable_manager_hook.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/component_kinds.h"
#include "resources/resource_manager.h"
#include "support/scripted_user_dialogs.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

class ComponentDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both singletons outlive a test; a leftover component would shift the proposed number,
        // and a leftover variable could satisfy a check that should fail.
        ResourceManager::getInstance()->clear();
        store()->initialize(0x10000);
        store()->clearAll();
    }
    void TearDown() override
    {
        ResourceManager::getInstance()->clear();
        store()->clearAll();
    }
    static TypedVariableManager* store() { return TypedVariableManager::getInstance(); }
    static VariableEntry* variable(const char* type, const char* name)
    {
        TypedVariableTable* table = store()->getTable(type);
        // Null means either that the type has no table or that the table has no such name; the
        // tests treat both as "not there".
        return table ? table->getVariableByName(name) : nullptr;
    }
    static void addPipelineVariables()
    {
        // These are the location (31), head (32) and tail (40) a new pipeline starts with, so
        // adding them lets OK pass. The empty flag has no variable here, and OK accepts that.
        for (int index : {31, 32, 40})
            store()->addVariable("G", QStringLiteral("G%1").arg(index), "", true, "", index);
    }

    std::unique_ptr<ComponentConfigurationDialog> make(ComponentConfigurationDialog::Mode mode)
    {
        auto dialog = std::make_unique<ComponentConfigurationDialog>(mode);
        // Without the script, a warning or question would open a real modal box and the test would
        // wait for a user.
        dialog->setUserDialogs(boxes);
        return dialog;
    }
    static QPushButton* button(QWidget& dialog, const QString& text)
    {
        // Compares the whole caption and returns the first match, or null. Callers use the result
        // unchecked, so a renamed caption crashes the test. Where several buttons share a caption,
        // the test must collect them itself.
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    static QComboBox* comboWithData(QWidget& dialog, const QString& data)
    {
        // Searches by the item's data, not its visible text; findData gives -1 when no item
        // carries the value.
        for (QComboBox* box : dialog.findChildren<QComboBox*>())
            if (box->findData(data) >= 0)
                return box;
        return nullptr;
    }
    // Answers the next device dialog: choose the signal type, set number
    // fields, accept.
    void answerDevice(const char* type, QMap<QString, int> numbers = {}, bool accept = true)
    {
        // Everything is captured by value, because the lambda runs at a later click, when this
        // function's parameters are gone. The type is only a copied pointer, so pass a string
        // literal.
        boxes->dialogAnswers.push_back([=](QDialog& shown) {
            auto* device = dynamic_cast<DeviceEditDialog*>(&shown);
            // ASSERT_NE cannot be used in a lambda that returns a value, so the failure is
            // recorded and the dialog rejected.
            EXPECT_NE(device, nullptr);
            if (!device)
                return int(QDialog::Rejected);
            QComboBox* typeBox = comboWithData(*device, QString::fromLatin1(type));
            typeBox->setCurrentIndex(typeBox->findData(QString::fromLatin1(type)));
            // Each key must name a spin box of the device dialog, such as "axisNumber" for a
            // stepper; for another kind of widget the cast gives null and setValue crashes.
            for (auto it = numbers.begin(); it != numbers.end(); ++it)
                qobject_cast<QSpinBox*>(device->configWidget(it.key()))->setValue(it.value());
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        });
    }
    static std::shared_ptr<DataPipelineComponent> registeredPipeline()
    {
        // Uses data type W and empty flag B81, where a new pipeline has G and 80, so a test can
        // tell loaded values from initial ones.
        auto pipe = std::make_shared<DataPipelineComponent>("1", "管道1");
        pipe->setDataType("W");
        pipe->setDataHead("W32");
        pipe->setDataTail("W40");
        pipe->setDataLocation("G31");
        pipe->setPipeEmptyFlag("B81");
        ResourceManager::getInstance()->registerComponent(pipe);
        return pipe;
    }

    // Shared with each dialog from make(). Boxes are logged in asked as "kind|title|text", and the
    // log grows until a test clears it.
    std::shared_ptr<ScriptedUserDialogs> boxes = std::make_shared<ScriptedUserDialogs>();
};

// With 1 and 3 registered, the dialog proposes 2: the gap is filled rather than counting on from
// the highest number.
TEST_F(ComponentDialogTest, NewPipelineGetsAnUnusedNumberAndTheInitialRecord)
{
    for (const char* id : {"1", "3"})
        ResourceManager::getInstance()->registerComponent(std::make_shared<DataPipelineComponent>(id, QStringLiteral("管道%1").arg(id)));
    auto dialog = make(ComponentConfigurationDialog::CREATE);
    EXPECT_EQ(dialog->windowTitle(), "创建组件");
    EXPECT_EQ(dialog->getComponentType(), "DATA_PIPELINE");
    EXPECT_EQ(dialog->getComponentId(), "2");
    EXPECT_EQ(dialog->getComponentName(), "管道2");
    EXPECT_TRUE(dialog->getComponentDescription().startsWith("数据传输管道"));
    EXPECT_TRUE(dialog->idField()->isReadOnly());
    QTabWidget* tabs = dialog->tabs();
    EXPECT_TRUE(tabs->isTabVisible(ComponentConfigurationDialog::PipelineTab));
    EXPECT_FALSE(tabs->isTabVisible(ComponentConfigurationDialog::ActuatorTab));
    EXPECT_FALSE(tabs->isTabVisible(ComponentConfigurationDialog::GraphicalTab));
    EXPECT_FALSE(button(*dialog, "应用")->isEnabled());
    // Bytes 0 and 3 hold the number 2 and byte 4 the data type. Head, tail and location follow as
    // a type byte and two bytes of address: 02 00 20 is G32, 02 00 28 is G40, 02 00 1F is G31. The
    // last two bytes, 00 50, are the empty flag 80.
    EXPECT_EQ(dialog->pipelineHex(), "02 00 0D 02 02 02 00 20 02 00 28 02 00 1F 00 50");
    EXPECT_TRUE(dialog->pipelineExplanation().endsWith("字节 14-15: 管道空标志 = 80\n"));
}

TEST_F(ComponentDialogTest, EveryChangeRecomputesThePreview)
{
    store()->addVariable("W", "W8", "", true, "", 8);
    auto dialog = make(ComponentConfigurationDialog::CREATE);
    dialog->nameField()->setText("abc12");
    // Only the digits survive typing; the fixed prefix replaces the rest. The number 12 then
    // appears as 0C in bytes 0 and 3.
    EXPECT_EQ(dialog->nameField()->text(), "管道12");
    EXPECT_TRUE(dialog->pipelineHex().startsWith("0C 00 0D 0C"));

    QComboBox* type = comboWithData(*dialog, "W");
    type->setCurrentIndex(type->findData("W"));
    // Changing the type from G to W carries head and tail along with their addresses, 32 and 40,
    // but leaves the location in G.
    EXPECT_EQ(dialog->getDataPipelineHead(), "W32");
    EXPECT_EQ(dialog->getDataPipelineTail(), "W40");
    EXPECT_EQ(dialog->getDataPipelineLocation(), "G31");
    EXPECT_TRUE(dialog->pipelineExplanation().contains("字节 04: 数据类型 = 3 (W32位寄存器)"));

    // Picking the head recomputes the record at once.
    QStringList offered;
    QString title;
    // Captures by reference are fine here, since the picker opens and closes within the click
    // below while both locals are alive.
    boxes->dialogAnswers.push_back([&](QDialog& picker) {
        title = picker.windowTitle();
        QListWidget* list = picker.findChild<QListWidget*>();
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        list->setCurrentRow(0);
        return int(QDialog::Accepted);
    });
    // The three pickers share one caption, so they are told apart by the order findChildren
    // returns them: index 0 is the head, index 2 the location. Reordering their creation in the
    // dialog would break this.
    QList<QPushButton*> pickers;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "选择变量")
            pickers << b;
    ASSERT_EQ(pickers.size(), 3);
    pickers.at(0)->click();
    EXPECT_EQ(title, "选择W类型变量");
    // The type change did not create W32 or W40 in the store, so the one W variable added above is
    // all there is to offer.
    EXPECT_EQ(offered, QStringList({"[W]8 - W8"}));
    EXPECT_EQ(dialog->getDataPipelineHead(), "W8");
    // A byte takes three characters with its blank, so position 15 is byte 5, and eight characters
    // cover bytes 5 to 7: type 03 and address 8, the head W8.
    EXPECT_EQ(dialog->pipelineHex().mid(15, 8), "03 00 08");

    // The location lists G variables whatever the data type; none here.
    boxes->dialogAnswers.push_back([&](QDialog& picker) {
        title = picker.windowTitle();
        EXPECT_EQ(picker.findChild<QListWidget*>()->item(0)->text(), "（没有可用的变量）");
        return int(QDialog::Accepted);
    });
    pickers.at(2)->click();
    EXPECT_EQ(title, "选择G类型变量");
    // The picker was accepted with only the placeholder row in it; that row must not be taken for
    // a variable, so the old location stays.
    EXPECT_EQ(dialog->getDataPipelineLocation(), "G31");
}

TEST_F(ComponentDialogTest, OkChecksNameIdAndPipelineVariablesInOrder)
{
    auto dialog = make(ComponentConfigurationDialog::CREATE);
    {
        // Typing never empties a pipeline's name ("管道" stays); a name set
        // past the normalisation still is checked.
        const QSignalBlocker blocker(dialog->nameField());
        dialog->nameField()->setText("  ");
    }
    button(*dialog, "确定")->click();
    // The pipeline variables are missing too, yet only the name is reported: the checks stop at
    // the first failure.
    EXPECT_EQ(boxes->asked, QStringList({"warning|输入错误|组件名称不能为空！"}));

    boxes->asked.clear();
    dialog->nameField()->setText("管道1");
    dialog->tabs()->setCurrentIndex(0);
    // With G40 present the tail is found, so the message must list just the head (G32) and the
    // location (G31). One warning names all the missing variables together.
    store()->addVariable("G", "G40", "", true, "", 40);
    button(*dialog, "确定")->click();
    EXPECT_EQ(boxes->asked, QStringList({"warning|变量配置错误|以下变量在变量表中不存在，请先配置：\n数据头、数据位置"}));
    EXPECT_EQ(dialog->tabs()->currentIndex(), ComponentConfigurationDialog::PipelineTab);
    // A failed check leaves the dialog open, so the same dialog can be confirmed again below once
    // the variables exist.
    EXPECT_NE(dialog->result(), QDialog::Accepted);

    addPipelineVariables();
    boxes->asked.clear();
    button(*dialog, "确定")->click();
    EXPECT_TRUE(boxes->asked.isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// Covers loading a component into the dialog and the rule that Apply checks everything before it
// changes the component, so a refused Apply leaves no half-written state.
TEST_F(ComponentDialogTest, EditLoadsSignalTypesAndApplyValidatesBeforeWriting)
{
    auto pipe = registeredPipeline();
    auto stepper = BaseActuator::createActuator(BaseActuator::MOTOR, "a_step", "轴2");
    stepper->setParameter("plcSignalType", "STEPPER");
    stepper->setConfig({{"axisNumber", 2}});
    // No signal type is set on this one, unlike the other two devices, to show what the dialog
    // falls back on.
    auto plain = BaseActuator::createActuator(BaseActuator::MOTOR, "a_plain", "DO0.1");
    auto ai = BaseSensor::createSensor(BaseSensor::DISTANCE, "s_ai", "模拟量输入3");
    ai->setParameter("plcSignalType", "AI");
    ai->setConfig({{"aiIndex", 3}});
    pipe->addActuator(stepper);
    pipe->addActuator(plain);
    pipe->addSensor(ai);

    auto dialog = make(ComponentConfigurationDialog::EDIT);
    dialog->setComponent(pipe);
    EXPECT_EQ(dialog->windowTitle(), "编辑组件");
    EXPECT_EQ(dialog->getComponentId(), "1");
    EXPECT_EQ(dialog->getDataPipelineType(), "W");
    EXPECT_EQ(dialog->getDataPipelineEmptyFlag(), "B81");
    // Compared with the initial record, the type bytes for data, head and tail are 03 for W, the
    // location keeps 02 for G, and the flag is 51, which is 81.
    EXPECT_EQ(dialog->pipelineHex(), "01 00 0D 01 03 03 00 20 03 00 28 02 00 1F 00 51");

    QMap<QString, QString> types;
    // Actuators and sensors are gathered into one map by id, so the checks below do not depend on
    // the order of the records.
    for (const DeviceConfig& record : dialog->getActuatorConfigs() + dialog->getSensorConfigs()) {
        types.insert(record.id, record.type);
        EXPECT_FALSE(record.hasStateConfig);
    }
    EXPECT_EQ(types.value("a_step"), "STEPPER");
    EXPECT_EQ(types.value("a_plain"), "DO");   // the record's own default, not "Motor"
    EXPECT_EQ(types.value("s_ai"), "AI");

    // Apply with a missing head writes nothing.
    dialog->nameField()->setText("管道5");
    button(*dialog, "应用")->click();
    EXPECT_EQ(boxes->askedOf("warning").size(), 1);
    // The new name is in the dialog's field but has not reached the component.
    EXPECT_EQ(pipe->getName(), "管道1");

    store()->addVariable("W", "W32", "", true, "", 32);
    store()->addVariable("W", "W40", "", true, "", 40);
    store()->addVariable("G", "G31", "", true, "", 31);
    button(*dialog, "应用")->click();
    // The log was not cleared, so a count still at 1 means the second Apply raised no further
    // warning.
    EXPECT_EQ(boxes->askedOf("warning").size(), 1);
    EXPECT_EQ(pipe->getName(), "管道5");
    button(*dialog, "取消")->click();
    // Cancel drops only what was not applied; it does not take back the Apply before it.
    EXPECT_EQ(pipe->getName(), "管道5");
    EXPECT_EQ(pipe->getDataType(), "W");
}

// The store is empty here, which would stop a pipeline at OK; an electric slide passes without a
// single question.
TEST_F(ComponentDialogTest, OtherComponentKindsAreNotCheckedForPipelineVariables)
{
    auto slide = BaseComponent::createComponent(BaseComponent::ComponentType::ELECTRIC_SLIDE, "7", "滑台");
    ASSERT_NE(slide, nullptr);
    auto dialog = make(ComponentConfigurationDialog::EDIT);
    dialog->setComponent(slide);
    button(*dialog, "确定")->click();
    EXPECT_TRUE(boxes->asked.isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// Adding a device changes only the dialog's records. The device's variables are created when the
// component is accepted, so the same steps are run twice, once ending in Cancel and once in OK.
TEST_F(ComponentDialogTest, DeviceVariablesChangeOnlyWhenTheComponentIsAccepted)
{
    addPipelineVariables();
    auto dialog = make(ComponentConfigurationDialog::CREATE);
    answerDevice("STEPPER", {{"axisNumber", 5}});
    button(*dialog, "添加执行器")->click();
    answerDevice("AI", {{"aiIndex", 2}});
    button(*dialog, "添加传感器")->click();
    ASSERT_EQ(dialog->getActuatorConfigs().size(), 1);
    EXPECT_EQ(dialog->getActuatorConfigs().first().type, "STEPPER");
    // The stepper is already in the dialog's list at this point, but its position variable is not
    // in the store.
    EXPECT_EQ(variable("Pa", "Pa5"), nullptr);
    EXPECT_EQ(variable("Ai", "Ai2"), nullptr);

    button(*dialog, "取消")->click();
    EXPECT_EQ(variable("Pa", "Pa5"), nullptr);

    // A fresh dialog is needed, since the cancelled one still holds its own records.
    auto accepted = make(ComponentConfigurationDialog::CREATE);
    answerDevice("STEPPER", {{"axisNumber", 5}});
    button(*accepted, "添加执行器")->click();
    answerDevice("AI", {{"aiIndex", 2}});
    button(*accepted, "添加传感器")->click();
    button(*accepted, "确定")->click();
    ASSERT_NE(variable("Pa", "Pa5"), nullptr);
    // Name and alias are both built from the axis number: axis 5 gives Pa5 and "轴5物理位置". The
    // analogue input follows the same pattern with its index 2.
    EXPECT_EQ(variable("Pa", "Pa5")->alias, "轴5物理位置");
    EXPECT_EQ(variable("Pa", "Pa5")->address, -1);
    ASSERT_NE(variable("Ai", "Ai2"), nullptr);
    EXPECT_EQ(variable("Ai", "Ai2")->alias, "模拟量输入2");
}

// Two steppers share axis 2, so Pa2 loses its last user only when the first is removed and the
// second has moved to axis 3. The store must show the outcome after OK and not before.
TEST_F(ComponentDialogTest, EditingRemovingAndRetypingFollowTheAxesOnOk)
{
    addPipelineVariables();
    auto pipe = std::make_shared<DataPipelineComponent>("1", "管道1");
    for (const char* id : {"a1", "a2"}) {
        auto stepper = BaseActuator::createActuator(BaseActuator::MOTOR, id, "轴2");
        stepper->setParameter("plcSignalType", "STEPPER");
        stepper->setConfig({{"axisNumber", 2}});
        pipe->addActuator(stepper);
    }
    // Puts the store in the state an earlier acceptance would have left, so there is a variable to
    // be removed.
    store()->addVariable("Pa", "Pa2", "轴2物理位置", true, "", 2);
    auto dialog = make(ComponentConfigurationDialog::EDIT);
    dialog->setComponent(pipe);
    QTreeWidget* list = dialog->actuatorList();
    ASSERT_EQ(list->topLevelItemCount(), 2);

    // The first stepper goes, the second moves to axis 3.
    list->setCurrentItem(list->topLevelItem(0));
    // Removal asks for confirmation, so the answer is queued before the click.
    boxes->questionAnswers.push_back(QMessageBox::Yes);
    button(*dialog, "移除执行器")->click();
    EXPECT_EQ(boxes->askedOf("ask").first(), "ask|确认删除|确定要删除执行器 '轴2' 吗？");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // Rows are fetched from the list again after each change instead of being kept, as a change
    // may replace the items.
    list->setCurrentItem(list->topLevelItem(0));
    answerDevice("STEPPER", {{"axisNumber", 3}});
    button(*dialog, "编辑执行器")->click();
    EXPECT_EQ(list->topLevelItem(0)->text(0), "轴3");
    // Both steppers have left axis 2 in the dialog, yet its variable is untouched until OK.
    EXPECT_NE(variable("Pa", "Pa2"), nullptr);

    button(*dialog, "确定")->click();
    EXPECT_EQ(variable("Pa", "Pa2"), nullptr);
    EXPECT_NE(variable("Pa", "Pa3"), nullptr);
}

// The search for a free axis looks at this dialog's devices and ignores actuators registered
// elsewhere.
TEST_F(ComponentDialogTest, FreeAxisIsSoughtAmongTheComponentsOwnActuators)
{
    auto registered = BaseActuator::createActuator(BaseActuator::MOTOR, "elsewhere", "轴1");
    registered->setConfig({{"axisNumber", 1}});
    ResourceManager::getInstance()->registerActuator(registered);
    auto dialog = make(ComponentConfigurationDialog::CREATE);
    answerDevice("STEPPER", {{"axisNumber", 2}});
    button(*dialog, "添加执行器")->click();
    // No number is given, so the device keeps the axis the dialog proposed; that proposal is what
    // the test is after.
    answerDevice("ETHERCAT");
    button(*dialog, "添加执行器")->click();
    ASSERT_EQ(dialog->getActuatorConfigs().size(), 2);
    // Axis 1 is used outside the component only, axis 2 inside it.
    EXPECT_EQ(dialog->getActuatorConfigs().first().config.value("axisNumber").toInt(), 1);
    EXPECT_EQ(dialog->getActuatorConfigs().first().name, "轴1");
}

TEST_F(ComponentDialogTest, ProposedDeviceIdsNeverRepeatAndNewActuatorsComeFirst)
{
    auto dialog = make(ComponentConfigurationDialog::CREATE);
    QStringList proposed;
    // The rounds propose 1, then 2; the list is now 2, 1 and the row at index 1, device 1, is
    // removed. The third round must propose 3: counting the one remaining device would give 2
    // again, and filling the gap would reuse 1.
    for (int i = 0; i < 3; ++i) {
        boxes->dialogAnswers.push_back([&](QDialog& shown) {
            // Casting to a reference throws if another kind of dialog appears, so a wrong dialog
            // cannot pass unnoticed.
            proposed << dynamic_cast<DeviceEditDialog&>(shown).getDeviceId();
            return int(QDialog::Accepted);
        });
        button(*dialog, "添加执行器")->click();
        if (i == 1) {   // remove the older of the two
            QTreeWidget* list = dialog->actuatorList();
            list->setCurrentItem(list->topLevelItem(1));
            boxes->questionAnswers.push_back(QMessageBox::Yes);
            button(*dialog, "移除执行器")->click();
        }
    }
    EXPECT_EQ(proposed,
              QStringList({"data_pipeline_actuator_1", "data_pipeline_actuator_2", "data_pipeline_actuator_3"}));
    QStringList ids;
    for (const DeviceConfig& record : dialog->getActuatorConfigs())
        ids << record.id;
    EXPECT_EQ(ids, QStringList({"data_pipeline_actuator_3", "data_pipeline_actuator_2"}));

    // A declined removal keeps the row; a cancelled add adds nothing.
    dialog->actuatorList()->setCurrentItem(dialog->actuatorList()->topLevelItem(0));
    boxes->questionAnswers.push_back(QMessageBox::No);
    button(*dialog, "移除执行器")->click();
    answerDevice("DO", {}, false);
    button(*dialog, "添加执行器")->click();
    // Still two: the declined removal kept its row, and the cancelled device was dropped although
    // its type had been chosen.
    EXPECT_EQ(dialog->getActuatorConfigs().size(), 2);
}

// The preview takes the name field's text without trimming, so the trailing blank must show up. A
// group without devices gets no row: with one actuator and no sensor there is a single child.
TEST_F(ComponentDialogTest, PreviewTabShowsTheNameAsTypedAndOnlyGroupsWithDevices)
{
    auto dialog = make(ComponentConfigurationDialog::CREATE);
    answerDevice("DO");
    button(*dialog, "添加执行器")->click();
    dialog->nameField()->setText("管道 ");
    dialog->tabs()->setCurrentIndex(ComponentConfigurationDialog::PreviewTab);
    QTreeWidget* tree = dialog->previewTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    EXPECT_EQ(top->text(0), "管道 ");
    EXPECT_EQ(top->text(1), "数据管道");
    EXPECT_EQ(top->text(2), "组件");
    ASSERT_EQ(top->childCount(), 1);
    EXPECT_EQ(top->child(0)->text(0), "执行器 (1)");
    EXPECT_EQ(top->child(0)->child(0)->text(0), "DO0.0");
    EXPECT_EQ(top->child(0)->child(0)->text(2), "启用");

    // Clearing the name below is silent, so nothing refreshes the preview at that moment. Leaving
    // the tab and coming back is what rebuilds it, with the placeholder for an empty name.
    dialog->tabs()->setCurrentIndex(0);
    {
        const QSignalBlocker blocker(dialog->nameField());   // past the pipeline name form
        dialog->nameField()->clear();
    }
    dialog->tabs()->setCurrentIndex(ComponentConfigurationDialog::PreviewTab);
    EXPECT_EQ(dialog->previewTree()->topLevelItem(0)->text(0), "未命名组件");
}

TEST_F(ComponentDialogTest, VariableManagerButtonsOpenTheInstalledManagerOverTheirDialog)
{
    QList<QWidget*> parents;
    // The opener is global and refers to a local list, so it has to be uninstalled before this
    // test returns; a later call would otherwise write to a dead object.
    resourcedialogs::setVariableManagerOpener([&](QWidget* parent) { parents << parent; });
    auto dialog = make(ComponentConfigurationDialog::CREATE);
    DeviceEditDialog device(DeviceEditDialog::Sensor);
    button(*dialog, "管理变量")->click();
    button(device, "管理变量")->click();
    resourcedialogs::setVariableManagerOpener(nullptr);
    // Each dialog passes itself as the parent, so the manager opens over the dialog whose button
    // was pressed, in the order of the clicks.
    EXPECT_EQ(parents, QList<QWidget*>({dialog.get(), &device}));
    // With no opener installed the call reports false instead of failing.
    EXPECT_FALSE(resourcedialogs::openVariableManager(dialog.get()));
}

TEST(ComponentPreviewWidgetTest, SummaryAndTreeFromRecords)
{
    ComponentPreviewWidget widget;
    DeviceConfig sensor;
    sensor.name = "模拟量输入1";
    sensor.type = "AI";
    sensor.enabled = false;
    widget.updatePreview("", "数据管道", {}, {sensor});
    // An empty name reads "未命名" in the summary but "未命名组件" in the tree. The counts come from the
    // two record lists, none and one.
    EXPECT_EQ(widget.summaryLabel()->text(), "<b>组件：未命名</b><br>类型：数据管道<br>执行器数量：0<br>传感器数量：1");
    QTreeWidgetItem* top = widget.tree()->topLevelItem(0);
    EXPECT_EQ(top->text(0), "未命名组件");
    ASSERT_EQ(top->childCount(), 1);
    EXPECT_EQ(top->child(0)->text(0), "传感器 (1)");
    EXPECT_EQ(top->child(0)->child(0)->text(1), "AI");
    EXPECT_EQ(top->child(0)->child(0)->text(2), "禁用");

    widget.updatePreview("管道1", "数据管道", {}, {});
    // The second update replaces the first: the sensor group is gone and only the component's row
    // is left. The row is fetched anew, since the earlier pointer may no longer be valid.
    EXPECT_EQ(widget.tree()->topLevelItem(0)->childCount(), 0);
}

// The record has to keep the qualified meta-type name it is registered under, whatever shorter
// name the code uses for it, and come back out of a QVariant with its nested config intact.
TEST(DeviceConfigRecord, TravelsInAVariantUnderItsRegisteredName)
{
    EXPECT_STREQ(QMetaType::fromType<ComponentConfigDialog::DeviceConfig>().name(), "ComponentConfigDialog::DeviceConfig");
    DeviceConfig record;
    // A default record is disabled, so code that builds one by hand must switch it on explicitly.
    EXPECT_FALSE(record.enabled);
    EXPECT_FALSE(record.hasStateConfig);
    record.id = "x";
    record.config = {{"axisNumber", 3}};
    const QVariant carried = QVariant::fromValue(record);
    EXPECT_EQ(carried.value<DeviceConfig>().config.value("axisNumber").toInt(), 3);
}

} // namespace
