/*
 * Checks the dialog that edits a single state, mostly as a round trip: a StateDefinition is
 * loaded, the widgets are inspected or changed, and the result is read back. The device type
 * decides which inputs exist, the condition switches between a value row and a range row, and the
 * configuration type together with the type of the loaded value picks the text, number or boolean
 * editor. Inputs are found by object name and buttons by their text, so both are part of what
 * these tests fix. The dialogs are not run modally; clicks are delivered directly to the buttons.
 */
#include "resource_dialogs/state_definition_dialog.h"
#include "support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

namespace {

// Looks up a child by type and object name. A null result means that no such input was created,
// which the actuator test relies on; the other callers expect the child to exist.
template <typename W>
W* part(QDialog& dialog, const char* name)
{
    return dialog.findChild<W*>(QString::fromLatin1(name));
}

// Matches the exact button text and returns null when nothing fits, which callers do not check.
QPushButton* button(QDialog& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Asks for the widget's own hidden flag. The dialogs are not on screen, so isVisible would be
// false for every child, whereas isHidden still tells which inputs the dialog has switched off.
bool shown(QDialog& dialog, const char* name)
{
    return !part<QWidget>(dialog, name)->isHidden();
}

void chooseCondition(QDialog& dialog, StateCondition condition)
{
    QComboBox* box = part<QComboBox>(dialog, "condition");
    // Selects by the enum value stored with each entry, so the test does not depend on the display
    // order. An unknown condition would give index -1 and clear the selection.
    box->setCurrentIndex(box->findData(static_cast<int>(condition)));
}

StateDefinition sensorState(StateCondition condition)
{
    // Fills the value and both bounds whatever the condition, so the tests can see which of them
    // the dialog keeps and which it drops.
    StateDefinition state;
    state.name = QStringLiteral("正常");
    state.condition = condition;
    state.value = 12.5;
    state.rangeMin = 15.0;
    state.rangeMax = 30.0;
    state.priority = 4;
    state.color = QStringLiteral("#00FF00");
    return state;
}

} // namespace

TEST(StateDefinitionDialog, NewSensorDialogShowsComparisonInputs)
{
    StateDefinitionDialog dialog(DISCRETE, StateDefinitionDialog::Sensor);
    EXPECT_EQ(dialog.windowTitle(), "传感器状态定义");
    EXPECT_EQ(part<QComboBox>(dialog, "condition")->currentText(), "等于 (=)");
    // One entry for each of the eight conditions.
    EXPECT_EQ(part<QComboBox>(dialog, "condition")->count(), 8);
    EXPECT_TRUE(shown(dialog, "valueRow"));
    EXPECT_FALSE(shown(dialog, "rangeRow"));
    EXPECT_TRUE(shown(dialog, "textValue"));
    EXPECT_FALSE(shown(dialog, "numberValue"));
    EXPECT_FALSE(shown(dialog, "booleanValue"));
    EXPECT_EQ(part<QSpinBox>(dialog, "priority")->value(), 0);
    EXPECT_EQ(dialog.currentColor(), "#FFFFFF");

    StateDefinitionDialog analog(ANALOG_COMPARE, StateDefinitionDialog::Sensor);
    EXPECT_TRUE(shown(analog, "numberValue"));
    EXPECT_FALSE(shown(analog, "textValue"));
}

TEST(StateDefinitionDialog, RangeConditionsSwapValueAndRangeRows)
{
    StateDefinitionDialog dialog(ANALOG_COMPARE, StateDefinitionDialog::Sensor);
    struct Case {
        StateCondition condition;
        // The cases alternate between range and single-value conditions, so both rows have to
        // switch at every step and a row that stays put is caught.
        bool range;
    } cases[] = {{IN_RANGE, true}, {GREATER, false}, {OUT_OF_RANGE, true}, {EQUAL, false}};
    for (const Case& c : cases) {
        chooseCondition(dialog, c.condition);
        EXPECT_EQ(shown(dialog, "rangeRow"), c.range) << c.condition;
        EXPECT_EQ(shown(dialog, "valueRow"), !c.range) << c.condition;
    }
}

TEST(StateDefinitionDialog, SensorResultFollowsTheCondition)
{
    struct Case {
        StateConfigType type;
        StateCondition condition;
        // Expected results after loading value 12.5 with bounds 15 and 30. Conditions that compare
        // with one value return invalid bounds, even though the loaded state had them.
        QVariant value, rangeMin, rangeMax;
    } cases[] = {
        {ANALOG_COMPARE, GREATER, 12.5, QVariant(), QVariant()},
        {ANALOG_COMPARE, OUT_OF_RANGE, 12.5, 15.0, 30.0},
        // the hidden number field still gives the value
        {ANALOG_COMPARE, IN_RANGE, 12.5, 15.0, 30.0},
        {CUSTOM, LESS, 12.5, QVariant(), QVariant()},
    };
    for (const Case& c : cases) {
        StateDefinitionDialog dialog(c.type, StateDefinitionDialog::Sensor);
        // Nothing is edited between loading and reading, so each difference from the loaded state
        // comes from the dialog's own rules for the condition.
        dialog.setStateDefinition(sensorState(c.condition));
        const StateDefinition result = dialog.getStateDefinition();
        EXPECT_EQ(result.condition, c.condition);
        EXPECT_EQ(result.value, c.value) << c.condition;
        EXPECT_EQ(result.rangeMin, c.rangeMin) << c.condition;
        EXPECT_EQ(result.rangeMax, c.rangeMax) << c.condition;
        EXPECT_EQ(result.priority, 4);
        EXPECT_EQ(result.color, "#00FF00");
        // The colour button doubles as the colour display, through its style sheet.
        EXPECT_EQ(button(dialog, "选择颜色")->styleSheet(), "background-color: #00FF00");
    }
}

TEST(StateDefinitionDialog, ActuatorHasOnlyAnOutputValue)
{
    StateDefinitionDialog dialog(ANALOG_COMPARE, StateDefinitionDialog::Actuator);
    EXPECT_EQ(dialog.windowTitle(), "执行器状态定义");
    // These inputs are not created for an actuator at all, rather than hidden, hence the null
    // pointers.
    EXPECT_EQ(part<QComboBox>(dialog, "condition"), nullptr);
    EXPECT_EQ(part<QSpinBox>(dialog, "priority"), nullptr);
    EXPECT_EQ(part<QDoubleSpinBox>(dialog, "rangeMin"), nullptr);
    EXPECT_TRUE(shown(dialog, "numberValue"));

    // Loads a sensor-like state with a range condition and priority 4. An actuator has no inputs
    // for these, so the result falls back to EQUAL, priority 0 and invalid bounds, and the output
    // value alone comes through.
    StateDefinition state = sensorState(IN_RANGE);
    state.value = 75.0;
    dialog.setStateDefinition(state);
    const StateDefinition result = dialog.getStateDefinition();
    EXPECT_EQ(result.condition, EQUAL);
    EXPECT_EQ(result.priority, 0);
    EXPECT_FALSE(result.rangeMin.isValid());
    EXPECT_FALSE(result.rangeMax.isValid());
    EXPECT_EQ(result.value, QVariant(75.0));
}

TEST(StateDefinitionDialog, TextsAreTrimmedButDiscreteValuesKeptAsTyped)
{
    auto dialog = std::make_unique<StateDefinitionDialog>(DISCRETE, StateDefinitionDialog::Actuator);
    part<QLineEdit>(*dialog, "name")->setText(QStringLiteral("  运行 "));
    part<QTextEdit>(*dialog, "description")->setPlainText(QStringLiteral("   "));
    // The leading space must survive, unlike those around the name: for a discrete state the value
    // is kept exactly as typed, while a description of blanks becomes empty.
    part<QLineEdit>(*dialog, "textValue")->setText(QStringLiteral(" ON"));
    button(*dialog, "确定")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const StateDefinition result = dialog->getStateDefinition();
    EXPECT_EQ(result.name, "运行");
    EXPECT_TRUE(result.description.isEmpty());
    // The type is checked as well as the text, because a QVariant holding something else could
    // convert to the same string.
    EXPECT_EQ(result.value.metaType().id(), QMetaType::QString);
    EXPECT_EQ(result.value.toString(), " ON");
}

TEST(StateDefinitionDialog, EmptyNameStillAccepts)
{
    StateDefinitionDialog dialog(DISCRETE, StateDefinitionDialog::Sensor);
    // This dialog does not check the name itself. The warning about an empty name comes from
    // StateConfigDialog, after this one has been accepted.
    button(dialog, "确定")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.getStateDefinition().name.isEmpty());
}

// A boolean value edits as a boolean: before, the text field's empty
// content replaced it and 开 encoded as 0.
TEST(StateDefinitionDialog, BooleanValuesStayBooleans)
{
    // The temporary configuration lives for the whole loop because states is accessed directly as
    // a member. Going through a function that returns a reference would not extend its life in the
    // same way before C++23.
    for (const StateDefinition& preset : StateConfig::createBinarySwitch().states) {
        StateDefinitionDialog dialog(DISCRETE, StateDefinitionDialog::Actuator);
        dialog.setStateDefinition(preset);
        EXPECT_TRUE(shown(dialog, "booleanValue"));
        EXPECT_FALSE(shown(dialog, "textValue"));
        EXPECT_EQ(part<QCheckBox>(dialog, "booleanValue")->isChecked(), preset.value.toBool());
        StateDefinition result = dialog.getStateDefinition();
        // Comparing the type catches a value that was turned into text or a number on its way
        // through the editor.
        EXPECT_EQ(result.value.metaType().id(), QMetaType::Bool) << preset.name.toStdString();
        EXPECT_EQ(result.value, preset.value);

        // Toggling must give the opposite boolean, so both switch states are covered in both
        // directions.
        part<QCheckBox>(dialog, "booleanValue")->toggle();
        result = dialog.getStateDefinition();
        EXPECT_EQ(result.value, QVariant(!preset.value.toBool()));
    }
    // a text value loaded afterwards goes back to the text field
    StateDefinitionDialog dialog(DISCRETE, StateDefinitionDialog::Sensor);
    // The same dialog is loaded twice on purpose: the second load has to undo the choice of editor
    // made for the first state.
    dialog.setStateDefinition(StateConfig::createProximitySwitch().states.at(1));
    StateDefinition text;
    text.name = QStringLiteral("故障");
    text.value = QStringLiteral("FAULT");
    dialog.setStateDefinition(text);
    EXPECT_TRUE(shown(dialog, "textValue"));
    EXPECT_EQ(dialog.getStateDefinition().value, QVariant(QStringLiteral("FAULT")));
}

TEST(StateDefinitionDialog, ExclusionsAmongTheAvailableNames)
{
    StateDefinitionDialog dialog(DISCRETE, StateDefinitionDialog::Sensor);
    // The names go in before the state, so that the list has items for loading to tick.
    dialog.setAvailableStateNames({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    QListWidget* list = part<QListWidget>(dialog, "exclusions");
    ASSERT_EQ(list->count(), 3);
    EXPECT_TRUE(list->item(0)->flags().testFlag(Qt::ItemIsUserCheckable));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);

    StateDefinition state;
    state.name = QStringLiteral("D");
    // The loaded exclusions hold a name that is not on offer and are not in list order. The result
    // drops gone and follows the list, which turns C, gone, A into A, C.
    state.mutexWith = {QStringLiteral("C"), QStringLiteral("gone"), QStringLiteral("A")};
    dialog.setStateDefinition(state);
    EXPECT_EQ(dialog.getStateDefinition().mutexWith, (QStringList{"A", "C"}));

    // The result is read from the check marks, so ticking B and clearing A leaves B and the still
    // ticked C.
    list->item(1)->setCheckState(Qt::Checked);
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dialog.getStateDefinition().mutexWith, (QStringList{"B", "C"}));
}

TEST(StateDefinitionDialog, ColourChooserThroughTheSeam)
{
    auto boxes = std::make_shared<ScriptedUserDialogs>();
    StateDefinitionDialog dialog(DISCRETE, StateDefinitionDialog::Sensor);
    dialog.setUserDialogs(boxes);
    // One answer for two clicks: the first picks red, the second finds the queue empty and acts
    // like a cancelled chooser, which must keep the colour chosen before.
    boxes->colorAnswers.push_back(QColor(Qt::red));
    button(dialog, "选择颜色")->click();
    EXPECT_EQ(dialog.currentColor(), "#ff0000");
    EXPECT_EQ(button(dialog, "选择颜色")->styleSheet(), "background-color: #ff0000");
    button(dialog, "选择颜色")->click();   // cancelled: nothing answers
    EXPECT_EQ(dialog.getStateDefinition().color, "#ff0000");
    // The log records both openings, including the cancelled one.
    EXPECT_EQ(boxes->askedOf("color"), (QStringList{"color|选择状态颜色", "color|选择状态颜色"}));
}
