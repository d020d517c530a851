/*
 * Runs whole program downloads against peer processes, over a pseudo-terminal pair or TCP, and
 * checks both what the sender reports and what the peer received. projectImage() and
 * projectVariables() fix the input, so the order of frames is known: map, axis parameters,
 * variables, start, fragments, end. kAxisFrames, kVariableFrames and fragmentCount() restate how
 * long the middle stretches are, and the failure tables add them up to place a fault at a chosen
 * frame. Download ties a ControllerDownload to a DownloadFrameExchange, which needs its port or
 * client before a download can get through. Some tests leave the sequence out and drive the
 * exchange alone with a single frame.
 */
#include "communication/controller_download.h"
#include "communication/modbus_tcp_client.h"
#include "communication/program_image_reader.h"
#include "communication/serial_config.h"
#include "peer_fixtures.h"
#include "support/log_capture.h"
#include "support/test_paths.h"

#include "communication/plc_download_protocol.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace commtest;

namespace {

QByteArray hex(const char* text)
{
    // fromHex() skips characters that are not hex digits, so the spaces in the literals merely
    // group bytes: "0101040001 0203" gives seven bytes.
    return QByteArray::fromHex(text);
}

// A project image with a SERVO on axis 0, a STEPPER on axis 1 and an
// EtherCAT drive on axis 5, a map with counts, and enough program bytes
// for three fragments.
QByteArray projectImage()
{
    ImageParts parts;
    parts.modules[1] = hex("01020304");
    parts.modules[2] = hex("0101040001 0203");
    parts.modules[3] = hex("01010400010203")   // a DO record
                     + servoRecord(2, 0, {1500, 100, 120, 50}, 3)
                     + stepperRecord(3, 1, {1000, 200, 300, 400, 500, 600, 7, 8})
                     + ethercatRecord(4, 5, {11, 12, 13, 14, 15, 16, 17, 18}, 19);
    QByteArray map = emptyMap();
    // Map entries are six bytes long with the low byte of the count third, so the first entry's
    // count is at offset 2 and the second's at 6 + 2 = 8.
    map[2] = 3;    // three G variables
    map[8] = 1;    // one W variable
    parts.modules[5] = map;
    parts.modules[6] = hex("FFFF");
    for (int r = 0; r < 40; ++r) {
        QByteArray record;
        // 37 is odd, so the pattern repeats only after 256 bytes. That is no multiple of the
        // 240-byte fragment size, so program bytes sent in the wrong fragment would change the
        // image the controller holds.
        for (int i = 12 * r; i < 12 * (r + 1); ++i)
            record.append(static_cast<char>((i * 37 + 11) & 0xFF));
        parts.programRecords.append(record);
    }
    return buildImage(parts);
}

QList<DownloadVariable> projectVariables()
{
    auto make = [](const char* type, const char* name, int index, int size, QVariant value) {
        DownloadVariable v;
        v.typeCode = QString::fromLatin1(type);
        v.name = QString::fromLatin1(name);
        v.index = index;
        v.size = size;
        v.value = value;
        return v;
    };
    // The order matters: the record-only test expects G5 in the first frame after the axis
    // parameters, which holds because B1 before it yields no frame.
    return {
        make("B", "B1", 1, 1, 1),                       // no registers: skipped
        make("G", "G5", 5, 2, 258),
        make("G", "G6", 6, 2, QVariant()),              // empty: sent as zero
        make("W", "W3", 3, 4, 100000),
        make("C", "C0", 0, 2, -1),
        make("K", "K2", 2, 2, QStringLiteral("X:0.1 Y:-2 Z:0 U:90")),
    };
}

// One frame per motor value: the SERVO record has 4 values and a trailing one, the STEPPER record
// 8, the EtherCAT record 8 and a trailing one. Change this sum together with the records in
// projectImage().
constexpr int kAxisFrames = 5 + 8 + 9;
// G5, G6, W3 and C0 take one frame each; K2 takes four, one for each of its axes X, Y, Z and U.
constexpr int kVariableFrames = 4 + 4;

int fragmentCount()
{
    // Rounds up to whole 240-byte fragments: 480 bytes give 719 / 240 = 2, while 481 give 720 /
    // 240 = 3. The 40 program records alone are 480 bytes, so the other modules push the image
    // into a third fragment.
    return (projectImage().size() + 239) / 240;
}

// One download set-up: exchange, sequence and short pauses.
struct Download {
    // With realTiming the defaults of both classes stay in force; otherwise the retry pauses
    // shrink to 10 ms and the sequence gets its own short timing.
    explicit Download(bool realTiming = false)
    {
        sequence.setGlobalData(projectImage());
        sequence.variableSource = projectVariables;
        if (!realTiming) {
            FrameExchangeTiming timing;
            timing.serialRetryPauseMs = 10;
            timing.tcpRetryPauseMs = 10;
            exchange.setTiming(timing);
            // The first value is the time in ms that an attempt waits for its reply. Tests that
            // provoke time-outs call setTiming() again with a smaller one.
            sequence.setTiming({600, 0, 0, 0});
        }
    }
    // Filters by kind and by title, so a critical message under another title is left out. Tests
    // compare the whole list, which also catches an error that is reported twice.
    QStringList criticalTexts() const
    {
        QStringList texts;
        for (const ControllerDownload::Message& m : sequence.messages())
            if (m.kind == ControllerDownload::MessageKind::Critical && m.title == QStringLiteral("错误"))
                texts << m.text;
        return texts;
    }
    // Goes by the message kind alone; the title and text of the success message are checked in the
    // serial whole-download test.
    bool reportedSuccess() const
    {
        for (const ControllerDownload::Message& m : sequence.messages())
            if (m.kind == ControllerDownload::MessageKind::Information)
                return true;
        return false;
    }
    DownloadFrameExchange exchange;
    // Declared after exchange because it takes that member's address: exchange is then constructed
    // first and destroyed last.
    ControllerDownload sequence{&exchange};
};

bool openPort(QSerialPort& port, const QString& path)
{
    SerialConfig config;
    config.portName = path;
    // The settings are applied while the port is still closed; QSerialPort keeps them and uses
    // them when it opens. Everything but the port name is left at SerialConfig's defaults.
    applySerialConfig(port, config);
    return port.open(QIODevice::ReadWrite);
}

int reg(const QJsonObject& dump, int address)
{
    // The dump keys its registers by decimal address text. An address that is absent reads as 0,
    // the default of toInt().
    return dump.value("registers").toObject().value(QString::number(address)).toInt();
}

// Returns void because ASSERT_TRUE needs that. A fatal failure leaves this helper but not the
// calling test, so the tests call it as their last step.
void expectControllerHoldsTheDownload(const QJsonObject& dump)
{
    const QByteArray image = projectImage();
    EXPECT_EQ(dump.value("image").toString().toStdString(), image.toHex().toStdString());
    EXPECT_EQ(dump.value("imageSize").toInt(), image.size());
    EXPECT_EQ(dump.value("fragmentOrder").toArray().size(), fragmentCount());
    EXPECT_TRUE(dump.value("ended").toBool());
    ProgramImageLayout layout;
    ASSERT_TRUE(ProgramImageReader::read(image, &layout, nullptr));
    EXPECT_EQ(dump.value("map").toString().toStdString(), layout.variableTypeMap.toHex().toStdString());
    // These are the command numbers of the map, start and end frames in sending order, the same
    // ones that end the headers 0170480005, 0170060001 and 0170020003. Fragments add nothing to
    // this list.
    EXPECT_EQ(dump.value("commands").toArray(), (QJsonArray{5, 1, 3}));

    struct Register {
        int address;
        int value;
    };
    // Two-register values go low word first. W3 = 100000 = 0x186A0 lands at 35000 + 2 * 3 as
    // 0x86A0, then 0x0001. The K2 coordinates are 32-bit floats: X 0.1 = 0x3DCCCCCD gives 0xCCCD
    // at 11004 and 0x3DCC at 11005, Y -2 = 0xC0000000 and U 90 = 0x42B40000 follow the same rule.
    // C0 = -1 becomes 0xFFFF. Motor values are also two registers apart, so the eighth STEPPER
    // value is at 6100 + 2 * 7 = 6114.
    const Register expected[] = {
        {30005, 258}, {30006, 0}, {35006, 0x86A0}, {35007, 0x0001}, {61100, 0xFFFF},   // variables
        {11004, 0xCCCD}, {11005, 0x3DCC}, {12004, 0x0000}, {12005, 0xC000}, {14005, 0x42B4},  // K2
        {6000, 1500}, {6002, 100}, {6008, 3},                                  // SERVO
        {6100, 1000}, {6102, 200}, {6114, 8},                                  // STEPPER axis 1
        {6700, 11}, {6714, 18}, {6716, 19},                                    // EtherCAT axis 5
    };
    for (const Register& r : expected)
        EXPECT_EQ(reg(dump, r.address), r.value) << "register " << r.address;
}

TEST(ControllerDownload, WholeDownloadReachesPymodbusOverPty)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QTemporaryDir dir;
    // The peer holds one end of the pair and the port below opens the other. The directory is
    // declared before the controller, so it outlives the process that writes into it.
    auto controller = startController(pty.peerSide(), dir.filePath("dump.json"));
    ASSERT_TRUE(controller->ok()) << controller->errors().toStdString();
    QSerialPort port;
    ASSERT_TRUE(openPort(port, pty.masterSide()));
    Download d;
    d.exchange.setSerialPort(&port);
    ASSERT_TRUE(d.sequence.downloadPlcProtocol()) << d.criticalTexts().join('\n').toStdString();
    // Exactly one message is allowed, so a run that reported an error and then success would fail
    // here.
    ASSERT_EQ(d.sequence.messages().size(), 1);
    EXPECT_EQ(d.sequence.messages()[0].title, QStringLiteral("成功"));
    EXPECT_EQ(d.sequence.messages()[0].text,
              QStringLiteral("PLC协议下载完成！\n文件大小：%1 字节\n分片数量：%2").arg(projectImage().size()).arg(fragmentCount()));
    expectControllerHoldsTheDownload(readJson(dir.filePath("dump.json")));
}

TEST(ControllerDownload, WholeDownloadReachesPymodbusOverTcp)
{
    QTemporaryDir dir;
    auto controller = startTcpController(dir.filePath("dump.json"));
    ASSERT_TRUE(controller->ok()) << controller->errors().toStdString();
    ModbusTcpClient client;
    ASSERT_TRUE(client.connectToDevice("127.0.0.1", controller->port(), 2000));
    Download d;
    d.exchange.setTcpClient(&client);
    // The exchange uses the serial port unless told otherwise, so setting a client is not enough:
    // TCP tests have to select the transport too.
    d.exchange.setTransport(DownloadFrameExchange::TcpTransport);
    ASSERT_TRUE(d.sequence.downloadPlcProtocol()) << d.criticalTexts().join('\n').toStdString();
    EXPECT_TRUE(d.reportedSuccess());
    expectControllerHoldsTheDownload(readJson(dir.filePath("dump.json")));
}

TEST(ControllerDownload, EndToEndAtTheRealTimeOuts)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QTemporaryDir dir;
    auto controller = startController(pty.peerSide(), dir.filePath("dump.json"));
    ASSERT_TRUE(controller->ok());
    QSerialPort port;
    ASSERT_TRUE(openPort(port, pty.masterSide()));
    Download d(true);
    d.exchange.setSerialPort(&port);
    QList<int> progress;
    d.sequence.progressHook = [&](int value) { progress << value; };
    ASSERT_TRUE(d.sequence.downloadPlcProtocol());
    // The steps before the fragments advance by eighths of 100, cut to whole numbers: 12.5 becomes
    // 12 and 37.5 becomes 37. The bar then starts again from 0 for the fragments, so three of them
    // give 0, 33 and 66 before the final 100.
    QList<int> expected{0, 12, 25, 37, 50};
    for (int k = 0; k < fragmentCount(); ++k)
        expected << 100 * k / fragmentCount();
    expected << 100;
    EXPECT_EQ(progress, expected);
    expectControllerHoldsTheDownload(readJson(dir.filePath("dump.json")));
}

TEST(ControllerDownload, RecordOnlyRunCollectsEveryFrameWithoutAPort)
{
    Download d;
    QSerialPort closedPort;
    d.exchange.setSerialPort(&closedPort);
    d.sequence.setSlaveAddress(1);
    ASSERT_TRUE(d.sequence.buildFrames());
    // buildFrames() must switch record-only mode off again when it is done; left on, a later
    // download would collect its frames and report success without sending them.
    EXPECT_FALSE(d.exchange.isRecordOnly());
    EXPECT_TRUE(d.sequence.messages().isEmpty());
    const QList<QByteArray> frames = d.exchange.getRecordedFrames();
    // Map, 22 axis frames, 8 variable frames, start, the fragments and end: 36 frames when there
    // are three fragments.
    ASSERT_EQ(frames.size(), 1 + kAxisFrames + kVariableFrames + 1 + fragmentCount() + 1);
    EXPECT_TRUE(frames.first().startsWith(hex("0170480005")));
    // Five header bytes and 60 bytes of map. Recorded frames carry no CRC, which is why they can
    // be compared with plain literals.
    EXPECT_EQ(frames.first().size(), 65);
    EXPECT_EQ(frames[1], hex("0110177000020405DC0000"));    // SERVO speed 1500 at 6000
    // Index 1 + 22 = 23 is the first variable frame. 0x7535 is register 30005, followed by one
    // register, two data bytes and 0x0102 = 258.
    EXPECT_EQ(frames[1 + kAxisFrames], hex("01107535000102 0102"));   // G5 = 258
    EXPECT_EQ(frames[1 + kAxisFrames + kVariableFrames].left(5), hex("0170060001"));
    EXPECT_EQ(frames.last(), hex("0170020003"));

    // A map module longer than one frame holds (a store with a Z table):
    // the frame carries its first 60 bytes.
    ImageParts parts;
    parts.modules[5] = emptyMap() + hex("5A0000101388");
    parts.modules[6] = hex("FFFF");
    Download longMap;
    longMap.sequence.setGlobalData(buildImage(parts));
    ASSERT_TRUE(longMap.sequence.buildFrames());
    EXPECT_EQ(longMap.exchange.getRecordedFrames().first().mid(5), emptyMap());

    // Bytes before the map that look like it are not sent for it: the map
    // frame carries module 5 as the image's index places it.
    ImageParts lookalike;
    lookalike.modules[1] = hex("470005107530" "5700011088B8" "560002100FA0" "460003101194");
    lookalike.modules[5] = emptyMap();
    lookalike.modules[6] = hex("FFFF");
    Download fooled;
    fooled.sequence.setGlobalData(buildImage(lookalike));
    ASSERT_TRUE(fooled.sequence.buildFrames());
    EXPECT_EQ(fooled.exchange.getRecordedFrames().first().mid(5), emptyMap());

    Download empty;
    // Replaces the image that the constructor set. With no image, building fails before a single
    // frame is recorded.
    empty.sequence.setGlobalData({});
    EXPECT_FALSE(empty.sequence.buildFrames());
    EXPECT_TRUE(empty.exchange.getRecordedFrames().isEmpty());
}

struct FailureCase {
    const char* name;
    // Name of the scripted peer's behaviour, passed to it on start. It is also part of the test
    // name, so it may hold only letters, digits and underscores.
    const char* behaviour;
    int after;             // requests acknowledged before the behaviour starts
    // In the serial table an empty text stands for the map frame's message, which the test fills
    // in; the TCP table spells each message out.
    const char* message;   // the critical message
    int attempts;          // requests the peer saw for the failing frame
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each failure runs its own peer, so the cases run as separate tests side by
// side instead of one after another.
const FailureCase kSerialFailures[] = {
    {"no reply", "silent", 0, "", 5},
    {"exception reply", "exception", 0, "", 5},
    {"wrong acknowledgement", "wrong", 0, "", 5},
    {"two-byte fragment", "short2", 0, "", 5},
    {"bad CRC", "badcrc", 0, "", 5},
    {"other slave", "wrongslave", 0, "", 5},
    {"axis parameter", "wrong", 1, "发送插补电机控制执行器速度数据失败！请检查设备连接。", 5},
    {"variable", "silent", 1 + kAxisFrames, "发送变量信息失败！请检查设备连接。", 5},
    {"start", "exception", 1 + kAxisFrames + kVariableFrames, "开始传输命令失败！请检查设备连接。", 5},
    {"fragment 1", "wrong", 3 + kAxisFrames + kVariableFrames, "发送分片数据 1 失败！请检查设备连接。", 5},
    {"fragment ack cut short", "truncated", 2 + kAxisFrames + kVariableFrames, "发送分片数据 0 失败！请检查设备连接。", 5},
    {"variable echo cut short", "truncated", 1 + kAxisFrames, "发送变量信息失败！请检查设备连接。", 5},
    {"end", "short2", 2 + kAxisFrames + kVariableFrames + fragmentCount(), "结束传输命令失败！请检查设备连接。", 5},
};

// "3_short2": the case's place and its peer behaviour, for readable test names.
std::string failureName(const ::testing::TestParamInfo<FailureCase>& info)
{
    // The index keeps names unique, since several cases share a behaviour such as "wrong". The
    // case's own name has spaces, which GoogleTest does not accept in a test name.
    return std::to_string(info.index) + "_" + info.param.behaviour;
}

class SerialDownloadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SerialDownloadFailure, EndsWithTheStepsMessage)
{
    const QString mapFailed = QStringLiteral("发送资源编码数据的变量类型Modbus地址失败！请检查设备连接。");
    const FailureCase& c = GetParam();
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QTemporaryDir dir;
    auto peer = startScripted(pty.peerSide(), c.behaviour, dir.filePath("log"), {"--after", QString::number(c.after)});
    ASSERT_TRUE(peer->ok()) << c.name;
    QSerialPort port;
    ASSERT_TRUE(openPort(port, pty.masterSide()));
    Download d;
    // Shortens the wait set by the constructor, because a silent peer costs the full time-out on
    // each of the five attempts: 5 * 250 ms and the pauses.
    d.sequence.setTiming({250, 0, 0, 0});
    d.exchange.setSerialPort(&port);
    QList<bool> visible;
    d.sequence.progressVisibleHook = [&](bool on) { visible << on; };
    EXPECT_FALSE(d.sequence.downloadPlcProtocol()) << c.name;
    // The bar is hidden after a failure, except after an axis parameter.
    ASSERT_FALSE(visible.isEmpty()) << c.name;
    // The frame after the map is an axis parameter, so after == 1 singles out that case.
    EXPECT_EQ(visible.last(), c.after == 1) << c.name;
    EXPECT_FALSE(d.reportedSuccess()) << c.name;
    const QString expected = *c.message ? QString::fromUtf8(c.message) : mapFailed;
    EXPECT_EQ(d.criticalTexts(), QStringList{expected}) << c.name;
    // Shows that the failing frame was tried the expected number of times and that nothing
    // followed it. For "fragment 1", 1 + 22 + 8 + 1 + 1 = 33 requests are acknowledged and five
    // more fail, so the log has 38 lines.
    EXPECT_EQ(readLines(dir.filePath("log")).size(), c.after + c.attempts) << c.name;
}

INSTANTIATE_TEST_SUITE_P(ControllerDownload, SerialDownloadFailure, ::testing::ValuesIn(kSerialFailures), failureName);

// Controllers whose replies differ in form but acknowledge every frame: the
// whole download goes through, one request per frame.
struct CompletingPeer {
    // Serves alone as the test name, without an index, so each entry needs a different behaviour.
    const char* behaviour;
    const char* what;
};

void PrintTo(const CompletingPeer& c, std::ostream* os)
{
    *os << c.what;
}

const CompletingPeer kCompletingPeers[] = {
    {"split", "replies split over several writes"},
    {"echo70", "control replies without a count byte"},
    {"bare70", "control replies of slave and 0x70 alone (4 bytes with the CRC)"},
};

class SerialDownloadCompletes : public ::testing::TestWithParam<CompletingPeer> {};

TEST_P(SerialDownloadCompletes, WithOneRequestPerFrame)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QTemporaryDir dir;
    auto peer = startScripted(pty.peerSide(), GetParam().behaviour, dir.filePath("log"));
    ASSERT_TRUE(peer->ok());
    QSerialPort port;
    ASSERT_TRUE(openPort(port, pty.masterSide()));
    Download d;
    d.exchange.setSerialPort(&port);
    EXPECT_TRUE(d.sequence.downloadPlcProtocol()) << d.criticalTexts().join('\n').toStdString();
    EXPECT_TRUE(d.reportedSuccess());
    // The peer logs one line per request, so even a single retry that ended well would make the
    // count too large.
    EXPECT_EQ(readLines(dir.filePath("log")).size(), 1 + kAxisFrames + kVariableFrames + 1 + fragmentCount() + 1);
}

INSTANTIATE_TEST_SUITE_P(ControllerDownload, SerialDownloadCompletes, ::testing::ValuesIn(kCompletingPeers),
                         [](const ::testing::TestParamInfo<CompletingPeer>& info) { return std::string(info.param.behaviour); });

TEST(ControllerDownload, ClosedPortFails)
{
    QSerialPort closedPort;
    Download d;
    d.sequence.setTiming({100, 0, 0, 0});
    d.exchange.setSerialPort(&closedPort);
    EXPECT_FALSE(d.sequence.downloadPlcProtocol());
    EXPECT_EQ(d.criticalTexts(), QStringList{QStringLiteral("发送资源编码数据的变量类型Modbus地址失败！请检查设备连接。")});
    // A closed port does not end the frame early: all five attempts are used, each waiting out its
    // 100 ms.
    EXPECT_EQ(d.exchange.lastAttemptCount(), 5);
}

TEST(ControllerDownload, LateSerialReplyIsNotJudgedForTheNextFrame)
{
    // The map frame's first reply comes after its time-out; the retry is
    // acknowledged by it, and the retry's own reply, still on the line,
    // is cleared away before the next frame is sent.
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QTemporaryDir dir;
    auto peer = startScripted(pty.peerSide(), "late", dir.filePath("log"), {"--first", "1", "--delay-ms", "350"});
    ASSERT_TRUE(peer->ok());
    QSerialPort port;
    ASSERT_TRUE(openPort(port, pty.masterSide()));
    Download d;
    // The 250 ms must stay below the peer's delay of 350 ms. With the 10 ms pause the retry goes
    // out at about 260 ms and is already waiting when the late reply arrives.
    d.sequence.setTiming({250, 0, 0, 0});
    d.exchange.setSerialPort(&port);
    EXPECT_TRUE(d.sequence.downloadPlcProtocol()) << d.criticalTexts().join('\n').toStdString();
    const QStringList requests = readLines(dir.filePath("log"));
    // One request more than a clean download, and the next check shows that the extra one is the
    // map frame sent twice. A stale reply judged for a later frame would cause further retries.
    EXPECT_EQ(requests.size(), 1 + 1 + kAxisFrames + kVariableFrames + 1 + fragmentCount() + 1);
    EXPECT_EQ(requests[0], requests[1]);
}

TEST(DownloadFrameExchange, CancelAndMissingTransportEndAtOnce)
{
    DownloadFrameExchange exchange;
    QSerialPort closedPort;
    exchange.setSerialPort(&closedPort);
    exchange.setCancelled(true);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(exchange.sendCommandAndWait(PlcDownloadProtocol::endFrame(1), 2000, QStringLiteral("x")));
    // The cancelled call has to return long before its 2000 ms time-out, though the attempt it
    // began is still counted.
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(exchange.lastAttemptCount(), 1);

    exchange.setCancelled(false);
    exchange.setTransport(DownloadFrameExchange::TcpTransport);
    EXPECT_FALSE(exchange.sendCommandAndWait(PlcDownloadProtocol::endFrame(1), 2000, QString()));   // no client

    // Record-only mode never looks at the transport.
    exchange.setRecordOnly(true);
    EXPECT_TRUE(exchange.sendCommandAndWait(PlcDownloadProtocol::endFrame(1), 2000, QString()));
    EXPECT_EQ(exchange.getRecordedFrames(), QList<QByteArray>{PlcDownloadProtocol::endFrame(1)});
    // Switching the mode on again clears the list even though it was on already, so each recording
    // starts empty.
    exchange.setRecordOnly(true);
    EXPECT_TRUE(exchange.getRecordedFrames().isEmpty());
}

TEST(ControllerDownload, ImageThatDoesNotParseIsNotDownloaded)
{
    QTemporaryDir dir;
    // This peer would acknowledge everything, so the empty log at the end means that nothing was
    // sent, not that sending failed.
    auto peer = startScriptedTcp("ok", dir.filePath("log"));
    ASSERT_TRUE(peer->ok());
    ModbusTcpClient client;
    ASSERT_TRUE(client.connectToDevice("127.0.0.1", peer->port(), 2000));
    struct Case {
        const char* name;
        QByteArray image;
        const char* message;
    };
    QByteArray badCrc = projectImage();
    // The XOR flips one bit, so the byte changes whatever its value was, and the checksum stored
    // in the image no longer matches.
    badCrc[60] = static_cast<char>(badCrc[60] ^ 0x40);
    // Bytes that look like a map entry and a motor record, but no layout.
    const QByteArray lookAlike = hex("FF01000000004700031000 0401140100000000") + QByteArray(80, '\x10');
    const Case cases[] = {
        {"damaged resource part", badCrc, "程序镜像无法解析：资源编码部分校验失败，未下载任何数据。"},
        {"no program image", lookAlike, "程序镜像无法解析：文件头标识不是 AA 55，未下载任何数据。"},
    };
    for (const Case& c : cases) {
        Download d;
        d.exchange.setTcpClient(&client);
        d.exchange.setTransport(DownloadFrameExchange::TcpTransport);
        d.sequence.setGlobalData(c.image);
        EXPECT_FALSE(d.sequence.downloadPlcProtocol()) << c.name;
        EXPECT_EQ(d.criticalTexts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
    }
    EXPECT_TRUE(readLines(dir.filePath("log")).isEmpty());
}

// The attempt count depends on how a try ends. Silence is given up after 3 time-outs, replies that
// arrive but do not fit are retried up to 11 requests, and an exception code 2 or a closed
// connection ends the frame after 1.
const FailureCase kTcpFailures[] = {
    {"no reply", "silent", 0, "发送资源编码数据的变量类型Modbus地址失败！请检查设备连接。", 3},
    {"exception code 2 ends at once", "exception", 0, "发送资源编码数据的变量类型Modbus地址失败！请检查设备连接。", 1},
    {"fragment without reply", "silent", 2 + kAxisFrames + kVariableFrames, "发送分片数据 0 失败！请检查设备连接。", 3},
    {"variable hang-up", "hangup", 1 + kAxisFrames, "发送变量信息失败！请检查设备连接。", 1},
    {"ack of another fragment", "wrong", 3 + kAxisFrames + kVariableFrames, "发送分片数据 1 失败！请检查设备连接。", 11},
    {"fragment ack cut short", "truncated", 2 + kAxisFrames + kVariableFrames, "发送分片数据 0 失败！请检查设备连接。", 11},
    {"fragment ack with protocol id 1", "protocol", 2 + kAxisFrames + kVariableFrames,
     "发送分片数据 0 失败！请检查设备连接。", 11},
    {"echo of another register count", "wrong", 1, "发送插补电机控制执行器速度数据失败！请检查设备连接。", 11},
    {"map answered by another function", "wrong", 0, "发送资源编码数据的变量类型Modbus地址失败！请检查设备连接。", 11},
};

class TcpDownloadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TcpDownloadFailure, EndsWithTheStepsMessage)
{
    const FailureCase& c = GetParam();
    QTemporaryDir dir;
    auto peer = startScriptedTcp(c.behaviour, dir.filePath("log"), {"--after", QString::number(c.after)});
    ASSERT_TRUE(peer->ok());
    ModbusTcpClient client;
    ASSERT_TRUE(client.connectToDevice("127.0.0.1", peer->port(), 2000));
    Download d;
    d.sequence.setTiming({200, 0, 0, 0});
    d.exchange.setTcpClient(&client);
    d.exchange.setTransport(DownloadFrameExchange::TcpTransport);
    EXPECT_FALSE(d.sequence.downloadPlcProtocol()) << c.name;
    EXPECT_FALSE(d.reportedSuccess()) << c.name;
    EXPECT_EQ(d.criticalTexts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
    // For the acknowledgement of another fragment this is 33 accepted requests and 11 tries of
    // fragment 1, 44 lines in all.
    EXPECT_EQ(readLines(dir.filePath("log")).size(), c.after + c.attempts) << c.name;
}

INSTANTIATE_TEST_SUITE_P(ControllerDownload, TcpDownloadFailure, ::testing::ValuesIn(kTcpFailures), failureName);

TEST(ControllerDownload, TcpBusyIsRetriedAndAnIllegalFunctionEndsAtOnce)
{
    // Exception code 6 (busy) is retried; libmodbus answers the download
    // functions with exception 1, which ends the frame at once.
    {
        QTemporaryDir dir;
        auto peer = startScriptedTcp("exception", dir.filePath("log"), {"--code", "6"});
        ASSERT_TRUE(peer->ok());
        ModbusTcpClient client;
        ASSERT_TRUE(client.connectToDevice("127.0.0.1", peer->port(), 2000));
        Download d;
        d.exchange.setTcpClient(&client);
        d.exchange.setTransport(DownloadFrameExchange::TcpTransport);
        EXPECT_FALSE(d.sequence.downloadPlcProtocol());
        // No frame is acknowledged before the exceptions start, so all 11 requests are the map
        // frame.
        EXPECT_EQ(readLines(dir.filePath("log")).size(), 11);
    }
    {
        PeerProcess libmodbus(libmodbusPeer(), {"--tcp"});
        ASSERT_TRUE(libmodbus.ok());
        ModbusTcpClient client;
        ASSERT_TRUE(client.connectToDevice("127.0.0.1", libmodbus.port(), 2000));
        Download d;
        d.exchange.setTcpClient(&client);
        d.exchange.setTransport(DownloadFrameExchange::TcpTransport);
        EXPECT_FALSE(d.sequence.downloadPlcProtocol());
        // This peer is started without a log file, so the attempts are read from the exchange
        // instead.
        EXPECT_EQ(d.exchange.lastAttemptCount(), 1);
        EXPECT_EQ(d.criticalTexts(), QStringList{QStringLiteral("发送资源编码数据的变量类型Modbus地址失败！请检查设备连接。")});
    }
}

TEST(ControllerDownload, CancelDuringTcpFragmentsStopsWithoutMessage)
{
    QTemporaryDir dir;
    auto peer = startScriptedTcp("ok", dir.filePath("log"));
    ASSERT_TRUE(peer->ok());
    ModbusTcpClient client;
    ASSERT_TRUE(client.connectToDevice("127.0.0.1", peer->port(), 2000));
    Download d;
    d.exchange.setTcpClient(&client);
    d.exchange.setTransport(DownloadFrameExchange::TcpTransport);
    d.exchange.statusHook = [&](const QString& text) {
        // The status text counts from 1, so "2" announces the fragment with index 1. The hook runs
        // before that fragment is sent, which makes this a cancel between two frames.
        if (text == QStringLiteral("步骤2：发送分片 2/%1...").arg(fragmentCount()))
            d.exchange.setCancelled(true);   // as a click on Cancel would
    };
    EXPECT_FALSE(d.sequence.downloadPlcProtocol());
    EXPECT_TRUE(d.sequence.messages().isEmpty());
    const QStringList requests = readLines(dir.filePath("log"));
    // Only the fragment with index 0 got out: 1 + 22 + 8 + 1 + 1 = 33 requests. The end frame must
    // be missing too, or the controller would take the partial image as finished.
    EXPECT_EQ(requests.size(), 1 + kAxisFrames + kVariableFrames + 1 + 1);
    EXPECT_FALSE(requests.contains("0170020003"));
}

TEST(DownloadFrameExchange, TcpReplyFromTheFieldIsJudgedByItsContent)
{
    // Replies to fragment 7 as controllers sent them; the unit identifier
    // is routing data and does not count.
    struct Case {
        const char* file;
        bool acknowledged;
        int attempts;
        int timeoutMs;   // of one attempt: an acknowledgement ends it long before
    };
    const Case cases[] = {
        {"tcp_fragment_ack_truncated.bin", false, 11, 500},
        {"tcp_fragment_ack_wrong_index.bin", false, 11, 500},
        {"tcp_fragment_ack_wrong_unit.bin", true, 1, 10000},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        auto peer = startScriptedTcp("fixed", dir.filePath("log"),
                                     {"--reply-file", testsupport::fixturePath(QStringLiteral("communication/") + c.file)});
        ASSERT_TRUE(peer->ok()) << c.file;
        ModbusTcpClient client;
        ASSERT_TRUE(client.connectToDevice("127.0.0.1", peer->port(), 2000));
        DownloadFrameExchange exchange;
        FrameExchangeTiming timing;
        // Without a pause the 11 attempts of the rejected replies follow each other directly. The
        // time-out is not part of this struct; it is passed with each call.
        timing.tcpRetryPauseMs = 0;
        exchange.setTiming(timing);
        exchange.setTcpClient(&client);
        exchange.setTransport(DownloadFrameExchange::TcpTransport);
        // The index has to be 7 because the replies in the fixture files answer that fragment; 240
        // bytes make it a full-sized one.
        const QByteArray fragment7 = PlcDownloadProtocol::fragmentFrame(1, 7, QByteArray(240, '\x11'));
        EXPECT_EQ(exchange.sendCommandAndWait(fragment7, c.timeoutMs, QStringLiteral("发送分片数据 7")), c.acknowledged)
            << c.file;
        EXPECT_EQ(exchange.lastAttemptCount(), c.attempts) << c.file;
    }
}

TEST(DownloadFrameExchange, SerialFloodEndsTheAttemptAtTheSizeCap)
{
    // The first request is answered by 4000 bytes that never close a frame;
    // the attempt ends at 256 bytes instead of waiting out its time-out.
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QTemporaryDir dir;
    auto peer = startScripted(pty.peerSide(), "flood", dir.filePath("log"), {"--first", "1", "--count", "4000"});
    ASSERT_TRUE(peer->ok());
    QSerialPort port;
    ASSERT_TRUE(openPort(port, pty.masterSide()));
    DownloadFrameExchange exchange;
    FrameExchangeTiming timing;
    timing.serialRetryPauseMs = 10;
    exchange.setTiming(timing);
    exchange.setSerialPort(&port);
    // Must exist before the frame is sent, since the message about the size cap is logged during
    // the call.
    testsupport::LogCapture capture;
    QElapsedTimer clock;
    clock.start();
    // A time-out far beyond any reply here, so only the cap can end the first attempt early.
    EXPECT_TRUE(exchange.sendCommandAndWait(PlcDownloadProtocol::endFrame(1), 20000, QStringLiteral("发送结束传输命令")));
    // The exact number is left open because rest of the flood may still be arriving during the
    // second attempt and spoil that one as well.
    EXPECT_GE(exchange.lastAttemptCount(), 2);
    EXPECT_TRUE(capture.containsPart(QStringLiteral("响应超过256字节")));
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST(DownloadFrameExchange, SilentAttemptsLastAtLeastTheirTimeOut)
{
    // A port that is not open gets nothing, so every attempt ends by its
    // time-out; three of 300 ms never end before 900 ms (a coarse timer
    // may fire 15 ms early each time).
    DownloadFrameExchange exchange;
    FrameExchangeTiming timing;
    timing.serialAttempts = 3;
    // Without a pause between attempts the measured time comes from the time-outs alone, so an
    // attempt that ended early could not be hidden by a pause.
    timing.serialRetryPauseMs = 0;
    exchange.setTiming(timing);
    QSerialPort closedPort;
    exchange.setSerialPort(&closedPort);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(exchange.sendCommandAndWait(PlcDownloadProtocol::endFrame(1), 300, QStringLiteral("发送结束传输命令")));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(exchange.lastAttemptCount(), 3);
}

} // namespace
