#include "resource_dialogs/resource_selection_dialog.h"

#include "graph/node_node.h"
#include "resource_dialogs/device_edit_dialog.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"
#include "support/log_capture.h"
#include "support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

class ResourceSelectionDialogTest : public ::testing::Test {
protected:
    // The registry is a singleton, so devices left by an earlier test would show up in the lists
    // and counts. It is therefore emptied before the known devices go in: actuators m1, m2, m3 and
    // led1, sensor t1.
    void SetUp() override
    {
        // Created before the first reset and dropped after the last one, so that the registry work
        // of setup and teardown falls within its lifetime.
        quiet = std::make_unique<testsupport::LogCapture>();
        registry()->resetForTesting();
        for (const char* id : {"m1", "m2", "m3"})
            registry()->registerActuator(
                BaseActuator::createActuator(BaseActuator::MOTOR, id, QStringLiteral("电机%1").arg(id)));
        registry()->registerActuator(BaseActuator::createActuator(BaseActuator::LED, "led1", QStringLiteral("指示灯")));
        registry()->registerSensor(BaseSensor::createSensor(BaseSensor::TEMPERATURE, "t1", QStringLiteral("温度")));
        // The empty weak_ptr gives a node that belongs to no scene. Its title is what the summary
        // and the success message quote.
        node = std::make_shared<Node>(std::weak_ptr<Scene>(), QStringLiteral("上料"));
    }
    void TearDown() override
    {
        node.reset();
        registry()->resetForTesting();
        quiet.reset();
    }
    static ResourceManager* registry() { return ResourceManager::getInstance(); }

    std::unique_ptr<ResourceSelectionDialog> make(std::shared_ptr<Node> target)
    {
        auto dialog = std::make_unique<ResourceSelectionDialog>(std::move(target), ResourceSelectionDialog::BOTH);
        // Must come before the first click, because the tests read the message boxes from this
        // object and answer child dialogs through it.
        dialog->setUserDialogs(boxes);
        return dialog;
    }
    // Finds a row by the id stored under Qt::UserRole in column 0, not by its visible text. The
    // result is null when a filter hides the device. Look the row up again after a search or
    // refresh instead of keeping the pointer, since both rebuild the list.
    static QTreeWidgetItem* item(QTreeWidget* list, const QString& id)
    {
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->data(0, Qt::UserRole).toString() == id)
                return list->topLevelItem(row);
        return nullptr;
    }
    // Adds to or removes from the selection without touching other rows while the list allows
    // several. A failed ASSERT leaves only this helper, and the calling test runs on.
    static void select(QTreeWidget* list, const QString& id, bool selected = true)
    {
        QTreeWidgetItem* row = item(list, id);
        ASSERT_NE(row, nullptr) << id.toStdString();
        row->setSelected(selected);
    }
    static QStringList shownIds(QTreeWidget* list)
    {
        QStringList ids;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            ids << list->topLevelItem(row)->data(0, Qt::UserRole).toString();
        return ids;
    }
    // Searches all descendants, so buttons on a tab that is not current are found too. The text
    // must match exactly and the first match wins; a missing button fails the test instead of
    // passing silently.
    static void click(QWidget& dialog, const QString& text)
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    std::unique_ptr<testsupport::LogCapture> quiet;
    // GoogleTest builds a new fixture object for each test, so the record and the queue of answers
    // start empty.
    std::shared_ptr<ScriptedUserDialogs> boxes = std::make_shared<ScriptedUserDialogs>();
    std::shared_ptr<Node> node;
};

TEST_F(ResourceSelectionDialogTest, ListsShowTheRegistryAndTheSummaryNamesTheNode)
{
    auto dialog = make(node);
    const auto& actuators = dialog->actuatorWidgets();
    // The devices were registered as m1, m2, m3, led1, so this order comes from sorting by id and
    // not from registration.
    EXPECT_EQ(shownIds(actuators.list), QStringList({"led1", "m1", "m2", "m3"}));
    EXPECT_EQ(item(actuators.list, "m1")->text(2), QStringLiteral("启用"));
    EXPECT_EQ(dialog->sensorWidgets().list->columnCount(), 4);
    EXPECT_EQ(dialog->summary()->toPlainText(), QStringLiteral("共选择 0 个执行器和 0 个传感器\n将应用到节点: 上料"));
    EXPECT_EQ(dialog->statusTimer()->interval(), 2000);

    // Before anything is picked the details invite a pick, also after the
    // lists were rebuilt (by 刷新 and by a search).
    click(*dialog, QStringLiteral("刷新"));
    actuators.search->setText("m");
    EXPECT_EQ(actuators.nameValue->text(), QStringLiteral("选择一个执行器查看详情"));
    EXPECT_EQ(dialog->sensorWidgets().nameValue->text(), QStringLiteral("选择一个传感器查看详情"));
    actuators.search->clear();

    // The device is changed behind the dialog's back. No event loop runs here to fire a timer, so
    // the test calls the update itself to bring the new state into the existing row.
    registry()->getActuator("m2")->setEnabled(false);
    dialog->updateResourceStatus();
    EXPECT_EQ(item(actuators.list, "m2")->text(2), QStringLiteral("禁用"));
}

// A null node is allowed: devices can still be chosen, the summary ends after its first line, and
// applying neither opens a box nor changes the status text.
TEST_F(ResourceSelectionDialogTest, WithoutANodeApplyingDoesNothing)
{
    auto dialog = make(nullptr);
    select(dialog->actuatorWidgets().list, "m1");
    EXPECT_EQ(dialog->summary()->toPlainText(), QStringLiteral("共选择 1 个执行器和 0 个传感器\n"));
    click(*dialog, QStringLiteral("应用"));
    EXPECT_TRUE(boxes->asked.isEmpty());
    EXPECT_EQ(dialog->statusLabel()->text(), QStringLiteral("就绪"));
}

TEST_F(ResourceSelectionDialogTest, OneSelectedDeviceShowsItsDetailsAndTakesTheAlias)
{
    auto dialog = make(node);
    const auto& actuators = dialog->actuatorWidgets();
    select(actuators.list, "m1");
    EXPECT_EQ(actuators.nameValue->text(), QStringLiteral("电机m1"));
    EXPECT_EQ(actuators.typeValue->text(), "Motor");
    // setText emits textChanged but not textEdited, so this also shows that an alias is stored
    // when the text is set from code.
    actuators.alias->setText(QStringLiteral("主电机"));
    EXPECT_EQ(dialog->getActuatorAliases().value("m1"), QStringLiteral("主电机"));
    EXPECT_EQ(dialog->previewList()->topLevelItem(0)->text(2), QStringLiteral("主电机"));

    // m1 stays selected, so two rows are now chosen. The details then show a count in place of a
    // name, and the type is cleared because it would fit just one device.
    select(actuators.list, "m2");
    EXPECT_EQ(actuators.nameValue->text(), QStringLiteral("已选择 2 个执行器"));
    EXPECT_TRUE(actuators.typeValue->text().isEmpty());
    actuators.alias->setText(QStringLiteral("不存"));
    EXPECT_EQ(dialog->getActuatorAliases().size(), 1) << "no alias while two are selected";
    click(*dialog, QStringLiteral("测试执行器"));
    click(*dialog, QStringLiteral("编辑执行器"));
    // Two selected rows are refused with the same message as none. The list holds it twice, once
    // for the test button and once for the edit button.
    EXPECT_EQ(boxes->askedOf("warning"), QStringList(2, QStringLiteral("warning|警告|请先选择一个执行器")));
    // m2 has no alias: its id stands in.
    EXPECT_EQ(dialog->previewList()->topLevelItem(1)->text(2), "m2");
}

// The choice can outlive the device: m2 is selected, then unregistered, and is still offered to
// the node when applying. The node does not take it, so the message counts one actuator and not
// two, and names m2 at its end.
TEST_F(ResourceSelectionDialogTest, ApplyingWritesReferencesAndCountsOnlyThoseTaken)
{
    auto dialog = make(node);
    select(dialog->actuatorWidgets().list, "m1");
    dialog->actuatorWidgets().alias->setText(QString());
    select(dialog->actuatorWidgets().list, "m2");
    select(dialog->sensorWidgets().list, "t1");
    registry()->unregisterActuator("m2");
    click(*dialog, QStringLiteral("应用"));
    EXPECT_TRUE(node->hasActuatorReference("m1"));
    EXPECT_EQ(node->getActuatorAlias("m1"), "m1") << "an empty alias stores the id";
    EXPECT_TRUE(node->hasSensorReference("t1"));
    EXPECT_FALSE(node->hasActuatorReference("m2"));
    ASSERT_EQ(boxes->askedOf("information").size(), 1);
    // The line break in the expected prefix matters: it shows that the refused ids follow on a
    // line of their own.
    EXPECT_TRUE(boxes->asked.last().startsWith(
        QStringLiteral("information|成功|已为节点 '上料' 添加 1 个执行器和 1 个传感器引用\n")));
    EXPECT_TRUE(boxes->asked.last().endsWith("m2"));
    EXPECT_EQ(dialog->statusLabel()->text(), QStringLiteral("选择已应用到节点"));
    // The dialog is never shown in this test, so it is the result still being 0 that tells 应用 did
    // not close it as accepted.
    EXPECT_TRUE(dialog->isVisible() || !dialog->result()) << "the dialog stays open";
}

TEST_F(ResourceSelectionDialogTest, OkWritesTheChoiceAndCancelDoesNot)
{
    // The function takes the place of the modal run: it receives the dialog, acts on it and
    // returns the code the run would have given. 确定 sets that code, and the static call turns it
    // into true.
    boxes->dialogAnswers.push_back([](QDialog& shown) {
        auto* dialog = dynamic_cast<ResourceSelectionDialog*>(&shown);
        EXPECT_NE(dialog, nullptr);
        select(dialog->actuatorWidgets().list, "m3");
        select(dialog->sensorWidgets().list, "t1");
        click(*dialog, QStringLiteral("确定"));
        return dialog->result();
    });
    EXPECT_TRUE(ResourceSelectionDialog::selectResourcesForNode(node, nullptr, boxes));
    EXPECT_EQ(node->getReferencedActuators(), QStringList({"m3"}));
    EXPECT_EQ(node->getReferencedSensors(), QStringList({"t1"}));

    // A second, untouched node lets the reference count of 0 prove that the cancelled choice of m1
    // was not written.
    auto other = std::make_shared<Node>(std::weak_ptr<Scene>(), QStringLiteral("另一个"));
    boxes->dialogAnswers.push_back([](QDialog& shown) {
        select(dynamic_cast<ResourceSelectionDialog&>(shown).actuatorWidgets().list, "m1");
        click(shown, QStringLiteral("取消"));
        return shown.result();
    });
    EXPECT_FALSE(ResourceSelectionDialog::selectActuatorsForNode(other, nullptr, boxes));
    EXPECT_EQ(other->getActuatorReferenceCount(), 0);

    // "确定" with nothing chosen closes without a message.
    boxes->asked.clear();
    boxes->dialogAnswers.push_back([](QDialog& shown) {
        click(shown, QStringLiteral("确定"));
        return shown.result();
    });
    // The return value tells that the dialog was accepted, not that something was added. The only
    // record is the opening of the dialog itself, so no success message followed.
    EXPECT_TRUE(ResourceSelectionDialog::selectSensorsForNode(other, nullptr, boxes));
    EXPECT_EQ(boxes->asked, QStringList({QStringLiteral("dialog|资源选择器")}));
}

// The selection lives apart from the visible rows. A rebuild restores the marks of the chosen
// devices it shows, and a device that is filtered out counts as still chosen, not as deselected.
TEST_F(ResourceSelectionDialogTest, SearchAndTypeFilterNarrowTheListAndKeepTheSelection)
{
    auto dialog = make(node);
    const auto& actuators = dialog->actuatorWidgets();
    select(actuators.list, "m1");
    select(actuators.list, "led1");
    actuators.search->setText("m2");
    EXPECT_EQ(shownIds(actuators.list), QStringList({"m2"}));
    EXPECT_EQ(dialog->getSelectedActuators(), QStringList({"m1", "led1"}));
    select(actuators.list, "m2");
    // Matches the names 电机m1 to 电机m3, whereas the search before it matched an id. The LED's name
    // has no such text, so led1 disappears but stays chosen.
    actuators.search->setText(QStringLiteral("电机"));
    EXPECT_EQ(shownIds(actuators.list), QStringList({"m1", "m2", "m3"}));
    EXPECT_TRUE(item(actuators.list, "m1")->isSelected());
    EXPECT_FALSE(item(actuators.list, "m3")->isSelected());
    // The ids come in the order they were chosen. The list's own order would put led1 first.
    EXPECT_EQ(dialog->getSelectedActuators(), QStringList({"m1", "led1", "m2"}));

    actuators.search->clear();
    // The filter entries carry the type name as item data, so the test does not depend on their
    // position or label.
    actuators.typeFilter->setCurrentIndex(actuators.typeFilter->findData("LED"));
    EXPECT_EQ(shownIds(actuators.list), QStringList({"led1"}));
    EXPECT_EQ(dialog->getSelectedActuators().size(), 3);
    // The preview follows the whole choice, so it has three rows while the list shows one.
    EXPECT_EQ(dialog->previewList()->topLevelItemCount(), 3);

    // "刷新" starts over; typed aliases stay.
    actuators.typeFilter->setCurrentIndex(0);
    dialog->getSelectedActuators();
    click(*dialog, QStringLiteral("刷新"));
    EXPECT_TRUE(dialog->getSelectedActuators().isEmpty());
    // Once something has been picked, an empty selection reads 未选择; the invitation to pick belongs
    // to a dialog in which nothing was chosen yet.
    EXPECT_EQ(actuators.nameValue->text(), QStringLiteral("未选择"));
    EXPECT_EQ(dialog->previewList()->topLevelItemCount(), 0);
}

TEST_F(ResourceSelectionDialogTest, ModesShowThePagesAndSingleSelectionHoldsOne)
{
    auto dialog = make(node);
    dialog->setSelectionMode(ResourceSelectionDialog::SENSORS);
    EXPECT_FALSE(dialog->tabs()->isTabVisible(ResourceSelectionDialog::ActuatorTab));
    // Hiding a page must also move the current index to the page of the mode, or the dialog would
    // not show the list it was opened for.
    EXPECT_EQ(dialog->tabs()->currentIndex(), int(ResourceSelectionDialog::SensorTab));
    dialog->setSelectionMode(ResourceSelectionDialog::BOTH);
    EXPECT_TRUE(dialog->tabs()->isTabVisible(ResourceSelectionDialog::ActuatorTab));
    EXPECT_TRUE(dialog->tabs()->isTabVisible(ResourceSelectionDialog::PreviewTab));
    // Each mode shows its own page, also after the other mode hid it.
    dialog->setSelectionMode(ResourceSelectionDialog::SENSORS);
    dialog->setSelectionMode(ResourceSelectionDialog::ACTUATORS);
    EXPECT_TRUE(dialog->tabs()->isTabVisible(ResourceSelectionDialog::ActuatorTab));
    EXPECT_FALSE(dialog->tabs()->isTabVisible(ResourceSelectionDialog::SensorTab));
    EXPECT_EQ(dialog->tabs()->currentIndex(), int(ResourceSelectionDialog::ActuatorTab));
    dialog->setSelectionMode(ResourceSelectionDialog::SENSORS);
    EXPECT_TRUE(dialog->tabs()->isTabVisible(ResourceSelectionDialog::SensorTab));
    EXPECT_FALSE(dialog->tabs()->isTabVisible(ResourceSelectionDialog::ActuatorTab));
    EXPECT_TRUE(dialog->tabs()->isTabVisible(ResourceSelectionDialog::PreviewTab));
    dialog->setSelectionMode(ResourceSelectionDialog::BOTH);

    // Switching to single selection keeps the first of several chosen rows.
    select(dialog->actuatorWidgets().list, "m3");
    select(dialog->actuatorWidgets().list, "led1");
    dialog->setMultiSelection(false);
    EXPECT_EQ(dialog->actuatorWidgets().list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(dialog->getSelectedActuators(), QStringList({"m3"}));
    EXPECT_EQ(dialog->actuatorWidgets().list->selectedItems().size(), 1);
    EXPECT_EQ(dialog->previewList()->topLevelItemCount(), 1);
    // In single selection mode setCurrentItem also selects the row, as a user's click would. The
    // second call must replace m1 by m2 and not add to it.
    dialog->actuatorWidgets().list->setCurrentItem(item(dialog->actuatorWidgets().list, "m1"));
    dialog->actuatorWidgets().list->setCurrentItem(item(dialog->actuatorWidgets().list, "m2"));
    EXPECT_EQ(dialog->getSelectedActuators(), QStringList({"m2"}));
    // A search that hides the one selected device keeps it selected.
    dialog->actuatorWidgets().search->setText("m1");
    EXPECT_EQ(shownIds(dialog->actuatorWidgets().list), QStringList({"m1"}));
    EXPECT_EQ(dialog->getSelectedActuators(), QStringList({"m2"}));
    dialog->actuatorWidgets().search->clear();
    // Clearing the search rebuilds the rows, and both the mark and the details of m2 have to come
    // back from the stored choice.
    EXPECT_TRUE(item(dialog->actuatorWidgets().list, "m2")->isSelected());
    EXPECT_EQ(dialog->actuatorWidgets().nameValue->text(), QStringLiteral("电机m2"));
}

// Selecting another device does not reset the alias field, so its text may still belong to the
// previous one. Only an edit made while a device is selected is stored for it; storing on
// selection would give m2 the alias 主电机.
TEST_F(ResourceSelectionDialogTest, TheAliasFieldBelongsToTheDeviceOnlyWhenEdited)
{
    auto dialog = make(node);
    const auto& actuators = dialog->actuatorWidgets();
    select(actuators.list, "m1");
    actuators.alias->setText(QStringLiteral("主电机"));
    // m1 is deselected first so that m2 is the only selected device; with two selected, the edit
    // below would store nothing.
    select(actuators.list, "m1", false);
    select(actuators.list, "m2");
    EXPECT_EQ(actuators.alias->text(), QStringLiteral("主电机")) << "the field keeps the typed text";
    EXPECT_FALSE(dialog->getActuatorAliases().contains("m2"));
    EXPECT_EQ(dialog->previewList()->topLevelItem(0)->text(2), "m2");
    actuators.alias->setText(QStringLiteral("副电机"));
    EXPECT_EQ(dialog->getActuatorAliases().value("m2"), QStringLiteral("副电机"));
    EXPECT_EQ(dialog->getActuatorAliases().value("m1"), QStringLiteral("主电机"));
}

TEST_F(ResourceSelectionDialogTest, ANewDeviceNeedsAFreeIdAndIsRegisteredWithItsSignalType)
{
    auto dialog = make(node);
    // Gets one entry for each time the dialog opens, so its size also counts how often the user
    // was asked.
    QStringList proposed;
    QString name; // the dialog names a DO device after its channel
    // Queues one answer that fills in the given id and accepts. The lambda refers to proposed and
    // name, so both must live until the click has run it; the id is a string literal and is copied
    // as a pointer.
    auto answer = [&](const char* id) {
        boxes->dialogAnswers.push_back([&proposed, &name, id](QDialog& shown) {
            auto& device = dynamic_cast<DeviceEditDialog&>(shown);
            proposed << device.getDeviceId();
            device.setDeviceInfo(QString::fromUtf8(id), QStringLiteral("新电机"), "DO", "d", QJsonObject(), true);
            // Read back after filling in, because the dialog may replace the name passed to it.
            // The second answer overwrites the first, which leaves the name of m9.
            name = device.getDeviceName();
            return int(QDialog::Accepted);
        });
    };
    answer("m1"); // taken: asked again
    answer("m9");
    click(*dialog, QStringLiteral("创建新执行器"));
    ASSERT_EQ(proposed.size(), 2);
    EXPECT_TRUE(proposed[0].startsWith("actuator_"));
    EXPECT_EQ(boxes->askedOf("warning"), QStringList({QStringLiteral("warning|输入错误|设备ID 'm1' 已被使用，请换一个ID")}));
    EXPECT_EQ(registry()->getActuator("m1")->getName(), QStringLiteral("电机m1")) << "the first device stays";
    const std::shared_ptr<BaseActuator> created = registry()->getActuator("m9");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getName(), name);
    EXPECT_EQ(created->getParameter("plcSignalType").toString(), "DO");
    EXPECT_EQ(boxes->askedOf("information"), QStringList({QStringLiteral("information|成功|执行器 '%1' 创建成功").arg(name)}));
    EXPECT_NE(item(dialog->actuatorWidgets().list, "m9"), nullptr);

    // Cancelling creates nothing.
    boxes->dialogAnswers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    // The one sensor counted afterwards is t1 from the setup.
    click(*dialog, QStringLiteral("创建新传感器"));
    EXPECT_EQ(registry()->getSensorCount(), 1);
}

TEST_F(ResourceSelectionDialogTest, EditingKeepsTheIdAndUpdatesTheRow)
{
    auto dialog = make(node);
    select(dialog->sensorWidgets().list, "t1");
    QString name;
    boxes->dialogAnswers.push_back([&name](QDialog& shown) {
        auto& device = dynamic_cast<DeviceEditDialog&>(shown);
        EXPECT_EQ(device.getDeviceId(), "t1");
        // Tries to change the id along with the rest. The edit keeps t1 and takes over the name,
        // the signal type and the disabled state; a changed id would break the references nodes
        // hold by id.
        device.setDeviceInfo("other", QStringLiteral("炉温"), "AI", "", QJsonObject(), false);
        name = device.getDeviceName();
        return int(QDialog::Accepted);
    });
    click(*dialog, QStringLiteral("编辑传感器"));
    const std::shared_ptr<BaseSensor> sensor = registry()->getSensor("t1");
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->getName(), name);
    EXPECT_NE(name, QStringLiteral("温度"));
    EXPECT_FALSE(sensor->isEnabled());
    EXPECT_EQ(sensor->getParameter("plcSignalType").toString(), "AI");
    EXPECT_FALSE(registry()->isSensorExists("other"));
    EXPECT_EQ(item(dialog->sensorWidgets().list, "t1")->text(0), name);
    EXPECT_EQ(boxes->asked.last(), QStringLiteral("information|成功|传感器信息已更新"));
}

// An axis edited into an output keeps its axis settings among its
// parameters; saved and read back, the device is the one that was saved.
TEST_F(ResourceSelectionDialogTest, ADeviceEditedIntoAnotherKindReadsBackAsSaved)
{
    auto dialog = make(node);
    // Two edits of the same device: first into an axis with axisNumber 3, then into an output with
    // outputIndex DO0.2. One edit would leave no settings of another kind behind.
    for (const char* kind : {"STEPPER", "DO"}) {
        select(dialog->actuatorWidgets().list, "m1");
        boxes->dialogAnswers.push_back([kind](QDialog& shown) {
            auto& device = dynamic_cast<DeviceEditDialog&>(shown);
            const bool axis = QLatin1String(kind) == QLatin1String("STEPPER");
            device.setDeviceInfo("m1", QStringLiteral("设备"), kind, "",
                                 axis ? QJsonObject{{"axisNumber", 3}} : QJsonObject{{"outputIndex", "DO0.2"}}, true);
            return int(QDialog::Accepted);
        });
        click(*dialog, QStringLiteral("编辑执行器"));
    }
    ASSERT_EQ(registry()->getActuator("m1")->getParameter("plcSignalType").toString(), "DO");
    const QByteArray saved = registry()->serialize().toJson();
    // Empties the registry so that what is compared below comes from the saved bytes alone.
    // QJsonObject keeps its keys sorted, so equal content gives equal bytes.
    registry()->resetForTesting();
    registry()->deserialize(QJsonDocument::fromJson(saved));
    EXPECT_EQ(registry()->serialize().toJson().toStdString(), saved.toStdString());
}

TEST_F(ResourceSelectionDialogTest, SelfTestAndEditNeedOneRegisteredDevice)
{
    auto dialog = make(node);
    click(*dialog, QStringLiteral("测试传感器"));
    click(*dialog, QStringLiteral("编辑传感器"));
    EXPECT_EQ(boxes->askedOf("warning"), QStringList(2, QStringLiteral("warning|警告|请先选择一个传感器")));

    select(dialog->actuatorWidgets().list, "m1");
    select(dialog->sensorWidgets().list, "t1");
    boxes->asked.clear();
    click(*dialog, QStringLiteral("测试执行器"));
    click(*dialog, QStringLiteral("测试传感器"));
    ASSERT_EQ(boxes->asked.size(), 2);
    EXPECT_EQ(boxes->asked[0], QStringLiteral("information|测试结果|执行器 '电机m1' 自检通过"));
    EXPECT_TRUE(boxes->asked[1].startsWith(QStringLiteral("information|测试结果|传感器 '温度' 自检")));
    // The sensor's self-test may end either way, so only the form of the message is fixed. The
    // motor's result above is expected to be a pass.
    EXPECT_TRUE(boxes->asked[1].endsWith(QStringLiteral("通过")) || boxes->asked[1].endsWith(QStringLiteral("失败")));

    // A device unregistered meanwhile: the test stays silent, the edit says why.
    registry()->unregisterActuator("m1");
    boxes->asked.clear();
    click(*dialog, QStringLiteral("测试执行器"));
    EXPECT_TRUE(boxes->asked.isEmpty());
    click(*dialog, QStringLiteral("编辑执行器"));
    EXPECT_EQ(boxes->asked, QStringList({QStringLiteral("warning|错误|无法获取执行器信息")}));
    // Its row keeps its texts until the next rebuild.
    dialog->updateResourceStatus();
    EXPECT_NE(item(dialog->actuatorWidgets().list, "m1"), nullptr);
}

} // namespace
