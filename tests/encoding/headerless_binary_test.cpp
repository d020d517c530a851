// The headerless binary form: its bytes, its module index, the failure of
// an index that cannot address a module, and a listing whose every byte
// position points at the bytes it shows.
#include "image_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace imagetest;

namespace {

QString stopThread(int thread)
{
    return QStringLiteral("L%1_T1([段头])-->\nL%1_1[停止]-->\n// 注释\n\nE%1_T1([段尾])").arg(thread);
}

// Every listing line "<hex>         // [字节 a(-b)] ..." shows exactly the
// bytes at a (to b) of the form; returns how many lines were checked.
int expectPositionsMatch(const QString& listing, const QByteArray& data, const QString& word)
{
    const QRegularExpression line(QStringLiteral("^([0-9A-F]{2}(?: [0-9A-F]{2})*)         // \\[%1 (\\d+)(?:-(\\d+))?\\]")
                                      .arg(word));
    int checked = 0;
    for (const QString& text : listing.split('\n')) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        const QByteArray shown = QByteArray::fromHex(m.captured(1).toLatin1());
        const int from = m.captured(2).toInt();
        if (m.capturedLength(3) > 0) {
            EXPECT_EQ(m.captured(3).toInt(), from + shown.size() - 1) << text.toStdString();
        }
        EXPECT_EQ(data.mid(from, shown.size()).toHex(' '), shown.toHex(' ')) << text.toStdString();
        ++checked;
    }
    return checked;
}

} // namespace

TEST_F(ImageTest, HeaderlessFormOfAnEncoderThatNeverRan)
{
    GlobalDataEncoder encoder;
    EXPECT_EQ(encoder.getBinaryEncodedData(), hex("07080808080808" "08" "FFFF"));
    EXPECT_EQ(encoder.getBinaryEncodedHexString(), QStringLiteral("07 08 08 08 08 08 08 08 FF FF"));

    const QString english = encoder.getBinaryEncodedFormatted(false);
    EXPECT_TRUE(english.contains(QStringLiteral(
        "07 08 08 08 08 08 08 08         // [Byte 0-7] Index header: module count=7, offsets=[8,8,8,8,8,8,8]")))
        << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("FF FF         // [Byte 8-9] System parameter data")));
    EXPECT_TRUE(english.contains(QStringLiteral("// Pointers (0 total):\n\n")));
    EXPECT_TRUE(english.endsWith(QStringLiteral("// Total resource bytes: 0 (pipeline: 0, sensors: 0, actuators: 0, "
                                                "trigger headers: 0, Modbus mapping: 0)\n"
                                                "// Total program data bytes: 10\n// Total bytes (all): 10\n"
                                                "// Total nodes: 0\n// Total threads: 0\n// Total instructions: 0\n"
                                                "// Total sensors: 0\n// Total actuators: 0")))
        << english.toStdString();
    EXPECT_EQ(encoder.getCompleteEncodingData(false), english);
    EXPECT_EQ(encoder.exportToString(), encoder.getBinaryEncodedFormatted(true));
    EXPECT_NE(encoder.exportToString(), english);
}

TEST_F(ImageTest, HeaderlessFormOfARunHoldsModulesThenNodesInIdOrder)
{
    Project project;
    project.addNode(7, QStringLiteral("乙"), stopThread(2));
    project.addNode(3, QStringLiteral("甲"), stopThread(1));
    auto encoder = project.encoder();
    encoder->commInterfaceEncodings = hex("0102030405");
    ASSERT_TRUE(encoder->generateGlobalEncoding()) << encoder->validationErrors.join('\n').toStdString();

    QString error = QStringLiteral("stale");
    const QByteArray data = encoder->getBinaryEncodedData(&error);
    EXPECT_TRUE(error.isEmpty());

    // Index: count 7, then each module's start from byte 0 of the form.
    QByteArray modules;
    QByteArray index(1, char(7));
    int start = 8;
    for (int m = 0; m < 7; ++m) {
        index.append(char(start));
        start += int(encoder->getModuleEncoding(m).size());
        modules += encoder->getModuleEncoding(m);
    }
    EXPECT_EQ(data.left(8).toHex(' '), index.toHex(' '));
    EXPECT_EQ(quint8(data[2]), 8);   // no pipelines: module 1 starts where module 0 would
    EXPECT_EQ(data.mid(8, modules.size()), modules);

    // Nodes in ascending id: header record, then the records of the program
    // lines (comment and blank lines have none).
    QByteArray nodes;
    for (int id : {3, 7}) {
        const NodeEncodingData node = encoder->getNodeEncoding(id);
        for (const QString& line : encoding::image::instructionLines(node.triggerHeader + '\n' + node.numericCode))
            nodes += encoding::image::encodeCSVLineToBinary(line);
    }
    EXPECT_EQ(data.mid(8 + modules.size()).toHex(' '), nodes.toHex(' '));
    EXPECT_EQ(data.size(), 8 + modules.size() + nodes.size());

    for (bool chinese : {true, false}) {
        const QString listing = encoder->getBinaryEncodedFormatted(chinese);
        const QString word = chinese ? QStringLiteral("字节") : QStringLiteral("Byte");
        // Index, modules 1, 4, 5 and 6, and two headers and six records.
        EXPECT_EQ(expectPositionsMatch(listing, data, word), 1 + 4 + 8) << listing.toStdString();
        EXPECT_LT(listing.indexOf(QStringLiteral("3: 甲")), listing.indexOf(QStringLiteral("7: 乙")));
    }
    const QString chinese = encoder->getBinaryEncodedFormatted(true);
    EXPECT_TRUE(chinese.contains(QStringLiteral("// 节点 3: 甲 - 线程 1\n3, 1, 1, 3\n"))) << chinese.toStdString();
    EXPECT_TRUE(chinese.contains(QStringLiteral("// 总字节数: %1\n").arg(data.size())));
}

TEST_F(ImageTest, HeaderlessFormRefusesAModuleItsIndexCannotAddress)
{
    Project project;
    project.addNode(1, QStringLiteral("甲"), stopThread(1));
    auto encoder = project.encoder();

    struct Case {
        int interfaceBytes;
        const char* error;   // empty: the form is made
    };
    const Case cases[] = {
        // The system parameter module starts behind the interfaces, one node's
        // 6-byte trigger header and the 60-byte Modbus mapping: 8 + 181 + 66.
        {181, ""},
        {182, "无头二进制格式: 模块6 (系统参数模块) 的起始偏移量 256 超出1字节范围 (0-255)"},
        // The first module that cannot be addressed is named.
        {300, "无头二进制格式: 模块2 (传感器数据) 的起始偏移量 308 超出1字节范围 (0-255)"},
    };
    for (const Case& c : cases) {
        encoder->commInterfaceEncodings = QByteArray(c.interfaceBytes, '\x11');
        ASSERT_TRUE(encoder->generateGlobalEncoding());
        QString error;
        const QByteArray data = encoder->getBinaryEncodedData(&error);
        EXPECT_EQ(error.toStdString(), c.error) << c.interfaceBytes;
        if (*c.error) {
            EXPECT_TRUE(data.isEmpty());
            EXPECT_TRUE(encoder->getBinaryEncodedHexString().isEmpty());
            EXPECT_EQ(encoder->getBinaryEncodedFormatted(true),
                      QStringLiteral("// 无法生成无头二进制格式:\n// ") + QString::fromUtf8(c.error));
        } else {
            EXPECT_EQ(quint8(data[7]), 255);
            EXPECT_EQ(expectPositionsMatch(encoder->getBinaryEncodedFormatted(true), data, QStringLiteral("字节")),
                      1 + 4 + 4);
        }
    }
}

TEST_F(ImageTest, HeaderlessListingExport)
{
    Project project;
    project.addNode(1, QStringLiteral("甲"), stopThread(1));
    auto encoder = project.encoder();
    ASSERT_TRUE(encoder->generateGlobalEncoding());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("global_encoding.txt"));

    QString error;
    ASSERT_TRUE(encoder->exportToFile(path, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), encoder->exportToString());
    file.close();

    // A form that cannot be made writes nothing and keeps the old file.
    encoder->commInterfaceEncodings = QByteArray(300, '\x11');
    ASSERT_TRUE(encoder->generateGlobalEncoding());
    EXPECT_FALSE(encoder->exportToFile(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("模块2"))) << error.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("// 第2部分: 节点程序编码")));

    // A file that cannot be written is reported, not taken for success.
    encoder->commInterfaceEncodings.clear();
    ASSERT_TRUE(encoder->generateGlobalEncoding());
    EXPECT_FALSE(encoder->exportToFile(dir.filePath(QStringLiteral("missing/dir/x.txt")), &error));
}
