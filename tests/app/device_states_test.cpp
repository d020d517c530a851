// The states a user arranges in the device dialog, through the saved
// project into the program image.
#include "app/image_text.h"
#include "resource_dialogs/device_edit_dialog.h"
#include "resource_dialogs/state_configuration_dialog.h"
#include "resources/base_actuator.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Drives the device and state dialogs with scripted answers, then follows one relay through a save
// and a reload into the bytes of a program image. Each answer handles one dialog, so the answers
// are queued in the order in which the dialogs open. The dialogs, the project loader and the
// checks share one process-wide registry. Buttons are found by their exact visible text, and a
// null result means that no caption matched.
QPushButton* buttonIn(QWidget& root, const QString& text)
{
    for (QPushButton* push : root.findChildren<QPushButton*>())
        if (push->text() == text)
            return push;
    return nullptr;
}

class DeviceStatesTest : public WindowTest {
protected:
    static ResourceManager& registry() { return *ResourceManager::getInstance(); }
};

} // namespace

TEST_F(DeviceStatesTest, ArrangedRelayStatesReachTheSavedProjectAndTheImage)
{
    // The device dialog opens the state configuration, whose answer follows.
    dialogs->dialogAnswers.push_back([](QDialog& dialog) {
        auto& device = dynamic_cast<DeviceEditDialog&>(dialog);
        device.setDeviceInfo("relay_1", S("继电器"), "DO", QString(), QJsonObject(), true);
        // This click opens the state configuration while the handler is still running, so the
        // second answer must be queued before 添加执行器 is pressed.
        buttonIn(device, S("配置状态"))->click();
        return int(QDialog::Accepted);
    });
    dialogs->dialogAnswers.push_back([](QDialog& dialog) {
        auto& states = dynamic_cast<StateConfigDialog&>(dialog);
        states.findChild<QCheckBox*>()->setChecked(true);
        states.findChild<QComboBox*>("preset")->setCurrentText(S("继电器（断开/吸合）"));
        buttonIn(states, S("加载预设"))->click();
        // The preset lists 断开 first, so row 1 is 开 and one move up puts it on top.
        states.findChild<QTableWidget*>("states")->selectRow(1);
        buttonIn(states, S("上移"))->click();   // 开 before 关; 关 stays the default
        return int(QDialog::Accepted);
    });
    buttonIn(*window, S("添加执行器"))->click();
    // An empty queue shows that both dialogs really opened.
    ASSERT_TRUE(dialogs->dialogAnswers.empty());
    ASSERT_TRUE(registry().getActuator("relay_1"));

    QTemporaryDir dir;
    const QString path = dir.filePath("project.json");
    ASSERT_TRUE(window->writeProjectFile(path));
    // Without this, the relay left by the dialog could satisfy the lookups below even if loading
    // restored nothing.
    registry().clear();
    ASSERT_TRUE(window->loadProjectForDump(path));

    const auto relay = registry().getActuator("relay_1");
    ASSERT_TRUE(relay);
    ASSERT_TRUE(relay->hasStateConfig());
    const StateConfig loaded = relay->getStateConfig();
    EXPECT_EQ(loaded.getStateNames(), (QStringList{S("开"), S("关")}));
    EXPECT_EQ(loaded.defaultState, S("关"));
    EXPECT_EQ(loaded.getState(S("开")).value, QVariant(true));

    // DO record: index, code 1, length, state count, then per state the
    // condition, the value as four bytes and the action type and target.
    const QByteArray record = relay->generateDataEncoding(1);
    // Four leading bytes and two states of eight bytes make 20, so the states begin at 4 and 12.
    ASSERT_EQ(record.size(), 4 + 2 * 8);
    EXPECT_EQ(record.at(3), 2);
    EXPECT_EQ(record.mid(4, 5), QByteArray::fromHex("0000000001"));
    EXPECT_EQ(record.mid(12, 5), QByteArray::fromHex("0000000000"));

    const std::optional<QByteArray> interfaces = window->tryAssembleCommInterfaceEncodings(nullptr);
    ASSERT_TRUE(interfaces.has_value());
    const ProgramImageResult image = buildProgramImage(window->getScene(), *interfaces);
    ASSERT_TRUE(image.ok) << image.errors.join('\n').toStdString();
    bool carried = false;
    // The record contains its own index, so each possible index is tried instead of assuming the
    // relay's place among the actuators.
    for (int index = 1; index <= int(registry().getAllActuators().size()); ++index)
        carried = carried || image.bytes.contains(relay->generateDataEncoding(index));
    EXPECT_TRUE(carried);
}
