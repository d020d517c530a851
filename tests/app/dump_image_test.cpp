// The dump prints the exact program image: fixture projects whose images are
// known (worked out by hand, or built in this process through the image
// builder from the same file), checked against what the built executable
// prints, with every CRC-32 and length of the printed image re-checked here.
#include "encoding/comm_interface_list.h"
#include "app/default_devices.h"
#include "communication/program_image_reader.h"
#include "encoding/image_layout.h"
#include "app_fixture.h"
#include "orvanta_run.h"
#include "encoding/global_data_encoder.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {

QString imageFixture(const char* name)
{
    return testsupport::fixturePath(QStringLiteral("app/images/") + QString::fromLatin1(name));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Bitwise CRC-32 (reflected 0xEDB88320, all-ones start and final XOR),
// written here on purpose rather than borrowed from the builder.
uint32_t crc32(const QByteArray& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

uint32_t be32At(const QByteArray& data, int at)
{
    if (at < 0 || at + 4 > data.size())
        return 0xFFFFFFFFu;
    return uint32_t(uint8_t(data[at])) << 24 | uint32_t(uint8_t(data[at + 1])) << 16 |
           uint32_t(uint8_t(data[at + 2])) << 8 | uint32_t(uint8_t(data[at + 3]));
}

// The bytes of an image line ("0XAA, 0X55, ..."); empty when any token is
// not of that form.
QByteArray bytesOfLine(const QByteArray& line)
{
    QByteArray bytes;
    const QList<QByteArray> tokens = line.trimmed().split(',');
    for (const QByteArray& raw : tokens) {
        const QByteArray token = raw.trimmed();
        bool ok = false;
        const uint value = token.mid(2).toUInt(&ok, 16);
        if (token.size() != 4 || !token.startsWith("0X") || !ok || token.mid(2) != token.mid(2).toUpper())
            return QByteArray();
        bytes.append(char(value));
    }
    return bytes;
}

// Checks the frame of an image without the builder: magic, version, part
// count, offsets and lengths adding up, the header CRC, each part's
// separator, data length and CRC, and that nothing follows the last part.
// Returns the four parts' data.
QList<QByteArray> checkFrame(const QByteArray& image)
{
    QList<QByteArray> parts;
    EXPECT_GE(image.size(), 80);
    if (image.size() < 80)
        return parts;
    EXPECT_EQ(uint8_t(image[0]), 0xAA);
    EXPECT_EQ(uint8_t(image[1]), 0x55);
    EXPECT_EQ(uint8_t(image[2]), 0x01) << "version";
    EXPECT_EQ(uint8_t(image[3]), 0x04) << "part count";
    EXPECT_EQ(be32At(image, 36), crc32(image.left(36))) << "header CRC";
    uint32_t expectedOffset = 0;
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(testing::Message() << "part " << n + 1);
        const uint32_t offset = be32At(image, 4 + 8 * n);
        const uint32_t length = be32At(image, 8 + 8 * n);
        EXPECT_EQ(offset, expectedOffset);
        expectedOffset += length;
        const int at = 40 + int(offset);
        if (length < 10 || at + int(length) > image.size()) {
            ADD_FAILURE() << "part runs past the image";
            return {};
        }
        EXPECT_EQ(uint8_t(image[at]), 0xFF);
        EXPECT_EQ(uint8_t(image[at + 1]), n + 1);
        const uint32_t dataLength = be32At(image, at + 2);
        EXPECT_EQ(dataLength + 10, length);
        const QByteArray data = image.mid(at + 6, int(length) - 10);
        EXPECT_EQ(be32At(image, at + int(length) - 4), crc32(data)) << "part CRC";
        // Every part's data starts with its item count.
        EXPECT_GE(data.size(), 4);
        parts.append(data);
    }
    EXPECT_EQ(int(expectedOffset) + 40, image.size()) << "nothing follows part 4";
    return parts;
}

using Dump = OrvantaRun;

class DumpImageTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QFileInfo::exists(testsupport::orvantaExecutable()))
            << testsupport::orvantaExecutable().toStdString();
    }

    void TearDown() override
    {
        Node::setContentFactory({});
        AppStateTest::TearDown();
    }

    Dump dump(const QString& project) const { return runOrvanta(home.path(), {QStringLiteral("--dump-raw"), project}); }

    // The image line of a project built in this process the way the dump
    // builds it: the window's default devices, the project loaded into a
    // scene with the real node content, the file's interface list (or the
    // default one) as module 1. Empty when the build fails.
    QString imageInProcess(const QString& project, QStringList* errors = nullptr)
    {
        DefaultDevices::create();
        QDMNodeContentWidget::installAsNodeContent();
        auto scene = std::make_shared<Scene>();
        scene->initUI(&canvasOwner);
        Node::m_count = 0;
        EXPECT_TRUE(scene->loadFromFile(project.toStdString()));

        CommInterfaceList interfaces;
        const QJsonValue listed = QJsonDocument::fromJson(readFile(project)).object().value("commInterfaces");
        if (listed.isArray())
            interfaces.deserialize(listed.toArray());
        else
            interfaces.createDefaults();
        const std::optional<QByteArray> commBytes = interfaces.assemble();
        EXPECT_TRUE(commBytes.has_value());

        GlobalDataEncoder encoder;
        encoder.setScene(scene);
        encoder.commInterfaceEncodings = commBytes.value_or(QByteArray());
        const bool built = encoder.generateGlobalEncoding();
        if (errors)
            *errors = encoder.validationErrors;
        return built ? encoder.getStructuredArrayRaw() : QString();
    }

    QTemporaryDir home;
    QObject canvasOwner;
};

TEST(DumpImageCrc, ReferenceRoutineHasTheStandardCheckValue)
{
    EXPECT_EQ(crc32(QByteArray("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(QByteArray()), 0u);
}

// One node with one sequential thread (head, action, state, foot), no
// devices, no variables, no interfaces: the whole 255-byte image is in the
// fixture, worked out by hand from the layout.
TEST_F(DumpImageTest, OneNodeProjectPrintsTheImageWorkedOutByHand)
{
    const QByteArray expected = readFile(imageFixture("one_node.image.txt"));
    ASSERT_TRUE(expected.endsWith('\n'));
    ASSERT_EQ(expected.count('\n'), 1);

    const Dump r = dump(imageFixture("one_node.json"));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(r.out, expected);

    const QByteArray image = bytesOfLine(r.out);
    ASSERT_EQ(image.size(), 255);
    const QList<QByteArray> parts = checkFrame(image);
    ASSERT_EQ(parts.size(), 4);
    // Data sizes: resources 32 + trigger header 6 + type mapping 60 +
    // system parameters 2; one thread row; one action entry; four records.
    EXPECT_EQ(parts[0].size(), 100);
    EXPECT_EQ(parts[1].size(), 16);
    EXPECT_EQ(parts[2].size(), 17);
    EXPECT_EQ(parts[3].size(), 42);
    EXPECT_EQ(parts[0].mid(98).toHex(), QByteArray("0005")) << "power-on restore M5";
    EXPECT_EQ(parts[2].mid(4, 1).toHex(), QByteArray("01")) << "启动 is priority-triggered";

    // The builder, fed the same file in this process, agrees.
    EXPECT_EQ(imageInProcess(imageFixture("one_node.json")).toUtf8() + '\n', expected);
}

// Three wired nodes with states, actions, waits, triggers, a delay, a flag
// trigger, a second thread, the default devices and interfaces.
TEST_F(DumpImageTest, LargerProjectPrintsWhatTheBuilderBuilds)
{
    const QString project = imageFixture("three_nodes.json");
    QStringList errors;
    const QString line = imageInProcess(project, &errors);
    ASSERT_FALSE(line.isEmpty()) << errors.join('\n').toStdString();

    const Dump r = dump(project);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(r.out.count('\n'), 1);
    EXPECT_EQ(QString::fromUtf8(r.out), line + '\n');

    const QByteArray image = bytesOfLine(r.out);
    ASSERT_FALSE(image.isEmpty());
    const QList<QByteArray> parts = checkFrame(image);
    ASSERT_EQ(parts.size(), 4);

    // Part 1: seven module offsets, ascending, inside the data.
    EXPECT_EQ(be32At(parts[0], 0), 7u);
    uint32_t previous = 0;
    for (int k = 0; k < 7; ++k) {
        const uint32_t offset = be32At(parts[0], 4 + 4 * k);
        EXPECT_GE(offset, previous);
        EXPECT_LE(offset + 32, uint32_t(parts[0].size()));
        previous = offset;
    }
    EXPECT_EQ(uint32_t(parts[0].size()) - 32 - previous, 2u) << "the system parameter module is last";
    EXPECT_EQ(parts[0].right(2).toHex(), QByteArray("000c")) << "power-on restore M12";
    // Part 2: one row per thread, by node and thread: node 1 records 1-9,
    // node 2 thread 1 records 10-18 and thread 2 19-22, node 3 23-29.
    EXPECT_EQ(parts[1].toHex(), QByteArray("00000004" "00000000" "00000008" "00000010" "00000018"
                                           "0001000100010009" "00020001000a0012" "0002000200130016"
                                           "000300010017001d"));
    // Part 3: one entry per action. Node 1: 复位 (1) has no pair; 送出 (2)
    // is line 2 of the node, its state line 4. Node 2 starts at record 9:
    // 压下 (priority) at 9 + 2, its state at 9 + 4.
    EXPECT_EQ(parts[2].toHex(), QByteArray("00000003" "00000000" "00000009" "01000012"
                                           "000100000001000000" "000100010002020403" "0002000109010b0d03"));
    // Part 4: every program line is one record; node 2 has two threads.
    EXPECT_EQ(be32At(parts[3], 0), 9u + 13u + 7u);
}

// A project whose encoding fails: the code is 7, nothing is printed.
TEST_F(DumpImageTest, FailingEncodingPrintsNothing)
{
    const QString project = imageFixture("encoding_fails.json");
    QStringList errors;
    EXPECT_TRUE(imageInProcess(project, &errors).isEmpty());
    // Node 2's action entry would need a pointer start of 300 in one byte.
    EXPECT_TRUE(errors.join('\n').contains(QStringLiteral("NodePtrStart"))) << errors.join('\n').toStdString();

    const Dump r = dump(project);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.left(200).toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

} // namespace

// Every fixture project that builds an image reads back through the
// download's reader: the header and all four parts check, and the parts and
// the variable map it finds are the ones this test finds on its own.
TEST_F(DumpImageTest, FixtureImagesReadBackThroughTheDownloadReader)
{
    const char* const kProjects[] = {"app/images/one_node.json", "app/images/three_nodes.json",
                                     "graph/full_project.json", "graph/legacy_project.json",
                                     "encoding/node_programs.json"};
    for (const char* name : kProjects) {
        QStringList errors;
        const QString line = imageInProcess(testsupport::fixturePath(QString::fromLatin1(name)), &errors);
        ASSERT_FALSE(line.isEmpty()) << name << ": " << errors.join('\n').toStdString();
        const QByteArray image = bytesOfLine(line.toLatin1());
        const QList<QByteArray> parts = checkFrame(image);
        ASSERT_EQ(parts.size(), 4) << name;

        ProgramImageLayout layout;
        QString error;
        ASSERT_TRUE(ProgramImageReader::read(image, &layout, &error)) << name << ": " << error.toStdString();
        EXPECT_EQ(layout.resourcePartOffset, 40) << name;
        EXPECT_EQ(image.mid(layout.resourceDataOffset, parts[0].size()), parts[0]) << name;
        const uint32_t mapOffset = be32At(parts[0], 4 + 4 * 5);
        const uint32_t nextOffset = be32At(parts[0], 4 + 4 * 6);
        EXPECT_EQ(layout.variableTypeMap, parts[0].mid(32 + int(mapOffset), int(nextOffset - mapOffset))) << name;
        for (int n = 1; n <= 4; ++n) {
            encoding::image::PartLocation location;
            ASSERT_TRUE(encoding::image::locatePart(image, encoding::image::Part(n), &location, &error)) << name;
            EXPECT_EQ(location.data, parts[n - 1]) << name << " part " << n;
        }
    }
}
