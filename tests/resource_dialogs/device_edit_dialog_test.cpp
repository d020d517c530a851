/*
 * Drives DeviceEditDialog through its widgets and reads the outcome back through its getters,
 * without putting the dialog on screen. A test builds a dialog with make, then either picks a
 * signal type as a user would or loads a stored device with setDeviceInfo. Message boxes and child
 * dialogs go to a ScriptedUserDialogs object, which logs what was asked and answers from a queue,
 * so an answer has to be queued before the call that opens the dialog. Used axes and variables
 * come from two process-wide singletons, which the fixture empties around each test.
 */
#include "resource_dialogs/device_edit_dialog.h"
#include "resource_dialogs/device_record_window.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"
#include "support/scripted_user_dialogs.h"
#include "variables/typed_variable_manager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {

// gtest builds a new fixture object for each test, so boxes starts empty, while the two managers
// outlive it and would carry devices and variables from one test into the next.
class DeviceEditDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResourceManager::getInstance()->clear();
        TypedVariableManager::getInstance()->initialize(0x10000);
        TypedVariableManager::getInstance()->clearAll();
    }
    void TearDown() override
    {
        ResourceManager::getInstance()->clear();
        TypedVariableManager::getInstance()->clearAll();
    }

    // The scripted dialogs are attached before the caller can choose a type or load a device,
    // because choosing a type may already raise a warning, as STEPPER does when no axis is free.
    // The caller owns the dialog, which shares boxes with the other dialogs of the same test.
    std::unique_ptr<DeviceEditDialog> make(DeviceEditDialog::DeviceType type)
    {
        auto dialog = std::make_unique<DeviceEditDialog>(type);
        dialog->setUserDialogs(boxes);
        return dialog;
    }
    // Recognises the signal type box by its item data, since a form can hold other combo boxes
    // too. findData compares the data exactly and gives -1 when nothing matches, so an item with
    // the data DO0.0 would not pass for DO.
    static QComboBox* typeBox(DeviceEditDialog& dialog)
    {
        for (QComboBox* box : dialog.findChildren<QComboBox*>())
            if (box->findData(QStringLiteral("DO")) >= 0 || box->findData(QStringLiteral("DI")) >= 0)
                return box;
        return nullptr;
    }
    // The code must be one that the dialog's kind offers: for another code findData gives -1, and
    // setCurrentIndex(-1) clears the choice. Qt signals an index change only when the index really
    // changes, so choosing the current type again triggers nothing.
    static void chooseType(DeviceEditDialog& dialog, const char* code)
    {
        QComboBox* box = typeBox(dialog);
        box->setCurrentIndex(box->findData(QString::fromLatin1(code)));
    }
    // The name field is found by its position, the second QLineEdit among the dialog's
    // descendants. The search also sees the editors inside spin boxes, so a widget created ahead
    // of the name field can shift the index.
    static QLineEdit* nameField(DeviceEditDialog& dialog)
    {
        return dialog.findChildren<QLineEdit*>().at(1);
    }
    // Gives null when the key has no widget or the widget is not a W. The tests use the result
    // without a check, so the signal type that owns the key must be chosen or loaded first.
    template <typename W>
    static W* field(DeviceEditDialog& dialog, const char* key)
    {
        return qobject_cast<W*>(dialog.configWidget(QString::fromLatin1(key)));
    }
    // Both ends are included. The axis is kept under axisNumber in the actuator's config, so
    // registerAxes(1, 2) makes 3 the next axis that the dialog proposes.
    static void registerAxes(int first, int last)
    {
        for (int axis = first; axis <= last; ++axis) {
            auto actuator = BaseActuator::createActuator(BaseActuator::MOTOR, QStringLiteral("m%1").arg(axis), "m");
            actuator->setConfig({{"axisNumber", axis}});
            ResourceManager::getInstance()->registerActuator(actuator);
        }
    }

    std::shared_ptr<ScriptedUserDialogs> boxes = std::make_shared<ScriptedUserDialogs>();
};

// MOTOR is not one of the signal type codes, so the form shown is the one for DO, and the passed
// name gives way to the first output point.
TEST_F(DeviceEditDialogTest, NewActuatorShowsTheDigitalOutputFormAndItsPointName)
{
    auto dialog = make(DeviceEditDialog::Actuator);
    EXPECT_EQ(dialog->windowTitle(), "编辑执行器");
    dialog->setDeviceInfo("a1", "执行器1", "MOTOR", "新的执行器", {}, true);
    EXPECT_EQ(dialog->getDeviceType(), "DO");
    EXPECT_EQ(dialog->getDeviceName(), "DO0.0");
    EXPECT_TRUE(nameField(*dialog)->isReadOnly());
    // The whole object is compared, so a field added to the DO form has to be added here too.
    EXPECT_EQ(dialog->getDeviceConfig(), QJsonObject({{"outputIndex", "DO0.0"}, {"alias", ""}}));

    field<QComboBox>(*dialog, "outputIndex")->setCurrentText("DO2.7");
    EXPECT_EQ(dialog->getDeviceName(), "DO2.7");
    EXPECT_EQ(dialog->getDeviceConfig().value("outputIndex").toString(), "DO2.7");
    EXPECT_FALSE(dialog->hasStateConfig());
    EXPECT_EQ(dialog->getStateConfig().getStateCount(), 0);
}

struct LoadCase {
    DeviceEditDialog::DeviceType kind;
    const char* signalType;
    const char* passedName;
    QJsonObject config;
    const char* name;
    bool readOnly;
};

// SERVO, PULSE and COMM keep the passed name and leave it editable. With an empty name SERVO takes
// its default, and COMM builds one from commIndex, so 2 gives A2B2. The numbered types replace the
// passed name with one made from their number and lock the field.
TEST_F(DeviceEditDialogTest, LoadingKeepsFreeNamesAndNamesNumberedDevicesByTheirLoadedNumber)
{
    // With axes 1 and 2 taken, a fresh proposal would be 3. The stored stepper on axis 5 must
    // still come out as 轴5, which tells a loaded number from a proposed one.
    registerAxes(1, 2);
    const LoadCase cases[] = {
        {DeviceEditDialog::Actuator, "SERVO", "龙门插补", {}, "龙门插补", false},
        {DeviceEditDialog::Actuator, "SERVO", "", {}, "插补轴", false},
        {DeviceEditDialog::Sensor, "PULSE", "计数入口", {{"maxFrequency", 2500.5}}, "计数入口", false},
        {DeviceEditDialog::Sensor, "COMM", "扫码枪", {{"commIndex", 2}}, "扫码枪", false},
        {DeviceEditDialog::Sensor, "COMM", "", {{"commIndex", 2}}, "A2B2", false},
        {DeviceEditDialog::Sensor, "COMM", "A2B2", {{"commIndex", 2}}, "A2B2", false},
        // Numbered devices: the stored number wins over a free one below it.
        {DeviceEditDialog::Actuator, "STEPPER", "旧名", {{"axisNumber", 5}}, "轴5", true},
        {DeviceEditDialog::Sensor, "AI", "x", {{"aiIndex", 12}}, "模拟量输入12", true},
        {DeviceEditDialog::Sensor, "ENCODER", "x", {{"encoderNumber", 4}}, "编码器4", true},
        {DeviceEditDialog::Sensor, "DI", "x", {{"inputIndex", "DI1.3"}}, "DI1.3", true},
        // A sensor type in an actuator dialog selects nothing of its own.
        {DeviceEditDialog::Actuator, "DI", "x", {{"inputIndex", "DI1.3"}}, "DO0.0", true},
    };
    for (const LoadCase& c : cases) {
        auto dialog = make(c.kind);
        dialog->setDeviceInfo("d1", QString::fromUtf8(c.passedName), c.signalType, "", c.config, true);
        EXPECT_EQ(dialog->getDeviceName(), QString::fromUtf8(c.name)) << c.signalType << " " << c.passedName;
        EXPECT_EQ(nameField(*dialog)->isReadOnly(), c.readOnly) << c.signalType;
        for (auto it = c.config.begin(); it != c.config.end(); ++it) {
            // A loaded key is compared only where the current form has a widget for it, because
            // the returned config is made from the form's own fields.
            if (dialog->configWidget(it.key())) {
                EXPECT_EQ(dialog->getDeviceConfig().value(it.key()), it.value()) << it.key().toStdString();
            }
        }
    }
}

// The axis typed for STEPPER goes along to ETHERCAT. SERVO shows 0, so there is no axis to carry
// when STEPPER is chosen again, and the proposal starts afresh at 3 instead of returning to 5.
TEST_F(DeviceEditDialogTest, AxisCarriesBetweenAxisFormsAndTheProposalSkipsUsedAxes)
{
    registerAxes(1, 2);
    auto dialog = make(DeviceEditDialog::Actuator);
    chooseType(*dialog, "STEPPER");
    EXPECT_EQ(field<QSpinBox>(*dialog, "axisNumber")->value(), 3);
    EXPECT_EQ(dialog->getDeviceName(), "轴3");
    field<QSpinBox>(*dialog, "axisNumber")->setValue(5);
    chooseType(*dialog, "ETHERCAT");
    EXPECT_EQ(field<QSpinBox>(*dialog, "axisNumber")->value(), 5);
    EXPECT_EQ(dialog->getDeviceName(), "轴5");
    chooseType(*dialog, "SERVO");
    EXPECT_EQ(field<QSpinBox>(*dialog, "axisNumber")->value(), 0);
    EXPECT_EQ(dialog->getDeviceName(), "插补轴");
    chooseType(*dialog, "STEPPER");
    EXPECT_EQ(field<QSpinBox>(*dialog, "axisNumber")->value(), 3);
    EXPECT_TRUE(boxes->askedOf("warning").isEmpty());
}

TEST_F(DeviceEditDialogTest, NoFreeAxisIsSaidInsteadOfProposingAxisOneAgain)
{
    // Axes run from 1 to 16, so none is left and choosing STEPPER has to warn.
    registerAxes(1, 16);
    auto dialog = make(DeviceEditDialog::Actuator);
    chooseType(*dialog, "STEPPER");
    ASSERT_EQ(boxes->askedOf("warning").size(), 1);
    EXPECT_TRUE(boxes->askedOf("warning").first().contains("没有空闲的轴号"));

    // Loading a stored stepper shows its own axis without a warning.
    auto edited = make(DeviceEditDialog::Actuator);
    edited->setDeviceInfo("m9", "轴9", "STEPPER", "", {{"axisNumber", 9}}, true);
    EXPECT_EQ(field<QSpinBox>(*edited, "axisNumber")->value(), 9);
    // Both dialogs log into the same boxes, so a count still at 1 means that the second one added
    // no warning.
    EXPECT_EQ(boxes->askedOf("warning").size(), 1);
}

TEST_F(DeviceEditDialogTest, CheckBoxesShowTheirRegisterRowsWhoseValuesAreAlwaysReturned)
{
    auto dialog = make(DeviceEditDialog::Actuator);
    chooseType(*dialog, "STEPPER");
    QLabel* recordLabel = dialog->configLabel("merryReg");
    ASSERT_NE(recordLabel, nullptr);
    // isHidden tells whether the row itself was hidden. isVisible would not do here, as it is
    // false for each child of a dialog that was not shown.
    EXPECT_TRUE(recordLabel->isHidden());
    field<QCheckBox>(*dialog, "useLmtRecordPos")->setChecked(true);
    EXPECT_FALSE(recordLabel->isHidden());
    field<QSpinBox>(*dialog, "merryReg")->setValue(12);
    field<QCheckBox>(*dialog, "useLmtRecordPos")->setChecked(false);
    EXPECT_TRUE(recordLabel->isHidden());
    // Hiding the row does not drop its value: the 12 entered while the row was open is still
    // returned.
    EXPECT_EQ(dialog->getDeviceConfig().value("merryReg").toInt(), 12);
    EXPECT_TRUE(dialog->configLabel("spacingReg")->isHidden());
    EXPECT_EQ(dialog->getDeviceConfig().size(), 15);
}

// Number 1 locks the mode at 从机 (slave) and number 2 frees it. The station address can be edited
// as long as the mode is not 主机 (master).
TEST_F(DeviceEditDialogTest, CommNumberRulesTheModeAndTheModeTheStation)
{
    auto dialog = make(DeviceEditDialog::Sensor);
    chooseType(*dialog, "COMM");
    auto* mode = field<QComboBox>(*dialog, "deviceMode");
    auto* station = field<QSpinBox>(*dialog, "slaveAddress");
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_TRUE(station->isEnabled());
    const QJsonObject defaults = dialog->getDeviceConfig();
    EXPECT_EQ(defaults.value("baudRate"), QJsonValue("19200 bps"));
    EXPECT_EQ(defaults.value("dataBits"), QJsonValue("8 bit"));
    EXPECT_EQ(defaults.value("stopBits"), QJsonValue("1 bit"));
    // The two numbers must come back as JSON numbers, whereas the three list fields above come
    // back as item text with its unit.
    EXPECT_TRUE(defaults.value("commIndex").isDouble());
    EXPECT_TRUE(defaults.value("slaveAddress").isDouble());

    field<QSpinBox>(*dialog, "commIndex")->setValue(2);
    EXPECT_EQ(dialog->getDeviceName(), "A2B2");
    EXPECT_TRUE(mode->isEnabled());
    mode->setCurrentText("主机");
    EXPECT_FALSE(station->isEnabled());
    // Going back to 1 while 主机 is selected has to reset the mode as well as lock it. Otherwise the
    // station field would stay disabled, with no way for the user to enable it.
    field<QSpinBox>(*dialog, "commIndex")->setValue(1);
    EXPECT_EQ(mode->currentText(), "从机");
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_TRUE(station->isEnabled());
}

TEST_F(DeviceEditDialogTest, AnalogueChannelNamesTheDeviceAndTheRawInput)
{
    auto dialog = make(DeviceEditDialog::Sensor);
    chooseType(*dialog, "AI");
    field<QSpinBox>(*dialog, "aiIndex")->setValue(12);
    EXPECT_EQ(dialog->getDeviceName(), "模拟量输入12");
    EXPECT_EQ(dialog->getDeviceConfig().value("rawDigitalInput").toString(), "Ai12");
    // A stored raw input is replaced by the one of the loaded channel.
    dialog->setDeviceInfo("s", "s", "AI", "", {{"aiIndex", 3}, {"rawDigitalInput", "G5"}, {"unknownKey", 1}}, true);
    EXPECT_EQ(dialog->getDeviceConfig().value("rawDigitalInput").toString(), "Ai3");
    // Keys that the form does not know are dropped on the way through the dialog.
    EXPECT_FALSE(dialog->getDeviceConfig().contains("unknownKey"));
}

TEST_F(DeviceEditDialogTest, PickerFillsTheVariableFieldAndAnEmptyChoiceKeepsIt)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    // W7 goes in first and G3 before G1, so the expected list shows sorting by type and then by
    // number, not insertion order. G9 is not global and must not be offered. A label shows the
    // alias where there is one, as for G3, and the name otherwise.
    store->addVariable("W", "W7", "", true, "", 7);
    store->addVariable("G", "G3", "料位", true, "", 3);
    store->addVariable("G", "G1", "", true, "", 1);
    store->addVariable("G", "G9", "", false, "node", 9);
    auto dialog = make(DeviceEditDialog::Sensor);
    chooseType(*dialog, "AI");
    QWidget* actual = dialog->configWidget("actualValue");
    QPushButton* pick = actual->findChild<QPushButton*>();
    ASSERT_NE(pick, nullptr);

    QStringList offered;
    // The answer runs inside pick->click() in place of a user, so the picker and its list exist
    // only during the call. That is why the item texts are copied into offered.
    boxes->dialogAnswers.push_back([&](QDialog& picker) {
        QListWidget* list = picker.findChild<QListWidget*>();
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // Row 1 is the second entry, labelled with the alias 料位. The field must receive the
        // variable's name G3, not that label.
        list->setCurrentRow(1);
        return int(QDialog::Accepted);
    });
    pick->click();
    EXPECT_EQ(offered, QStringList({"[G]1 - G1 (全局)", "[G]3 - 料位 (全局)", "[W]7 - W7 (全局)"}));
    EXPECT_EQ(dialog->getDeviceConfig().value("actualValue").toString(), "G3");

    boxes->dialogAnswers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    pick->click();
    EXPECT_EQ(dialog->getDeviceConfig().value("actualValue").toString(), "G3");

    store->clearAll();
    // With an empty store the picker holds one placeholder line. It has no item flags and so
    // cannot be selected, and accepting the picker must leave the field as it was.
    boxes->dialogAnswers.push_back([&](QDialog& picker) {
        QListWidget* list = picker.findChild<QListWidget*>();
        EXPECT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), "（没有可用的变量）");
        EXPECT_EQ(list->item(0)->flags(), Qt::NoItemFlags);
        return int(QDialog::Accepted);
    });
    pick->click();
    EXPECT_EQ(dialog->getDeviceConfig().value("actualValue").toString(), "G3");
}

TEST_F(DeviceEditDialogTest, AcceptRefusesMissingOrBlankIdsAndNames)
{
    struct Case {
        const char* id;
        const char* type;
        const char* name;
        const char* message;
    };
    // An id of blanks alone counts as empty, not as containing spaces, and a tab inside an id
    // counts as a space. SERVO is used because it leaves the name free to edit. A null message
    // marks the case that must be accepted.
    const Case cases[] = {
        {"   ", "SERVO", "n", "设备ID不能为空！"},
        {"a b", "SERVO", "n", "设备ID不能包含空格！"},
        {"a\tb", "SERVO", "n", "设备ID不能包含空格！"},
        {"ab", "SERVO", "   ", "设备名称不能为空！"},
        {"ab", "SERVO", "n", nullptr},
    };
    for (const Case& c : cases) {
        // The log is shared by the cases and compared as a whole below, so it has to start empty
        // each time.
        boxes->asked.clear();
        auto dialog = make(DeviceEditDialog::Actuator);
        dialog->setDeviceInfo(c.id, "n", c.type, "", {}, true);
        // The name is set after loading, since setDeviceInfo fills the same field.
        nameField(*dialog)->setText(c.name);
        dialog->accept();
        if (c.message) {
            EXPECT_EQ(boxes->asked, QStringList({QStringLiteral("warning|输入错误|") + c.message})) << c.id;
            EXPECT_NE(dialog->result(), QDialog::Accepted);
        } else {
            EXPECT_TRUE(boxes->asked.isEmpty());
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
        }
    }
}

TEST_F(DeviceEditDialogTest, StateConfigurationIsCarriedUnchanged)
{
    auto dialog = make(DeviceEditDialog::Sensor);
    StateConfig states;
    StateDefinition on;
    on.name = "开";
    on.value = 1;
    states.states << on;
    // The states are set before the type is chosen, so they also have to survive the change of
    // form.
    dialog->setStateConfig(states, true);
    chooseType(*dialog, "AI");
    EXPECT_TRUE(dialog->hasStateConfig());
    EXPECT_EQ(dialog->getStateConfig().getStateNames(), QStringList({"开"}));
}

// The record view shows the bytes that a device stored from the dialog's
// values carries into the image.
TEST_F(DeviceEditDialogTest, RecordViewShowsTheStoredDevicesBytesAndCopiesThem)
{
    struct Case {
        DeviceEditDialog::DeviceType kind;
        const char* type;
        QJsonObject config;
    };
    const Case cases[] = {
        {DeviceEditDialog::Actuator, "STEPPER", {{"axisNumber", 4}, {"speed", 1234}, {"useLmtSoftLimit", true}}},
        {DeviceEditDialog::Actuator, "ETHERCAT", {{"axisNumber", 2}, {"homingTimeout", 300}}},
        {DeviceEditDialog::Sensor, "AI", {{"aiIndex", 5}, {"needConvert", "是"}, {"digitalMax", 1000}}},
        {DeviceEditDialog::Sensor, "ENCODER", {{"encoderNumber", 7}}},
    };
    for (const Case& c : cases) {
        auto dialog = make(c.kind);
        dialog->setDeviceInfo("d", "d", c.type, "", c.config, true);
        // The expected bytes come from a real device fed with the dialog's type and config. The
        // number 1 passed to generateDataEncoding has to match the one that the view uses, as it
        // is part of the record.
        QByteArray stored;
        if (c.kind == DeviceEditDialog::Sensor) {
            auto sensor = BaseSensor::createSensor(BaseSensor::DISTANCE, "d", "d");
            sensor->setParameter("plcSignalType", dialog->getDeviceType());
            sensor->setConfig(dialog->getDeviceConfig());
            stored = sensor->generateDataEncoding(1);
        } else {
            auto actuator = BaseActuator::createActuator(BaseActuator::MOTOR, "d", "d");
            actuator->setParameter("plcSignalType", dialog->getDeviceType());
            actuator->setConfig(dialog->getDeviceConfig());
            stored = actuator->generateDataEncoding(1);
        }
        // Without this stop, an empty record would match an empty view and the comparison below
        // would prove nothing.
        ASSERT_FALSE(stored.isEmpty()) << c.type;

        QString shownHex, explanation, summary;
        boxes->dialogAnswers.push_back([&](QDialog& window) {
            // An ASSERT macro cannot be used in a lambda that returns a value, so a wrong window
            // type is reported and then left by hand.
            auto* view = dynamic_cast<DeviceRecordWindow*>(&window);
            EXPECT_NE(view, nullptr);
            if (!view)
                return int(QDialog::Rejected);
            shownHex = view->hexText();
            explanation = view->explanationText();
            summary = view->summaryText();
            view->copyHex();
            return int(QDialog::Accepted);
        });
        dialog->onViewDataEncoding();
        // fromHex skips the blanks between the byte pairs, so the shown text can be compared with
        // the raw bytes.
        EXPECT_EQ(QByteArray::fromHex(shownHex.toLatin1()), stored) << c.type;
        EXPECT_EQ(QApplication::clipboard()->text(), shownHex);
        EXPECT_TRUE(explanation.startsWith(QStringLiteral("字节 00: ")));
        EXPECT_TRUE(summary.contains(QStringLiteral("<b>编码长度：</b>%1 字节").arg(stored.size()))) << c.type;
        EXPECT_EQ(boxes->askedOf("information").last(), "information|提示|编码已复制到剪贴板");
    }
}

} // namespace
