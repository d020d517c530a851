// The controller tools' windows: the clock dialog's choices, the catalogue
// viewer over a file of the test's own, the variable write on a pty and the
// result handlers, and the window's hand-off to an external simulator.
#include "../communication/peer_fixtures.h"
#include "app/controller_catalogue.h"
#include "app/controller_catalogue_dialog.h"
#include "app/controller_clock_dialog.h"
#include "app/simulation_client.h"
#include "communication/serial_manager.h"
#include "download_fixture.h"
#include "support/event_wait.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSerialPort>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QtEndian>
#include <memory>

namespace {

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

class ToolsWindowTest : public DownloadWindowTest {};

TEST_F(ToolsWindowTest, ClockDialogOffersItsChoices)
{
    // Installed before the dialog is built, so that its port box can be filled from these names.
    // The first found port becomes the preselected one, and COM3 is not listed twice.
    SerialPortCatalog::setSource([]() { return QStringList{"ttyS9", "COM3"}; });
    ControllerClockDialog dialog(window.get(), *dialogs);
    EXPECT_EQ(dialog.windowTitle(), S("校时对话框"));
    struct Case {
        QComboBox* box;
        QStringList items;
        QString current;
    };
    // The parity list offers 2_Mark and 4_Space although controllerclock::inputProblem refuses
    // them, so a choice from these boxes still has to be checked before use.
    const Case cases[] = {
        {dialog.portBox(), {"ttyS9", "COM3", "COM1", "COM2", "COM4", "COM5"}, "ttyS9"},
        {dialog.stationBox(), {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}, "1"},
        {dialog.baudBox(), {"9600", "19200", "38400", "57600", "115200"}, "19200"},
        {dialog.parityBox(), {"0_None", "1_Odd", "2_Mark", "3_Even", "4_Space"}, "3_Even"},
        {dialog.pauseBox(), {"0", "50", "100", "200", "500", "1000"}, "0"},
        {dialog.initialBox(), {S("否"), S("是")}, S("否")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(itemsOf(c.box), c.items);
        EXPECT_EQ(c.box->currentText(), c.current);
        EXPECT_FALSE(c.box->isEditable());
    }
}

// Three models of decreasing detail: one with axis data, one with a single communication field and
// one with a name alone. In the raw string \n stays an escape for the JSON parser, which turns the
// axis description into two lines.
const char* const kCatalogue = R"({"型号列表": [
  {"型号": "MX-3A", "轴数": 3, "轴": {"正限位": "X1,X2", "负限位": "无"},
   "轴参数说明": "脉冲：5V\n：整行", "输入电源": 24, "普通IO": {"输入点位": 16, "输入类型": "NPN"}},
  {"型号": "MX-0", "通信端口": "RS485"},
  {"型号": "MX-E"}
]})";

class CatalogueDialogTest : public DownloadWindowTest {
protected:
    // The file object closes when the function returns, which flushes the bytes, so the path
    // handed back names a complete file. It lives in the temporary directory and goes away with
    // the fixture.
    QString writeCatalogue(const QByteArray& bytes)
    {
        const QString path = dir.filePath(S("型号数据.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Collects the label texts in layout order. Spacers and nested layouts have no widget and are
    // skipped, so labels inside a nested layout are not found unless a widget holds that layout.
    static QStringList texts(QLayout* layout)
    {
        QStringList found;
        for (int i = 0; i < layout->count(); ++i) {
            if (QWidget* widget = layout->itemAt(i)->widget())
                for (QLabel* label : widget->findChildren<QLabel*>())
                    found << label->text();
        }
        return found;
    }
    QTemporaryDir dir;
};

TEST_F(CatalogueDialogTest, ListsTheModelsAndShowsTheDoubleClickedOne)
{
    ModelCatalogueDialog dialog(window.get(), writeCatalogue(QByteArray(kCatalogue)));
    ASSERT_EQ(dialog.modelList()->rowCount(), 3);
    EXPECT_EQ(dialog.modelList()->item(1, 0)->text(), "MX-0");
    EXPECT_EQ(dialog.shownRow(), 0);
    EXPECT_EQ(dialog.hintLabel()->text(), S("以下是该型号的参数数据，请仔细阅读"));

    auto* axes = dialog.topArea()->itemAt(0)->widget()->findChild<QTableWidget*>();
    ASSERT_NE(axes, nullptr);
    ASSERT_EQ(axes->columnCount(), 3);
    EXPECT_EQ(axes->horizontalHeaderItem(1)->text(), S("正限位"));
    // The third axis shows how limits are spread over rows. "X1,X2" has two entries for three
    // axes, so the third gets a dash, while the lone 无 is shown for this axis too.
    EXPECT_EQ(axes->item(2, 0)->text(), S("3 轴"));
    EXPECT_EQ(axes->item(2, 1)->text(), S("—"));
    EXPECT_EQ(axes->item(2, 2)->text(), S("无"));
    // A description line is split at its full-width colon into a label and a value. A line that
    // starts with the colon has no label part and stays whole.
    EXPECT_EQ(texts(dialog.rightColumn()), (QStringList{S("轴参数"), S("脉冲"), "5V", S("：整行")}));
    EXPECT_EQ(texts(dialog.leftColumn()), (QStringList{S("输入电源"), "24", S("普通 IO"), S("输入"), S("16 点（NPN）"),
                                                       S("输出"), S("—"), S("输出功率"), S("—")}));

    // A single click does not change the details; a double click does.
    dialog.modelList()->selectRow(1);
    EXPECT_EQ(dialog.shownRow(), 0);
    emit dialog.modelList()->cellDoubleClicked(1, 0);
    EXPECT_EQ(dialog.shownRow(), 1);
    // This model has no axis data, so the table of the model shown before must be gone. A section
    // with at least one known field is listed in full, with dashes for the rest; the name-only
    // model below gets no section.
    EXPECT_EQ(dialog.topArea()->count(), 0);
    EXPECT_EQ(texts(dialog.rightColumn()), (QStringList{S("通信与扩展"), S("通信端口"), "RS485", S("CAN 扩展"), S("—"),
                                                        S("模拟量输入"), S("—"), S("模拟量输出"), S("—")}));
    emit dialog.modelList()->cellDoubleClicked(2, 0);
    EXPECT_TRUE(texts(dialog.leftColumn()).isEmpty());
    EXPECT_TRUE(texts(dialog.rightColumn()).isEmpty());
    dialog.showModelDetails(3);   // beyond the list: nothing changes
    EXPECT_EQ(dialog.shownRow(), 2);
}

TEST_F(CatalogueDialogTest, TheWindowCommandReadsTheInstalledPathAndSaysWhenItCannot)
{
    // Valid JSON with a number where the list belongs, so the failure comes from the content and
    // not from parsing.
    const QString path = writeCatalogue("{\"型号列表\": 5}");
    catalogue::setPathSource([path]() { return path; });
    testsupport::LogCapture log;
    // Registered before the command runs, because the command does not return while its modal
    // dialog is open. The reject at the end closes the dialog and lets the test go on.
    whenModal<ModelCatalogueDialog>([](ModelCatalogueDialog* dialog) {
        EXPECT_EQ(dialog->hintLabel()->text(), S("型号数据未加载，请查看日志"));
        EXPECT_EQ(dialog->modelList()->rowCount(), 0);
        dialog->reject();
    });
    window->showModelSelectionDialog();
    catalogue::setPathSource({});
    EXPECT_EQ(dialogs->asked, QStringList{S("dialog|型号选择")});
    EXPECT_TRUE(log.contains(S("型号数据.json 读取失败或内容为空：%1").arg(path)));
}

TEST_F(ToolsWindowTest, VariableFramesGoOutUnchangedAndFailuresAreLogged)
{
    commtest::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QSerialPort peer(pty.peerSide());
    ASSERT_TRUE(peer.open(QIODevice::ReadWrite));
    SerialManager manager;
    SerialConfig config;
    config.portName = pty.masterSide();
    ASSERT_TRUE(manager.openPort(config));
    testsupport::LogCapture log;
    window->sendVariableData(&manager, 1, 258, 70000, "W");
    // The bytes arrive through the event loop, so the test waits for the full frame of 10 before
    // it reads.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.bytesAvailable() >= 10; }, 10000));
    QTest::qWait(50);   // room for a byte too many
    EXPECT_EQ(peer.readAll(), hexBytes("01 72 57 01 02 04 00 01 11 70"));
    EXPECT_TRUE(log.contains(S("发送变量数据: 类型=W, 地址=0x0102, 值=70000")));

    // Closes the port behind the manager's back, so the next send has nowhere to go. The log is
    // cleared so that the error list holds this failure alone.
    manager.serialPort->close();
    log.clear();
    window->sendVariableData(&manager, 1, 258, 7, "G");
    EXPECT_EQ(log.texts("error"), QStringList{S("发送变量数据失败！")});
}

TEST_F(ToolsWindowTest, ResultHandlersTellTheUser)
{
    testsupport::LogCapture log;
    window->onModbusWriteCompleted(true, 12);
    window->onModbusWriteCompleted(false, 0);
    window->onModbusErrorOccurred("timeout");
    // The whole list is compared, so a handler that showed a second message or none would be
    // caught. A failed write reports no byte count.
    EXPECT_EQ(dialogs->asked, (QStringList{S("information|成功|数据发送成功！\n发送字节数: 12"),
                                           S("warning|失败|数据发送失败"), S("critical|错误|通信错误: timeout")}));
    EXPECT_TRUE(log.contains(S("ModbusRTU数据发送成功，字节数: 12")));
    EXPECT_TRUE(log.contains(S("ModbusRTU数据发送失败")));
    EXPECT_TRUE(log.contains(S("ModbusRTU通信错误: timeout")));
}

TEST_F(ToolsWindowTest, TheWindowSendsItsProjectOnlyThroughAConnectedClient)
{
    loadProject();
    testsupport::LogCapture log;
    window->sendToSimulator();
    EXPECT_EQ(log.texts("warning"), QStringList{S("未连接到仿真器，无法发送数据")});

    // Port 0 lets the system pick a free port, which serverPort then reports to the client.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    auto client = std::make_unique<SimulationClient>();
    ASSERT_TRUE(client->connectToSimulator("127.0.0.1", server.serverPort()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, testsupport::kEventWaitMs));
    QTcpSocket* socket = server.nextPendingConnection();
    window->setSimulationClient(client.release());   // the window owns it
    log.clear();
    window->sendToSimulator();
    QByteArray received;
    // The message starts with a big-endian length that counts the bytes after its own four: a
    // length of 100 means waiting for 104. TCP may deliver it in pieces, so they are gathered. The
    // size test must come first, because the length is read from the first four bytes and the type
    // from the fifth.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            received += socket->readAll();
            return received.size() >= 5 && received.size() >= 4 + qFromBigEndian<qint32>(received.constData());
        },
        testsupport::kEventWaitMs));
    EXPECT_EQ(uint8_t(received.at(4)), SimulationClient::ProgramData);
    EXPECT_TRUE(log.containsPart(S("已发送程序数据到仿真器，数据大小: ")));
    EXPECT_TRUE(log.texts("warning").isEmpty());
}

TEST_F(ToolsWindowTest, TheWindowDeletesTheSimulatorClientItHolds)
{
    // A QPointer turns null when its object is destroyed, so deletion can be seen without touching
    // freed memory. No event loop runs between the calls and the checks, so the old client must be
    // gone by the time the call returns.
    QPointer<SimulationClient> first = new SimulationClient;
    window->setSimulationClient(first);
    window->setSimulationClient(first);   // the same client again stays
    EXPECT_FALSE(first.isNull());
    QPointer<SimulationClient> second = new SimulationClient;
    window->setSimulationClient(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
    window.reset();
    EXPECT_TRUE(second.isNull());
}

} // namespace
