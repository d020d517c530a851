#include "communication/modbus_crc.h"
#include "communication/modbus_master.h"
#include "communication/plc_download_protocol.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

TEST(ModbusChecksums, PublishedCheckValuesAndTables)
{
    const QByteArray digits("123456789");
    EXPECT_EQ(crc16Modbus(digits), 0x4B37);
    EXPECT_EQ(ModbusMaster::calculateCRC(reinterpret_cast<const uint8_t*>(digits.constData()), digits.size()), 0x4B37);
    EXPECT_EQ(ModbusMaster::calculateCRC(nullptr, 0), 0xFFFF);
    EXPECT_EQ(crc16Modbus(QByteArray()), 0xFFFF);
    // One byte runs one table entry: 0xFFFF ^ byte indexes it.
    EXPECT_EQ(crc16Modbus(QByteArray(1, '\xFE')), 0xC0C1 ^ 0x00FF);
    EXPECT_EQ(crc16Modbus(QByteArray(1, '\x7F')), 0xA001 ^ 0x00FF);
    EXPECT_EQ(crc16Modbus(QByteArray(1, '\x00')), 0x4040 ^ 0x00FF);
    const unsigned char lrcInput[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
    EXPECT_EQ(verifyLRC(lrcInput, 6), 0xF2);
    EXPECT_EQ(verifyLRC(nullptr, 0), 0);

    QByteArray end = PlcDownloadProtocol::endFrame(1);
    appendCrc16Modbus(end);
    EXPECT_EQ(end, hex("0170020003E2C1"));
    EXPECT_TRUE(hasValidCrc16Modbus(end));
    end[3] = 1;
    EXPECT_FALSE(hasValidCrc16Modbus(end));
}

TEST(ModbusMasterFrames, RequestForms)
{
    EXPECT_EQ(ModbusMaster::buildReadHoldingRegistersFrame(1, 0, 10), hex("01030000000AC5CD"));
    const QByteArray padded = ModbusMaster::buildWriteMultipleRegistersFrame(1, 0x10, hex("AABBCC"));
    EXPECT_EQ(padded.left(11), hex("01100010000204AABBCC00"));
    EXPECT_EQ(padded.size(), 13);
}

TEST(DownloadFrames, FormsOfTheProtocol)
{
    struct Case {
        const char* name;
        QByteArray frame;
        QByteArray expected;
    };
    const QByteArray image240(240, '\x5A');
    const Case cases[] = {
        {"start 1000", PlcDownloadProtocol::startFrame(1, 1000), hex("017006000100 0003E8")},
        {"end", PlcDownloadProtocol::endFrame(7), hex("0770020003")},
        {"fragment 240", PlcDownloadProtocol::fragmentFrame(1, 0, image240), hex("0171F4000000F0") + image240},
        {"32-bit register", PlcDownloadProtocol::register32Frame(1, 6300, 1000), hex("0110189C00020403E80000")},
        {"16-bit register", PlcDownloadProtocol::register16Frame(1, 6008, 3), hex("011017780001020003")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.frame.toHex(' '), c.expected.toHex(' ')) << c.name;

    const QByteArray map = PlcDownloadProtocol::mapFrame(1, QByteArray(60, '\x11'));
    EXPECT_EQ(map.size(), 65);
    EXPECT_EQ(map.left(5), hex("0170480005"));
}

TEST(DownloadFrames, SerialReplyIsJudgedOnlyWhenWholeAndAcknowledging)
{
    struct Case {
        const char* name;
        QByteArray request;
        QByteArray replyWithoutCrc;
        int expectedLength;
        bool acknowledges;
    };
    const QByteArray write = PlcDownloadProtocol::register32Frame(1, 35006, 100000);
    const QByteArray fragment5 = PlcDownloadProtocol::fragmentFrame(1, 5, "abc");
    const Case cases[] = {
        {"write echo", write, hex("011088BE0002"), 8, true},
        {"echo with other count", write, hex("011088BE0001"), 8, false},
        {"exception to a write", write, hex("019002"), 5, false},
        {"wrong slave", write, hex("021088BE0002"), 8, false},
        {"fragment 5", fragment5, hex("0171020005"), 7, true},
        {"reply for fragment 6", fragment5, hex("0171020006"), 7, false},
        {"control reply", PlcDownloadProtocol::endFrame(1), hex("0170020003"), 7, true},
        {"control answered by 0x71", PlcDownloadProtocol::endFrame(1), hex("0171020003"), 7, false},
    };
    for (const Case& c : cases) {
        QByteArray reply = c.replyWithoutCrc;
        appendCrc16Modbus(reply);
        EXPECT_EQ(PlcDownloadProtocol::expectedSerialReplyLength(reply), c.expectedLength) << c.name;
        EXPECT_EQ(PlcDownloadProtocol::isAcknowledgement(c.request, c.replyWithoutCrc), c.acknowledges) << c.name;
    }
    // A control reply is whole where a CRC closes it, whatever its form;
    // a piece of it is not.
    QByteArray uncounted = hex("01700003");
    appendCrc16Modbus(uncounted);
    EXPECT_EQ(PlcDownloadProtocol::completeSerialReplyLength(uncounted + hex("0110")), 6);
    EXPECT_EQ(PlcDownloadProtocol::completeSerialReplyLength(uncounted.left(5)), -1);
    EXPECT_EQ(PlcDownloadProtocol::completeSerialReplyLength(hex("0170")), -1);
    QByteArray echo = hex("011088BE0002");
    appendCrc16Modbus(echo);
    EXPECT_EQ(PlcDownloadProtocol::completeSerialReplyLength(echo.left(7)), -1);
    EXPECT_EQ(PlcDownloadProtocol::completeSerialReplyLength(echo), 8);

    // Two bytes tell nothing yet about a reply that counts its data.
    EXPECT_EQ(PlcDownloadProtocol::expectedSerialReplyLength(hex("0170")), -1);
    EXPECT_EQ(PlcDownloadProtocol::expectedSerialReplyLength(hex("01")), -1);
}

} // namespace
