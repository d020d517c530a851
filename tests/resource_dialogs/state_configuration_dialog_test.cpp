/*
 * Drives the state configuration dialog, its preview and the device dialog through their real
 * buttons and combo boxes, and reads the outcome back as a StateConfig. Message boxes and nested
 * dialogs are answered by a shared ScriptedUserDialogs: a test queues its answers first, the click
 * consumes them in order, and the log of what was asked can be checked afterwards. Most editing
 * tests start from the same three levels, so the expected names, exclusions and default can be
 * followed from step to step. The last tests carry an edited result on into the encoded device
 * record and through saving and loading.
 */
#include "resource_dialogs/device_edit_dialog.h"
#include "resource_dialogs/state_config_preview.h"
#include "resource_dialogs/state_configuration_dialog.h"
#include "resource_dialogs/state_definition_dialog.h"
#include "resources/base_actuator.h"
#include "resources/resource_manager.h"
#include "support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

namespace {

// Fields not given here keep the defaults of StateDefinition, and an omitted value stays an
// invalid QVariant.
StateDefinition named(const QString& name, const QVariant& value = QVariant(), const QStringList& mutexWith = {})
{
    StateDefinition state;
    state.name = name;
    state.value = value;
    state.mutexWith = mutexWith;
    return state;
}

// A (excluding C), B, C as an analogue actuator's output levels, B the default.
StateConfig levels()
{
    // The exclusion between A and C is entered on both sides, as the dialog keeps it, so tests can
    // check that a change to one side reaches the other. B takes no part in it and is the default,
    // which lets renaming, moving and removing be checked separately for exclusions and for the
    // default.
    StateConfig config(ANALOG_COMPARE);
    config.addState(named("A", 10.0, {"C"}));
    config.addState(named("B", 20.0));
    config.addState(named("C", 30.0, {"A"}));
    config.setDefaultState("B");
    return config;
}

// Finds a button by its exact visible text, so changing a label in a dialog breaks the tests that
// click it. Callers use the result without a check, and a null return would crash them.
QPushButton* button(QWidget& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Collects the entries in display order, so comparisons also cover their sequence and the leading
// (无) entry.
QStringList itemsOf(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Holds one script of answers for all dialogs a test opens. GoogleTest builds a new fixture object
// per test, so queued answers and logged questions do not carry over to the next test.
class StateConfigDialogTest : public ::testing::Test {
protected:
    // A null config leaves the dialog as constructed, which is how the tests get the state of a
    // new dialog. The scripted dialogs are attached first, so no real message box can block the
    // run.
    std::unique_ptr<StateConfigDialog> make(StateConfigDialog::DeviceType type, const StateConfig* config = nullptr)
    {
        auto dialog = std::make_unique<StateConfigDialog>(type, QStringLiteral("泵"));
        dialog->setUserDialogs(boxes);
        if (config)
            dialog->setStateConfig(*config);
        return dialog;
    }
    static QTableWidget* table(QDialog& d) { return d.findChild<QTableWidget*>("states"); }
    static QComboBox* box(QDialog& d, const char* name) { return d.findChild<QComboBox*>(name); }
    // Reads one table column from top to bottom. Each row needs an item in that column, since
    // item() returns null for an empty cell. Column numbers depend on the device type: the value
    // is in column 1 for an actuator but in column 2 for a sensor, where column 1 holds the
    // condition.
    static QStringList column(QDialog& d, int c)
    {
        QStringList texts;
        for (int row = 0; row < table(d)->rowCount(); ++row)
            texts << table(d)->item(row, c)->text();
        return texts;
    }
    static void select(QDialog& d, int row) { table(d)->selectRow(row); }

    // Fills the state definition dialog the next time it is shown.
    void answerState(std::function<void(StateDefinitionDialog&)> fill, int result = QDialog::Accepted)
    {
        // The lambda runs later, when a button click opens the dialog, so fill and result are
        // captured by copy. The static_cast is unchecked: the next dialog shown has to be a
        // StateDefinitionDialog, so answers must be queued in the order in which the dialogs will
        // open.
        boxes->dialogAnswers.push_back([fill, result](QDialog& shown) {
            fill(static_cast<StateDefinitionDialog&>(shown));
            return result;
        });
    }
    void answerName(const QString& name, const QStringList& ticked = {})
    {
        // Sets the check mark of every listed name, not just the ticked ones. Calling it without a
        // second argument therefore clears all exclusions of the state being edited.
        answerState([name, ticked](StateDefinitionDialog& d) {
            d.findChild<QLineEdit*>("name")->setText(name);
            QListWidget* list = d.findChild<QListWidget*>("exclusions");
            for (int row = 0; row < list->count(); ++row)
                list->item(row)->setCheckState(ticked.contains(list->item(row)->text()) ? Qt::Checked
                                                                                          : Qt::Unchecked);
        });
    }

    // Shared ownership lets the dialogs and the test hold the same script, so the test can add
    // answers and read the log while a dialog is open.
    std::shared_ptr<ScriptedUserDialogs> boxes = std::make_shared<ScriptedUserDialogs>();
};

} // namespace

TEST_F(StateConfigDialogTest, NewDialogStartsDisabledAndEmpty)
{
    // The table width and the preset list depend on the device type. The lists expected here are
    // those for the configuration type selected at the start, with (无) in front as the entry for
    // no preset.
    struct Case {
        StateConfigDialog::DeviceType type;
        int columns;
        QStringList presets;
    } cases[] = {
        {StateConfigDialog::Sensor, 7, {"(无)", "二进制开关（关/开）", "接近开关（无/有）"}},
        {StateConfigDialog::Actuator, 6, {"(无)", "开关控制（关闭/开启）", "指示灯（关/开）", "继电器（断开/吸合）"}},
    };
    for (const Case& c : cases) {
        auto dialog = make(c.type);
        EXPECT_EQ(dialog->windowTitle(), "泵状态配置");
        EXPECT_FALSE(dialog->isStateConfigEnabled());
        EXPECT_FALSE(dialog->findChild<QGroupBox*>()->isEnabled());
        EXPECT_EQ(table(*dialog)->rowCount(), 0);
        EXPECT_EQ(table(*dialog)->columnCount(), c.columns);
        EXPECT_EQ(itemsOf(box(*dialog, "defaultState")), QStringList{"(无)"});
        EXPECT_EQ(itemsOf(box(*dialog, "preset")), c.presets);
        for (const char* name : {"编辑状态", "删除状态", "上移", "下移"})
            EXPECT_FALSE(button(*dialog, name)->isEnabled()) << name;

        // Index 2 is the custom type, for which no presets exist, so just (无) remains. A
        // programmatic change works although the group is still disabled, and getStateConfig
        // reflects it at once.
        box(*dialog, "configType")->setCurrentIndex(2);
        EXPECT_EQ(itemsOf(box(*dialog, "preset")), QStringList{"(无)"});
        EXPECT_EQ(dialog->getStateConfig().type, CUSTOM);

        // The check box is what enables the group holding the editing controls.
        dialog->findChild<QCheckBox*>()->setChecked(true);
        EXPECT_TRUE(dialog->findChild<QGroupBox*>()->isEnabled());
    }
}

TEST_F(StateConfigDialogTest, LoadingChecksTheBoxAndDropsAnUnknownDefault)
{
    // The configuration is disabled and names a default that none of its states has. The default
    // is written straight into the field so that the dialog is what has to deal with the unknown
    // name.
    StateConfig config = levels();
    config.enabled = false;
    config.defaultState = QStringLiteral("gone");
    auto dialog = make(StateConfigDialog::Actuator, &config);
    // Two separate flags are at work: loading ticks the check box, which isStateConfigEnabled
    // reports, while the enabled field of the returned configuration keeps its loaded value.
    EXPECT_TRUE(dialog->isStateConfigEnabled());
    EXPECT_FALSE(dialog->getStateConfig().enabled);
    EXPECT_EQ(box(*dialog, "configType")->currentText(), "模拟输出（AO/PWM）");
    EXPECT_EQ(box(*dialog, "defaultState")->currentText(), "(无)");
    // The unknown default is cleared in the configuration too, not just displayed as (无), so it
    // cannot travel on into the result.
    EXPECT_TRUE(dialog->getStateConfig().defaultState.isEmpty());
    EXPECT_EQ(column(*dialog, 0), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(column(*dialog, 1), (QStringList{"10", "20", "30"}));
    // For an actuator, column 5 lists the exclusions. B has none and its cell is empty.
    EXPECT_EQ(column(*dialog, 5), (QStringList{"C", "", "A"}));

    const StateConfig good = levels();
    dialog = make(StateConfigDialog::Actuator, &good);
    EXPECT_EQ(box(*dialog, "defaultState")->currentText(), "B");
    // Choosing an entry writes its name into the configuration, while index 0, shown as (无), is
    // stored as an empty string and not as that text.
    box(*dialog, "defaultState")->setCurrentText("C");
    EXPECT_EQ(dialog->getStateConfig().defaultState, "C");
    box(*dialog, "defaultState")->setCurrentIndex(0);
    EXPECT_TRUE(dialog->getStateConfig().defaultState.isEmpty());
}

TEST_F(StateConfigDialogTest, AddingChecksTheNameAndLinksExclusions)
{
    const StateConfig config = levels();
    auto dialog = make(StateConfigDialog::Actuator, &config);
    // Both answers are queued up front and each click takes one. The blank name counts as empty
    // after trimming. A refused entry costs one warning and does not reopen the input dialog,
    // otherwise the second answer would be used up by the first click.
    answerName("  ");
    answerName("B");
    button(*dialog, "添加状态")->click();
    button(*dialog, "添加状态")->click();
    EXPECT_EQ(boxes->askedOf("warning"), (QStringList{"warning|输入错误|状态名称不能为空!",
                                                      "warning|输入错误|状态 'B' 已存在!"}));
    EXPECT_EQ(dialog->getStateConfig().getStateNames(), (QStringList{"A", "B", "C"}));

    // Ticking A while adding D must also enter D on A's side. A already excludes C, so its list
    // grows to C, D instead of being replaced.
    answerName("D", {"A"});
    button(*dialog, "添加状态")->click();
    const StateConfig result = dialog->getStateConfig();
    EXPECT_EQ(result.getStateNames(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(result.getState("A").mutexWith, (QStringList{"C", "D"}));
    EXPECT_EQ(result.defaultState, "B");
    EXPECT_EQ(boxes->askedOf("dialog").last(), "dialog|执行器状态定义");

    // An empty fill function with Rejected stands for cancelling: the count stays at the four
    // states reached above.
    answerState([](StateDefinitionDialog&) {}, QDialog::Rejected);
    button(*dialog, "添加状态")->click();
    EXPECT_EQ(dialog->getStateConfig().getStateCount(), 4);
}

// Editing keeps the state where it stands: the order is encoded.
TEST_F(StateConfigDialogTest, EditingKeepsThePosition)
{
    const StateConfig config = levels();
    auto dialog = make(StateConfigDialog::Actuator, &config);
    // Both variables are filled inside the lambda. Capturing them by reference works because the
    // click shows the dialog and returns before the test leaves their scope.
    QStringList offered;
    bool cTicked = false;
    answerState([&](StateDefinitionDialog& d) {
        QListWidget* list = d.findChild<QListWidget*>("exclusions");
        for (int row = 0; row < list->count(); ++row)
            offered << list->item(row)->text();
        // The edited state is not offered as its own exclusion, so for A the list is B, C and item
        // 1 is C. Its tick comes from the loaded state. Removing it has to clear the link on A and
        // on C.
        cTicked = list->item(1)->checkState() == Qt::Checked;
        list->item(1)->setCheckState(Qt::Unchecked);
    });
    select(*dialog, 0);
    button(*dialog, "编辑状态")->click();
    EXPECT_EQ(offered, (QStringList{"B", "C"}));
    EXPECT_TRUE(cTicked);
    StateConfig result = dialog->getStateConfig();
    EXPECT_EQ(result.getStateNames(), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(result.getState("A").mutexWith.isEmpty());
    EXPECT_TRUE(result.getState("C").mutexWith.isEmpty());
    EXPECT_EQ(result.getState("A").value, QVariant(10.0));
    EXPECT_EQ(result.defaultState, "B");

    // renaming a state that is not the default keeps the default
    answerName("C1");
    // This step and the next rename C to C1 and back again, so the later steps start from A, B, C
    // as before.
    select(*dialog, 2);
    button(*dialog, "编辑状态")->click();
    result = dialog->getStateConfig();
    EXPECT_EQ(result.getStateNames(), (QStringList{"A", "B", "C1"}));
    EXPECT_EQ(result.defaultState, "B");
    EXPECT_EQ(box(*dialog, "defaultState")->currentText(), "B");
    answerName("C");
    select(*dialog, 2);
    button(*dialog, "编辑状态")->click();

    // renaming to a taken name is refused; a double click opens the row
    answerName("C");
    select(*dialog, 1);
    // Emits the table's signal directly instead of simulating mouse events. The clicked column is
    // 3, which shows that a double click outside the name column works as well.
    emit table(*dialog)->cellDoubleClicked(1, 3);
    EXPECT_EQ(boxes->askedOf("warning"), QStringList{"warning|输入错误|状态 'C' 已存在!"});

    // renaming the default state carries the default along
    answerName("B2", {"C"});
    // B2 ticks C in the same edit that renames it, so C must end up naming B2, not the old name B.
    select(*dialog, 1);
    button(*dialog, "编辑状态")->click();
    result = dialog->getStateConfig();
    EXPECT_EQ(result.getStateNames(), (QStringList{"A", "B2", "C"}));
    EXPECT_EQ(result.defaultState, "B2");
    EXPECT_EQ(box(*dialog, "defaultState")->currentText(), "B2");
    EXPECT_EQ(result.getState("C").mutexWith, QStringList{"B2"});
}

TEST_F(StateConfigDialogTest, RemovingAsksAndDropsExclusionsAndDefault)
{
    const StateConfig config = levels();
    auto dialog = make(StateConfigDialog::Actuator, &config);
    select(*dialog, 1);
    button(*dialog, "删除状态")->click();   // closing the box answers No
    EXPECT_EQ(dialog->getStateConfig().getStateCount(), 3);
    EXPECT_EQ(boxes->askedOf("ask"), QStringList{"ask|确认删除|确定要删除状态 'B' 吗?"});

    // The refused removal left row 1 selected, so the same button can be clicked again. Once B is
    // gone the rows are A, C, which makes row 1 the state C for the second removal.
    boxes->questionAnswers.push_back(QMessageBox::Yes);
    button(*dialog, "删除状态")->click();
    boxes->questionAnswers.push_back(QMessageBox::Yes);
    select(*dialog, 1);
    button(*dialog, "删除状态")->click();
    const StateConfig result = dialog->getStateConfig();
    EXPECT_EQ(result.getStateNames(), QStringList{"A"});
    // The default went with B, and A's exclusion of C went with C. No other state is promoted to
    // default.
    EXPECT_TRUE(result.defaultState.isEmpty());
    EXPECT_TRUE(result.getState("A").mutexWith.isEmpty());
}

// Moving keeps the default state (it used to fall back to none).
TEST_F(StateConfigDialogTest, MovingKeepsTheDefaultAndTheSelection)
{
    const StateConfig config = levels();
    auto dialog = make(StateConfigDialog::Actuator, &config);
    // The first row cannot move up and the last row cannot move down, so the buttons must follow
    // the selection.
    select(*dialog, 0);
    EXPECT_FALSE(button(*dialog, "上移")->isEnabled());
    EXPECT_TRUE(button(*dialog, "下移")->isEnabled());
    button(*dialog, "下移")->click();
    EXPECT_EQ(column(*dialog, 0), (QStringList{"B", "A", "C"}));
    // The selection travels with the moved state. Without this, the second click would move B, now
    // in row 0 or wherever the selection stayed, instead of taking A on to the end.
    EXPECT_EQ(table(*dialog)->currentRow(), 1);
    button(*dialog, "下移")->click();
    EXPECT_EQ(column(*dialog, 0), (QStringList{"B", "C", "A"}));
    EXPECT_FALSE(button(*dialog, "下移")->isEnabled());
    EXPECT_TRUE(button(*dialog, "上移")->isEnabled());
    // The default is held by name, so it still means B although B now stands in row 0.
    EXPECT_EQ(dialog->getStateConfig().defaultState, "B");
    EXPECT_EQ(box(*dialog, "defaultState")->currentText(), "B");
    button(*dialog, "上移")->click();
    EXPECT_EQ(column(*dialog, 0), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(dialog->getStateConfig().getState("A").mutexWith, QStringList{"C"});
}

TEST_F(StateConfigDialogTest, PresetsReplaceTheStates)
{
    auto sensor = make(StateConfigDialog::Sensor);
    // The box is ticked and the type set before the preset is chosen: a disabled button ignores
    // clicks, and setCurrentText can select just those entries that the current type puts into the
    // list.
    sensor->findChild<QCheckBox*>()->setChecked(true);
    box(*sensor, "configType")->setCurrentIndex(1);
    box(*sensor, "preset")->setCurrentText("温度状态（正常/预警/超限）");
    button(*sensor, "加载预设")->click();
    EXPECT_EQ(column(*sensor, 0), (QStringList{"低温", "正常", "高温"}));
    // The middle state uses IN_RANGE and shows its bounds, while the outer two show their
    // comparison values.
    EXPECT_EQ(column(*sensor, 2), (QStringList{"15", "[15, 30]", "30"}));
    EXPECT_EQ(column(*sensor, 1), (QStringList{"小于", "在范围内", "大于"}));
    EXPECT_EQ(box(*sensor, "defaultState")->currentText(), "正常");
    EXPECT_EQ(boxes->askedOf("information"),
              QStringList{"information|加载成功|已加载预设配置: 温度状态（正常/预警/超限）"});

    auto actuator = make(StateConfigDialog::Actuator);
    box(*actuator, "configType")->setCurrentIndex(1);
    box(*actuator, "preset")->setCurrentText("电机速度（停止/低速/中速/高速）");
    button(*actuator, "加载预设")->click();   // the group is disabled until the box is checked
    EXPECT_EQ(actuator->getStateConfig().getStateCount(), 0);
    actuator->findChild<QCheckBox*>()->setChecked(true);
    button(*actuator, "加载预设")->click();
    // The preset brings its own type. It was picked from the analogue list, so the combo box goes
    // on showing the analogue entry while the configuration itself becomes DISCRETE.
    EXPECT_EQ(actuator->getStateConfig().type, DISCRETE);
    EXPECT_EQ(box(*actuator, "configType")->currentText(), "模拟输出（AO/PWM）");
    // The state dialog opened next follows the configuration's type, not the combo box, and so
    // offers the text field. Adding one state to the three of the preset gives four.
    answerState([](StateDefinitionDialog& d) {
        EXPECT_FALSE(d.findChild<QLineEdit*>("textValue")->isHidden());
        d.findChild<QLineEdit*>("name")->setText("待机");
    });
    button(*actuator, "添加状态")->click();
    EXPECT_EQ(actuator->getStateConfig().getStateCount(), 4);

    box(*actuator, "preset")->setCurrentText("PWM输出（0%/25%/50%/75%/100%）");
    button(*actuator, "加载预设")->click();
    // Loading replaces the four present states instead of appending, so exactly the five levels
    // remain. This preset has no default, and the earlier one must not survive.
    EXPECT_EQ(column(*actuator, 0), (QStringList{"0%", "25%", "50%", "75%", "100%"}));
    EXPECT_EQ(column(*actuator, 1), (QStringList{"0", "25", "50", "75", "100"}));
    EXPECT_EQ(box(*actuator, "defaultState")->currentText(), "(无)");

    box(*actuator, "preset")->setCurrentIndex(0);
    // With (无) selected the load button does nothing, not even showing a message. The log length
    // is compared because it covers questions of all kinds.
    const int asked = boxes->asked.size();
    button(*actuator, "加载预设")->click();
    EXPECT_EQ(boxes->asked.size(), asked);
}

TEST(StateConfigPreview, SummarisesTheFirstFiveStates)
{
    StateConfigPreview preview;
    // The spy has to be connected before the click further down, since it records just the signals
    // emitted after its creation.
    QSignalSpy edits(&preview, &StateConfigPreview::editRequested);
    QTableWidget* table = preview.findChild<QTableWidget*>();
    QLabel* label = preview.findChild<QLabel*>();

    // Three temperature states plus the four added below make seven. The third state gets bounds 0
    // to 50 but keeps the value 30, so the preview cell tells which of the two it uses for
    // OUT_OF_RANGE.
    StateConfig config = StateConfig::createTemperatureStates();
    config.states[2].condition = OUT_OF_RANGE;
    config.states[2].rangeMin = 0.0;
    config.states[2].rangeMax = 50.0;
    config.states[1].color = QStringLiteral("not a colour");
    for (const char* name : {"d", "e", "f", "g"})
        config.addState(named(name, 1.5));
    preview.setStateConfig(config);
    EXPECT_EQ(label->text(), "已配置 7 个状态");
    // isHidden is used because the preview itself is not on screen, where isVisible would be false
    // for its children in any case.
    EXPECT_FALSE(table->isHidden());
    // Five states and one row of dots give six rows, while the label counts all seven. The
    // assertion guards the item() calls below, which would return null for missing rows.
    ASSERT_EQ(table->rowCount(), 6);
    EXPECT_EQ(table->item(1, 2)->text(), "15 - 30");
    EXPECT_EQ(table->item(2, 2)->text(), "30");
    EXPECT_EQ(table->item(2, 1)->text(), "在范围外");
    EXPECT_EQ(table->item(0, 3)->text(), "10");
    EXPECT_EQ(table->item(0, 5)->text(), "是");
    EXPECT_EQ(table->item(0, 4)->background().color(), QColor("#0000FF"));
    // A colour text that cannot be parsed leaves the cell without a background brush.
    EXPECT_EQ(table->item(1, 4)->background().style(), Qt::NoBrush);
    EXPECT_EQ(table->item(5, 0)->text(), "...");

    button(preview, "配置状态")->click();
    // The button just emits a signal; opening the configuration dialog is left to whoever is
    // connected.
    EXPECT_EQ(edits.count(), 1);

    preview.clear();
    EXPECT_EQ(label->text(), "未配置状态");
    EXPECT_TRUE(table->isHidden());
    // A configuration without states reads the same as a cleared preview.
    preview.setStateConfig(StateConfig(ANALOG_COMPARE));
    EXPECT_EQ(label->text(), "未配置状态");
}

// What the user arranged reaches the device record and the saved project.
class StateConfigResultTest : public StateConfigDialogTest {
protected:
    // ResourceManager is one instance for the whole process. Clearing it before and after each
    // test keeps a registered pump from reaching other tests or clashing with the next
    // registration.
    void SetUp() override { ResourceManager::getInstance()->clear(); }
    void TearDown() override { ResourceManager::getInstance()->clear(); }

    // Builds a new actuator with the same type, id and name each time, so for one signal type two
    // records can differ just through the state configuration.
    static QByteArray recordOf(const StateConfig& config, const char* signalType)
    {
        auto actuator = BaseActuator::createActuator(BaseActuator::MOTOR, "pump", "泵");
        actuator->setParameter("plcSignalType", signalType);
        actuator->setStateConfig(config);
        return actuator->generateDataEncoding(1);
    }
};

TEST_F(StateConfigResultTest, MovedAndEditedStatesEncodeInTheirOrder)
{
    const StateConfig config = levels();
    auto dialog = make(StateConfigDialog::Actuator, &config);
    select(*dialog, 2);
    button(*dialog, "上移")->click();                           // A, C, B
    answerState([](StateDefinitionDialog& d) { d.findChild<QLineEdit*>("name")->setText("A1"); });
    select(*dialog, 0);
    button(*dialog, "编辑状态")->click();                       // A1, C, B
    const StateConfig result = dialog->getStateConfig();

    // Expected states are built by hand in the new order. They set no default although the result
    // has B, so equal records also show that the default state does not enter the encoding.
    StateConfig expected(ANALOG_COMPARE);
    expected.addState(named("A1", 10.0));
    expected.addState(named("C", 30.0));
    expected.addState(named("B", 20.0));
    const QByteArray record = recordOf(result, "AO");
    // Two empty records would compare equal and prove nothing. The later inequality with the
    // untouched levels shows that the record does react to the rearranged states.
    ASSERT_FALSE(record.isEmpty());
    EXPECT_EQ(record, recordOf(expected, "AO"));
    EXPECT_NE(record, recordOf(config, "AO"));

    auto actuator = BaseActuator::createActuator(BaseActuator::MOTOR, "pump", "泵");
    actuator->setParameter("plcSignalType", "AO");
    actuator->setStateConfig(result);
    ASSERT_TRUE(ResourceManager::getInstance()->registerActuator(actuator));
    const QByteArray saved = ResourceManager::getInstance()->serialize().toJson();
    // Emptying the manager between saving and loading makes sure that the actuator found
    // afterwards comes from the JSON.
    ResourceManager::getInstance()->clear();
    ResourceManager::getInstance()->deserialize(QJsonDocument::fromJson(saved));
    const auto loaded = ResourceManager::getInstance()->getActuator("pump");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getStateConfig().getStateNames(), (QStringList{"A1", "C", "B"}));
    EXPECT_EQ(loaded->getStateConfig().defaultState, "B");
    // After reloading, both the order of the states and the encoded bytes must be the same as
    // before saving.
    EXPECT_EQ(loaded->generateDataEncoding(1), record);
}

TEST_F(StateConfigResultTest, EditedSwitchStatesKeepTheirBooleans)
{
    const StateConfig config = StateConfig::createBinarySwitch();
    auto dialog = make(StateConfigDialog::Actuator, &config);
    // Two dialogs are nested here: the state dialog takes its answer from the dialog queue, and
    // the button clicked inside it takes the colour from a queue of its own.
    boxes->colorAnswers.push_back(QColor(Qt::blue));
    answerState([](StateDefinitionDialog& d) { button(d, "选择颜色")->click(); });
    select(*dialog, 1);
    button(*dialog, "编辑状态")->click();
    const StateConfig result = dialog->getStateConfig();
    EXPECT_EQ(result.getState("开").value, QVariant(true));
    // The colour is stored in the lower-case form that QColor::name produces. It does not enter
    // the record, so the DO encodings before and after the edit are equal.
    EXPECT_EQ(result.getState("开").color, "#0000ff");
    EXPECT_EQ(result.defaultState, "关");
    EXPECT_EQ(recordOf(result, "DO"), recordOf(config, "DO"));
}

TEST_F(StateConfigResultTest, DeviceDialogOpensTheStateConfiguration)
{
    DeviceEditDialog device(DeviceEditDialog::Actuator);
    device.setUserDialogs(boxes);
    EXPECT_FALSE(device.hasStateConfig());

    // This first answer plays the whole user session: the dialog opens unticked because the device
    // has no states yet, the box is ticked to enable the controls, and preset index 1, the first
    // after (无), loads the two switch states.
    boxes->dialogAnswers.push_back([](QDialog& shown) {
        auto& states = static_cast<StateConfigDialog&>(shown);
        EXPECT_FALSE(states.isStateConfigEnabled());
        states.findChild<QCheckBox*>()->setChecked(true);
        states.findChild<QComboBox*>("preset")->setCurrentIndex(1);
        button(states, "加载预设")->click();
        return int(QDialog::Accepted);
    });
    button(device, "配置状态")->click();
    EXPECT_TRUE(device.hasStateConfig());
    EXPECT_EQ(device.getStateConfig().getStateNames(), (QStringList{"关", "开"}));
    // The pointer is kept for the rest of the test, so the later label checks also rely on the
    // device dialog updating this preview in place.
    StateConfigPreview* preview = device.findChild<StateConfigPreview*>();
    EXPECT_EQ(preview->findChild<QLabel*>()->text(), "已配置 2 个状态");
    EXPECT_TRUE(boxes->askedOf("dialog").last().endsWith("状态配置"));

    // cancelled: nothing changes; unchecked: the device drops its states
    button(device, "配置状态")->click();
    // No answer was queued for this click, so the dialog closes without being accepted.
    EXPECT_TRUE(device.hasStateConfig());
    boxes->dialogAnswers.push_back([](QDialog& shown) {
        auto& states = static_cast<StateConfigDialog&>(shown);
        // Reopening hands the accepted states back to the dialog. The untick alone is enough to
        // drop them, without removing a single state by hand.
        EXPECT_EQ(states.getStateConfig().getStateCount(), 2);
        states.findChild<QCheckBox*>()->setChecked(false);
        return int(QDialog::Accepted);
    });
    button(device, "配置状态")->click();
    EXPECT_FALSE(device.hasStateConfig());
    EXPECT_EQ(preview->findChild<QLabel*>()->text(), "未配置状态");

    // a device handed in with its states shows them at once
    DeviceEditDialog edit(DeviceEditDialog::Sensor);
    edit.setStateConfig(StateConfig::createTemperatureStates(), true);
    EXPECT_EQ(edit.findChild<StateConfigPreview*>()->findChild<QLabel*>()->text(), "已配置 3 个状态");
}
