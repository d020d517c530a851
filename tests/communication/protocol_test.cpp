/*
 * Compares checksums, request frames and reply judgements with literal bytes, without a port or a
 * peer. Frames from PlcDownloadProtocol carry no CRC and appendCrc16Modbus adds it for the serial
 * line, whereas ModbusMaster's frames already include theirs. A serial reply takes two steps: its
 * length is worked out first, with the CRC, and isAcknowledgement then compares it with the
 * request, without the CRC. For TCP replies the tests use the second step alone and have it ignore
 * the unit.
 */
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
    // 0x4B37 is the well-known check value of the Modbus CRC over these nine digits. Every
    // implementation is held to it, so a frame closed by one is accepted by another.
    const QByteArray digits("123456789");
    EXPECT_EQ(crc16Modbus(digits), 0x4B37);
    EXPECT_EQ(ModbusMaster::calculateCRC(reinterpret_cast<const uint8_t*>(digits.constData()), digits.size()), 0x4B37);
    // With length 0 the result is the untouched initial value, even for a null pointer.
    EXPECT_EQ(ModbusMaster::calculateCRC(nullptr, 0), 0xFFFF);
    EXPECT_EQ(crc16Modbus(QByteArray()), 0xFFFF);
    // One byte runs one table entry: 0xFFFF ^ byte indexes it.
    EXPECT_EQ(crc16Modbus(QByteArray(1, '\xFE')), 0xC0C1 ^ 0x00FF);
    // 0xFF ^ 0x7F is 0x80 and picks entry 128; the zero byte below gives 0xFF and picks entry 255.
    // The 0x00FF is what remains of the initial value after its shift by eight bits.
    EXPECT_EQ(crc16Modbus(QByteArray(1, '\x7F')), 0xA001 ^ 0x00FF);
    EXPECT_EQ(crc16Modbus(QByteArray(1, '\x00')), 0x4040 ^ 0x00FF);
    // Fed in pieces, the running form gives the same value.
    const uint16_t firstPart = encoding::crc16ModbusUpdate(encoding::kCrc16ModbusInitial, digits.constData(), 4);
    EXPECT_EQ(encoding::crc16ModbusUpdate(firstPart, digits.constData() + 4, 5), 0x4B37);
    const auto* digitBytes = reinterpret_cast<const unsigned char*>(digits.constData());
    EXPECT_EQ(crc16_modbus_calc(digitBytes, 9), 0x4B37);
    EXPECT_EQ(crc16_modbus_calc(digitBytes, 0), 0xFFFF);
    // Entries 1, 128 and 255 are those the single bytes above looked up.
    EXPECT_EQ(crc16Modbus_table[0], 0x0000);
    EXPECT_EQ(crc16Modbus_table[1], 0xC0C1);
    EXPECT_EQ(crc16Modbus_table[128], 0xA001);
    EXPECT_EQ(crc16Modbus_table[255], 0x4040);
    // The two byte tables of the master run the same CRC.
    uint8_t first = 0xFF;
    uint8_t second = 0xFF;
    // The index must be taken before `first` is overwritten, and `first` needs the old `second`.
    // At the end `first` is 0x37, the byte that goes on the line first, and `second` is 0x4B, so
    // the value is put together with `second` on top. Despite its name, auchCRCHi feeds the low
    // byte of that value.
    for (char byte : digits) {
        const uint8_t index = first ^ static_cast<uint8_t>(byte);
        first = second ^ ModbusMaster::auchCRCHi[index];
        second = ModbusMaster::auchCRCLo[index];
    }
    EXPECT_EQ((second << 8) | first, 0x4B37);
    const unsigned char lrcInput[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
    // The LRC is the two's complement of the byte sum: 0x01 + 0x03 + 0x0A = 0x0E, and 0x100 - 0x0E
    // = 0xF2.
    EXPECT_EQ(verifyLRC(lrcInput, 6), 0xF2);
    EXPECT_EQ(verifyLRC(nullptr, 0), 0);

    QByteArray end = PlcDownloadProtocol::endFrame(1);
    // The CRC is appended low byte first, so E2 C1 at the end stands for 0xC1E2.
    appendCrc16Modbus(end);
    EXPECT_EQ(end, hex("0170020003E2C1"));
    EXPECT_TRUE(hasValidCrc16Modbus(end));
    // Changes a data byte and leaves the old CRC in place, which the check has to notice.
    end[3] = 1;
    EXPECT_FALSE(hasValidCrc16Modbus(end));
}

TEST(ModbusMasterFrames, RequestForms)
{
    EXPECT_EQ(ModbusMaster::buildReadHoldingRegistersFrame(1, 0, 10), hex("01030000000AC5CD"));
    // Three bytes fill one and a half registers, so a 00 is added, the register count becomes 2
    // and the byte count 4. The 13 bytes are 7 of header, 4 of data and 2 of CRC.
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
    // The fragment's count byte covers its index, its length and the data: 2 + 2 + 240 = 244, or
    // 0xF4. As it is one byte, a fragment can hold no more than 251 data bytes.
    const QByteArray image240(240, '\x5A');
    // The two ways of writing 1000 differ: the start frame sends it as 00 00 03 E8, highest byte
    // first, while the 32-bit register frame sends the low word first, 03E8 0000.
    const Case cases[] = {
        {"start 1000", PlcDownloadProtocol::startFrame(1, 1000), hex("017006000100 0003E8")},
        {"end", PlcDownloadProtocol::endFrame(7), hex("0770020003")},
        {"fragment 240", PlcDownloadProtocol::fragmentFrame(1, 0, image240), hex("0171F4000000F0") + image240},
        {"32-bit register", PlcDownloadProtocol::register32Frame(1, 6300, 1000), hex("0110189C00020403E80000")},
        {"16-bit register", PlcDownloadProtocol::register16Frame(1, 6008, 3), hex("011017780001020003")},
    };
    // Comparing the spaced hex text makes a failure show both frames in readable form.
    for (const Case& c : cases)
        EXPECT_EQ(c.frame.toHex(' '), c.expected.toHex(' ')) << c.name;

    // The fallback map: G, W, V, F, T, C and four K entries, count 0.
    const QByteArray fallback = PlcDownloadProtocol::fallbackMapBlock();
    EXPECT_EQ(fallback.size(), 60);
    EXPECT_EQ(fallback.mid(6, 6), hex("5700001088B8"));
    EXPECT_EQ(fallback.right(6), hex("4B00001036B0"));

    const QByteArray map = PlcDownloadProtocol::mapFrame(1, QByteArray(60, '\x11'));
    // 5 bytes of header and the 60 of the block.
    EXPECT_EQ(map.size(), 65);
    EXPECT_EQ(map.left(5), hex("0170480005"));
}

TEST(DownloadFrames, MapBlockIsFoundByItsSignature)
{
    // Four entries of 6 bytes whose function codes (byte 3 of each) are
    // 0x0F or 0x10, headed by a 'G'.
    const QByteArray entries = hex("470000107530" "4200000F0FA0" "5700001088B8" "560000100FA0");
    // Keeps a match away from the image end. A block at position p counts only while p + 66 is
    // less than the image size: in the first case 3 + 66 = 69 lies within 93 bytes, but with the G
    // at 10 in an image of 76 bytes the sum equals the size and the block is refused.
    const QByteArray after(66, '\0');
    struct Case {
        const char* name;
        QByteArray image;
        int position;
    };
    const Case cases[] = {
        {"after other bytes", hex("FF0100") + entries + after, 3},
        {"at the start", entries + after, 0},
        {"the first of two", hex("AA") + entries + entries + after, 1},
        {"a G whose fourth entry writes no registers", hex("470000107530" "4200000F0FA0" "5700001088B8" "56000003") + after, -1},
        {"66 bytes from the G reach the image end", QByteArray(10, '\0') + entries + QByteArray(66 - 24, '\0'), -1},
        {"an image of 66 bytes", entries + QByteArray(66 - 24, '\0'), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlcDownloadProtocol::findMapBlockBySignature(c.image), c.position) << c.name;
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
    // 35006 is 0x88BE and a 32-bit value takes two registers, so the echo has to carry 88BE and
    // 0002.
    const QByteArray write = PlcDownloadProtocol::register32Frame(1, 35006, 100000);
    const QByteArray fragment5 = PlcDownloadProtocol::fragmentFrame(1, 5, "abc");
    // The length follows from the reply's form, not from whether it suits the request: 8 bytes for
    // a write echo, 5 for an exception, and 3 + count + 2 for 0x70 and 0x71. A reply that does not
    // acknowledge still has a known end.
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
        // The CRC goes on a copy, since the length counts it and the judgement takes the reply
        // without it.
        QByteArray reply = c.replyWithoutCrc;
        appendCrc16Modbus(reply);
        EXPECT_EQ(PlcDownloadProtocol::expectedSerialReplyLength(reply), c.expectedLength) << c.name;
        EXPECT_EQ(PlcDownloadProtocol::isAcknowledgement(c.request, c.replyWithoutCrc), c.acknowledges) << c.name;
    }
    // A control reply is whole where a CRC closes it, whatever its form;
    // a piece of it is not.
    QByteArray uncounted = hex("01700003");
    appendCrc16Modbus(uncounted);
    // Read as a counted reply, the third byte 00 would put the end at 3 + 0 + 2 = 5; the CRC shows
    // that it is at 6. The two bytes behind it are left for whatever comes next.
    EXPECT_EQ(PlcDownloadProtocol::completeSerialReplyLength(uncounted + hex("0110")), 6);
    EXPECT_EQ(PlcDownloadProtocol::completeSerialReplyLength(uncounted.left(5)), -1);
    EXPECT_EQ(PlcDownloadProtocol::completeSerialReplyLength(hex("0170")), -1);
    QByteArray echo = hex("011088BE0002");
    appendCrc16Modbus(echo);
    // One byte short of the 8 is still no whole reply.
    EXPECT_EQ(PlcDownloadProtocol::completeSerialReplyLength(echo.left(7)), -1);
    EXPECT_EQ(PlcDownloadProtocol::completeSerialReplyLength(echo), 8);

    // Two bytes tell nothing yet about a reply that counts its data.
    EXPECT_EQ(PlcDownloadProtocol::expectedSerialReplyLength(hex("0170")), -1);
    EXPECT_EQ(PlcDownloadProtocol::expectedSerialReplyLength(hex("01")), -1);
}

TEST(DownloadFrames, ControlRepliesOfEveryFormAndTheSizeCap)
{
    auto withCrc = [](const char* text) {
        QByteArray frame = QByteArray::fromHex(text);
        appendCrc16Modbus(frame);
        return frame;
    };
    struct Case {
        const char* name;
        QByteArray received;
        int length;
    };
    QByteArray tooLong = hex("0170") + QByteArray(400, '\x55');
    // The shortest control reply is two bytes and a CRC, so three bytes cannot be one. The read
    // replies lie on either side of the cap: a count of 0xFB gives 3 + 251 + 2 = 256 bytes and
    // passes, 0xFC gives 257 and is refused.
    const Case cases[] = {
        {"slave and function alone", withCrc("0170"), 4},
        {"three bytes before the CRC", withCrc("017000"), 5},
        {"counted end reply", withCrc("0170020003"), 7},
        {"counted map reply", withCrc("0170020005"), 7},
        {"counted reply with the next bytes behind it", withCrc("0170020003") + hex("0110"), 7},
        {"three bytes are no reply", hex("0170FF"), -1},
        {"no CRC closes within 256 bytes", tooLong, -1},
        {"a read counting more than a frame holds", hex("0103FC") + QByteArray(300, '\0'), -1},
        {"a reply of exactly 256 bytes", hex("0103FB") + QByteArray(253, '\0'), 256},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlcDownloadProtocol::completeSerialReplyLength(c.received), c.length) << c.name;

    // A CRC that closes only past the cap is not looked for.
    QByteArray late = hex("0170") + QByteArray(300, '\x55');
    // The CRC closes this frame at 2 + 300 + 2 = 304 bytes.
    appendCrc16Modbus(late);
    EXPECT_EQ(PlcDownloadProtocol::completeSerialReplyLength(late), -1);
    EXPECT_EQ(PlcDownloadProtocol::kMaxSerialReplySize, 256);
}

TEST(DownloadFrames, TcpRepliesAreJudgedAsOnTheSerialLineButForTheUnit)
{
    // The pdu of a reply behind its MBAP header: unit, function, data.
    struct Case {
        const char* name;
        QByteArray request;
        QByteArray reply;
        bool acknowledges;
    };
    const QByteArray fragment7 = PlcDownloadProtocol::fragmentFrame(1, 7, "abcd");
    const QByteArray write = PlcDownloadProtocol::register16Frame(1, 0x0100, 5);
    // A fragment acknowledgement and a write echo must match to the last byte, so one missing or
    // one extra refuses them. A control reply may consist of unit and function alone, but the
    // function has to be 0x70.
    const Case cases[] = {
        {"fragment 7", fragment7, hex("0171020007"), true},
        {"fragment 7 through a gateway naming unit 2", fragment7, hex("0271020007"), true},
        {"truncated fragment ack", fragment7, hex("0171"), false},
        {"ack of fragment 8", fragment7, hex("0171020008"), false},
        {"fragment ack with a byte more", fragment7, hex("017102000700"), false},
        {"write echo", write, hex("011001000001"), true},
        {"echo of another register", write, hex("011001010001"), false},
        {"echo without its count", write, hex("01100100"), false},
        {"bare control reply", PlcDownloadProtocol::endFrame(1), hex("0170"), true},
        {"control answered by a fragment ack", PlcDownloadProtocol::endFrame(1), hex("0171020003"), false},
    };
    // Ignore skips the first byte of the reply only; function, index and register are still
    // compared with the request.
    for (const Case& c : cases)
        EXPECT_EQ(PlcDownloadProtocol::isAcknowledgement(c.request, c.reply, PlcDownloadProtocol::SlaveCheck::Ignore),
                  c.acknowledges)
            << c.name;
    // On the serial line the slave byte names who answered.
    EXPECT_FALSE(PlcDownloadProtocol::isAcknowledgement(fragment7, hex("0271020007")));
}

} // namespace
