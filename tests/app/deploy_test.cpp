// Deploy over a serial port to a pymodbus controller behind a socat pty
// pair, the refusals before the download dialog, and the simulator hand-off.
#include "encoding/comm_interface_list.h"
#include "app/communication_dialog.h"
#include "app/simulator_dialog.h"
#include "communication/peer_fixtures.h"
#include "download_fixture.h"
#include "graph/node_scene.h"
#include "variables/typed_variable_manager.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace commtest;

namespace {

// Each test starts with the sample project already loaded into the window, because the base
// fixture builds the window first and loadProject() then fills it.
class DeployTest : public DownloadWindowTest {
protected:
    void SetUp() override
    {
        DownloadWindowTest::SetUp();
        loadProject();
    }
    // The capture lives just for the length of this call and infoLines is overwritten, so a check
    // on infoLines sees the latest deployment and nothing logged earlier.
    void deploy()
    {
        testsupport::LogCapture log;
        window->deployProgram();
        infoLines = log.texts("info");
    }
    // Fixing is read from the flag on the "G" table. A missing table counts as not fixed.
    static bool addressesFixed()
    {
        TypedVariableTable* table = TypedVariableManager::getInstance()->getTable("G");
        return table && table->modbusAddressesFixed;
    }
    // Replaces the project's interfaces with a single serial master whose row count is kMaxRows +
    // 1, one past the limit, so that assembling the encodings fails. The rows are numbered from 1.
    void refuseInterfaces()
    {
        CommInterfaceList list;
        QVariantList rows;
        for (int i = 0; i < CommInterfaceEncoding::kMaxRows + 1; ++i)
            rows.append(QVariantMap{{"seq", QString::number(i + 1)}});
        list.append({"M", S("串口"), "", {{"name", "M"}, {"mode", "serial"}, {"devmode", S("主机")}, {"configRows", rows}}});
        window->setCommInterfaces(list);
    }
    QStringList infoLines;
};

TEST_F(DeployTest, AnythingButYesDoesNothing)
{
    // The record of asked boxes is cleared on each turn, so the equality below also proves that no
    // second box followed the question.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel}) {
        dialogs->asked.clear();
        dialogs->questionAnswers = {answer};
        deploy();
        EXPECT_EQ(dialogs->asked, QStringList{S("ask|确认|请确认是否编译过程序？")});
    }
    dialogs->asked.clear();
    deploy();   // the box closed
    EXPECT_EQ(dialogs->asked.size(), 1);
    EXPECT_FALSE(addressesFixed());
}

TEST_F(DeployTest, RefusedInterfaceRecordStopsBeforeTheDialog)
{
    refuseInterfaces();
    QString reason;
    // Fetching the reason directly gives the exact text that the warning must carry after its
    // fixed prefix.
    ASSERT_FALSE(window->tryAssembleCommInterfaceEncodings(&reason));
    dialogs->questionAnswers = {QMessageBox::Yes};
    deploy();   // a dialog opened here would block the test
    EXPECT_EQ(dialogs->askedOf("warning"), QStringList{S("warning|错误|生成全局编码失败：\n") + reason});
    EXPECT_FALSE(addressesFixed());
}

// The order matters: the controller must be listening on the peer side, the port list replaced and
// the dialog handler armed before deploy(), which does not return until the modal dialog is done.
TEST_F(DeployTest, SerialDownloadPutsTheImageOnTheControllerAndFixesTheAddresses)
{
    // Declared first and so destroyed last, which keeps the pty pair in place for as long as the
    // controller uses it.
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QTemporaryDir dir;
    auto controller = startController(pty.peerSide(), dir.filePath("dump.json"));
    ASSERT_TRUE(controller->ok()) << controller->errors().toStdString();
    // A port that is not the pty comes first in the list, so the download can succeed only if the
    // port picked in the dialog is the one used.
    SerialPortCatalog::setSource([path = pty.masterSide()]() { return QStringList{"/dev/ttyS9", path}; });
    whenModal<CommunicationDialog>([path = pty.masterSide()](CommunicationDialog* dialog) {
        dialog->portBox()->setCurrentText(path);
        dialog->parityBox()->setCurrentIndex(dialog->parityBox()->findData("None"));
        dialog->okButton()->click();
    });
    dialogs->questionAnswers = {QMessageBox::Yes};
    deploy();
    EXPECT_EQ(dialogs->askedOf("critical"), QStringList());
    EXPECT_EQ(dialogs->askedOf("information").size(), 1);
    EXPECT_TRUE(addressesFixed());
    EXPECT_TRUE(infoLines.contains(S("PLC程序下载完成")));
    EXPECT_TRUE(infoLines.contains(S("Modbus地址已固定")));
    // The controller's dump holds the received image as hex text, so the project image is
    // converted to hex before the two are compared.
    const QJsonObject dump = readJson(dir.filePath("dump.json"));
    EXPECT_EQ(dump.value("image").toString().toStdString(), projectImage().toHex().toStdString());
}

// The Yes answer carries the flow past the question, so it is the dialog's cancel button that ends
// the deployment here.
TEST_F(DeployTest, CancelledDownloadLeavesTheAddressesAsTheyWere)
{
    SerialPortCatalog::setSource([]() { return QStringList{"/dev/ttyS9"}; });
    whenModal<CommunicationDialog>([](CommunicationDialog* dialog) { dialog->cancelButton()->click(); });
    dialogs->questionAnswers = {QMessageBox::Yes};
    deploy();
    EXPECT_FALSE(addressesFixed());
    EXPECT_FALSE(infoLines.contains(S("PLC程序下载完成")));
}

TEST_F(DeployTest, SimulatorWindowIsOneAndImportsTheProjectAsItIsNow)
{
    window->openSimulator();
    // Hidden simulators are skipped, so the list holds just the windows a user could see.
    auto simulators = [] {
        QList<SimulatorDialog*> found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* simulator = qobject_cast<SimulatorDialog*>(top); simulator && !simulator->isHidden())
                found << simulator;
        return found;
    };
    ASSERT_EQ(simulators().size(), 1);
    SimulatorDialog* first = simulators().first();
    window->openSimulator();
    // Comparing pointers shows that the second call kept the existing window and did not swap in a
    // new one.
    EXPECT_EQ(simulators(), QList<SimulatorDialog*>{first});

    first->setUserDialogs(dialogs);
    {
        testsupport::LogCapture log;
        first->importButton()->click();
        const QByteArray image = projectImage();
        EXPECT_TRUE(log.contains(S("导入编码数据完成，共 %1 字节").arg(image.size()))) << log.texts().join('\n').toStdString();
    }
    // This has to run before refuseInterfaces(), after which the assemble call yields nothing to
    // dereference.
    EXPECT_EQ(first->importField()->text(),
              buildProgramImage(window->getScene(), *window->tryAssembleCommInterfaceEncodings(nullptr)).text);

    // A refused interface record gives no image: the simulator says so.
    refuseInterfaces();
    first->importButton()->click();
    EXPECT_EQ(dialogs->askedOf("information"), QStringList{S("information|提示|当前场景无可导入的编码数据")});

    // Closing deletes the dialog through a deferred delete, which no event loop is running here to
    // deliver. Sending those events by hand destroys it, and the QPointer then reads null.
    QPointer<SimulatorDialog> closed(first);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    window->openSimulator();
    ASSERT_EQ(simulators().size(), 1);
    simulators().first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Walks one dialog through three states: no provider, a provider whose text is just a comment, and
// one with three bytes. The first two each raise a message. The last is counted as 3 bytes
// although its prefixes mix 0X and 0x, and its text reaches the field unchanged.
TEST(SimulatorDialogImport, WithoutAProviderOrDataItSaysSo)
{
    auto dialogs = std::make_shared<ScriptedUserDialogs>();
    SimulatorDialog simulator;
    simulator.setUserDialogs(dialogs);
    simulator.importEncodedData();
    simulator.setEncodedDataProvider([] { return S("// 无数据"); });
    simulator.importEncodedData();
    simulator.setEncodedDataProvider([] { return S("0XAA, 0x55, 0X01"); });
    testsupport::LogCapture log;
    simulator.importEncodedData();
    EXPECT_EQ(dialogs->asked, (QStringList{S("information|提示|未提供编码数据源"),
                                           S("information|提示|当前场景无可导入的编码数据")}));
    EXPECT_TRUE(log.contains(S("导入编码数据完成，共 3 字节")));
    EXPECT_EQ(simulator.importField()->text(), "0XAA, 0x55, 0X01");
}

} // namespace
