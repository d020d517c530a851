// The communication blocks of the image's resource part, built by the real
// image builder around hand-made block bytes: what the controller takes
// from serial and CAN blocks and what it ignores.
#include "sim_fixture.h"

namespace {

using namespace simtest;

// High byte first: 0x1234 is appended as 12 34. Bits above the low 16 are lost.
void appendU16(QByteArray* b, int v)
{
    b->append(char(v >> 8));
    b->append(char(v));
}

// Four bytes, highest first: 9600 is 0x2580 and becomes 00 00 25 80.
void appendU32(QByteArray* b, uint32_t v)
{
    for (int k = 3; k >= 0; --k)
        b->append(char(v >> (8 * k)));
}

// A serial block: port, baud, 8N1, slave or master, station and its rows
// (13 bytes each; `rowBytes` may hold fewer rows than `rows` says).
QByteArray serialBlock(int port, uint32_t baud, bool slave, int station, int rows, const QByteArray& rowBytes = {})
{
    // The leading 1 marks a serial block, where a CAN block has 2. Without rows the body is 12
    // bytes.
    QByteArray body;
    body.append(char(1));
    body.append(char(port));
    appendU32(&body, baud);
    body.append(char(8)).append(char(1)).append(char(0)).append(char(slave ? 1 : 0));
    body.append(char(station)).append(char(rows));
    body.append(rowBytes);
    QByteArray block;
    // The length prefix counts the body without its own two bytes and is taken from the bytes
    // really present. A row count that promises more therefore gives a block with a correct length
    // but missing rows.
    appendU16(&block, int(body.size()));
    return block + body;
}

// A master row: enable, local index, direction, slave address, length,
// slave station, error flag.
QByteArray masterRow(int enable, int local, int direction, int address, int length, int station, int error)
{
    // The fields add up to the 13 bytes of a row, including the two zero bytes between direction
    // and address.
    QByteArray row;
    appendU16(&row, enable);
    appendU16(&row, local);
    row.append(char(direction)).append(char(0)).append(char(0));
    appendU16(&row, address);
    row.append(char(length)).append(char(station));
    appendU16(&row, error);
    return row;
}

// A CAN block: baud in kbit/s, the row count and the row bytes (11 each).
QByteArray canBlock(int kbps, int rows, const QByteArray& rowBytes)
{
    QByteArray body;
    body.append(char(2));
    appendU16(&body, kbps);
    body.append(char(rows));
    body.append(rowBytes);
    QByteArray block;
    appendU16(&block, int(body.size()));
    return block + body;
}

// A CAN row of 11 bytes: enable, direction, function, address, standard id, data length and error
// flag. The address comes before the id, and the two-byte fields are high byte first.
QByteArray canRow(int enable, int direction, int function, int address, int stdId, int length, int error)
{
    QByteArray row;
    appendU16(&row, enable);
    row.append(char(direction)).append(char(function));
    appendU16(&row, address);
    appendU16(&row, stdId);
    row.append(char(length));
    appendU16(&row, error);
    return row;
}

class InterfaceBlocks : public SimulatorTest {
protected:
    // Parses the image of a one-node project whose resource part carries
    // these blocks.
    bool parseWith(const QByteArray& blocks, Tessary::PlcWkParser* parser)
    {
        Project project;
        project.addNode(1, QStringLiteral("节点"), program({QStringLiteral("L1_1[停止]-->")}));
        testsupport::LogCapture quiet;
        auto encoder = project.encoder();
        // The blocks must be in place before generateGlobalEncoding builds the image. The parse
        // result is returned rather than checked here, so that tests can also expect a refusal.
        encoder->commInterfaceEncodings = blocks;
        EXPECT_TRUE(encoder->generateGlobalEncoding());
        return parser->parseHexString(encoder->getStructuredArrayRaw(), true);
    }
};

TEST_F(InterfaceBlocks, TwoSerialBlocksAreTakenAndMasterRowsRead)
{
    // The slave block promises two rows and carries none, which is accepted because a slave's rows
    // are not read. The third block names port 1 again with another baud rate, so an overwrite of
    // the first would show.
    const QByteArray blocks = serialBlock(1, 9600, true, 5, 2)                       // slave: rows ignored
                              + serialBlock(2, 115200, false, 7, 1, masterRow(1, 300, 1, 0x1234, 4, 9, 2))
                              + serialBlock(1, 19200, false, 8, 0);                     // a third: ignored
    Tessary::PlcWkParser parser;
    ASSERT_TRUE(parseWith(blocks, &parser)) << parser.errorText().toStdString();
    const Tessary::plc_controller_config_t& c = parser.config();
    EXPECT_EQ(c.com[0].valid, 1);
    EXPECT_EQ(c.com[0].is_slave, 1);
    EXPECT_EQ(c.com[0].row_count, 2);
    EXPECT_EQ(c.com[1].com, 2);
    EXPECT_EQ(c.com[1].row_count, 1);
    EXPECT_EQ(c.sys_parm.com1_baud, 9600u) << "the third block changes nothing";
    EXPECT_EQ(c.sys_parm.com1_station, 5);
    EXPECT_EQ(c.sys_parm.com2_baud, 115200u);
    // The row's fields have different values wherever a mix-up is likely, and 300 and 0x1234 need
    // both of their bytes, so swapped fields or bytes would be noticed.
    const Tessary::plc_master_row_t& row = c.sfbasic.com2_rows[0];
    EXPECT_EQ(row.enable, 1);
    EXPECT_EQ(row.local_index, 300);
    EXPECT_EQ(row.direction, 1);
    EXPECT_EQ(row.slave_address, 0x1234);
    EXPECT_EQ(row.length, 4);
    EXPECT_EQ(row.slave_station, 9);
    EXPECT_EQ(row.error_flag, 2);
    EXPECT_EQ(c.sfbasic.com1_rows[0].enable, 0) << "the slave block's rows are not read";
}

TEST_F(InterfaceBlocks, CanRowsAreReadAndAShortBlockKeepsOnlyItsBaudRate)
{
    const QByteArray rows = canRow(1, 2, 3, 0x0456, 0x0123, 8, 1) + canRow(1, 1, 4, 0x0789, 0x0321, 2, 0);
    Tessary::PlcWkParser parser;
    ASSERT_TRUE(parseWith(canBlock(500, 2, rows), &parser)) << parser.errorText().toStdString();
    const Tessary::plc_sfbasic_t& b = parser.config().sfbasic;
    EXPECT_EQ(parser.config().sys_parm.can_baud_kbps, 500);
    // This is the index of the last row, not a count: two rows give 1.
    EXPECT_EQ(b.can_last_row, 1);
    EXPECT_EQ(b.can_rows[0].std_id, 0x0123);
    EXPECT_EQ(b.can_rows[0].ext_address, 0x0456);
    EXPECT_EQ(b.can_rows[0].ext_function, 3);
    EXPECT_EQ(b.can_rows[0].direction, 2);
    EXPECT_EQ(b.can_rows[0].data_length, 8);
    EXPECT_EQ(b.can_rows[0].error_flag, 1);
    EXPECT_EQ(b.can_rows[1].std_id, 0x0321);

    // Three rows need 33 bytes and only 22 follow. Unlike a master's missing serial rows, this
    // does not fail the parse: the baud rate is taken and the rows are left out.
    Tessary::PlcWkParser shortBlock;
    ASSERT_TRUE(parseWith(canBlock(250, 3, rows), &shortBlock)) << shortBlock.errorText().toStdString();
    EXPECT_EQ(shortBlock.config().sys_parm.can_baud_kbps, 250);
    EXPECT_EQ(shortBlock.config().sfbasic.can_rows[0].std_id, 0) << "three rows promised, two given: none read";
}

TEST_F(InterfaceBlocks, BrokenBlocksAreRefusedWithTheirMessage)
{
    // The first block announces 0x0040 = 64 bytes but has one; the second has 3 body bytes where
    // the fixed serial fields take 12; the third promises two rows, 26 bytes, and brings 13. The
    // raw arrays are given their size explicitly because they contain zero bytes, which would
    // otherwise end the string.
    const struct {
        const char* what;
        QByteArray blocks;
        const char* error;
    } cases[] = {
        {"block past its module", QByteArray("\x00\x40\x01", 3), "COM/CAN block exceeds section or empty"},
        {"short serial block", QByteArray("\x00\x03\x01\x01\x00", 5), "COM block too short"},
        {"master rows missing", serialBlock(1, 9600, false, 1, 2, masterRow(1, 0, 0, 0, 1, 1, 0)),
         "COM block row data truncated"},
    };
    for (const auto& c : cases) {
        // A new parser for each case keeps an earlier case's error text from satisfying the
        // comparison.
        Tessary::PlcWkParser parser;
        EXPECT_FALSE(parseWith(c.blocks, &parser)) << c.what;
        EXPECT_EQ(parser.errorText().toStdString(), c.error) << c.what;
    }
}

} // namespace
