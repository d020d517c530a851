// The download package: its bytes checked field by field and with a CRC-32
// computed by Python's zlib, its listing, and the export command end to end.
#include "encoding/comm_interface_list.h"
#include "app/communication_dialog.h"
#include "app/download_package.h"
#include "download_fixture.h"
#include "variables/typed_variable_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// CRC-32 of the bytes as zlib computes it, in another process.
uint32_t zlibCrc32(const QByteArray& bytes)
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c", "import sys,zlib; print(zlib.crc32(sys.stdin.buffer.read()))"});
    python.write(bytes);
    // The script reads until end of input, so without closing the channel it would never print and
    // the wait would time out.
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(10000));
    return python.readAllStandardOutput().trimmed().toUInt();
}

uint32_t be32At(const QByteArray& bytes, int at)
{
    // Reads four bytes without a bounds check; the caller must make sure that at + 4 lies within
    // the data.
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

uint16_t be16At(const QByteArray& bytes, int at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which the overwrite test relies on to stand for
    // a file that is not there.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The frame records after the header, each u16 length and bytes.
QList<QByteArray> frameRecords(const QByteArray& package)
{
    QList<QByteArray> frames;
    int at = DownloadPackageFile::kHeaderSize;
    // The last four bytes are the CRC, so a record may begin only while its two length bytes fit
    // before them.
    while (at + 2 <= package.size() - 4) {
        const int length = be16At(package, at);
        frames << package.mid(at + 2, length);
        at += 2 + length;
    }
    // A wrong length would make the walk stop short of the CRC or run past it, so landing exactly
    // on it checks all the lengths together.
    EXPECT_EQ(at, package.size() - 4);
    return frames;
}

TEST(DownloadPackageFile, HeaderRecordsAndCrcAsLaidOut)
{
    struct Case {
        uint32_t imageLength;
        uint32_t fragments;
    };
    // Fragments hold 240 bytes and a partial one counts in full: 65536 is 273 * 240 + 16, hence
    // 274, while an empty image has none.
    const Case cases[] = {{0, 0}, {1, 1}, {240, 1}, {241, 2}, {65536, 274}};
    // The 300-byte frame needs both bytes of its length field, and the empty frame must still get
    // a record with length zero.
    const QList<QByteArray> frames{QByteArray::fromHex("0170020003"), QByteArray(300, '\x5A'), QByteArray()};
    for (const Case& c : cases) {
        const QByteArray package = DownloadPackageFile::packageBytes(frames, c.imageLength);
        // Header, three length fields, the frame bytes and the CRC: 339 in all.
        EXPECT_EQ(package.size(), 24 + 2 * 3 + 5 + 300 + 0 + 4);
        EXPECT_EQ(package.left(4), "QVPK");
        EXPECT_EQ(package.mid(4, 2).toHex(), "0001");
        EXPECT_EQ(be16At(package, 6), 3);
        EXPECT_EQ(package.mid(8, 4).toHex(), "01000000");
        EXPECT_EQ(be32At(package, 12), c.imageLength);
        EXPECT_EQ(be32At(package, 16), c.fragments) << c.imageLength;
        EXPECT_EQ(DownloadPackageFile::fragmentCount(c.imageLength), c.fragments);
        EXPECT_EQ(package.mid(20, 4).toHex(), "00f00000");
        EXPECT_EQ(frameRecords(package), frames);
        // The CRC covers everything before it, header included, and is not part of its own input.
        EXPECT_EQ(be32At(package, package.size() - 4), zlibCrc32(package.left(package.size() - 4)));
    }
}

TEST(DownloadPackageFile, ListedAddressesWrapAtSixteenBits)
{
    struct Case {
        const char* type;
        int index;
        int address;
    };
    // W moves two addresses per index, so index 3 gives 35006. C at 5000 passes the 16-bit range:
    // 66100 wraps to 564. Types without a listed address give -1.
    const Case cases[] = {
        {"G", 5, 30005}, {"W", 3, 35006}, {"V", 0, 4000}, {"F", 2, 4504}, {"Z", 1, 5002},
        {"T", 7, 61007}, {"C", 5000, (61100 + 5000) % 65536}, {"K", 1, -1}, {"B", 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadPackageFile::listedAddress(QString::fromLatin1(c.type), c.index), c.address) << c.type;
}

TEST(DownloadPackageFile, CompanionTextSitsBesideThePackage)
{
    // Only the last suffix is replaced, so the dot inside a.b survives; a name without a suffix
    // just gains .txt.
    EXPECT_EQ(DownloadPackageFile::companionTextPath("/tmp/x/a.b.qvpkg"), "/tmp/x/a.b.txt");
    EXPECT_EQ(DownloadPackageFile::companionTextPath("/tmp/x/plain"), "/tmp/x/plain.txt");
}

TEST(DownloadPackageFile, ListingShowsFramesAndVariablesLineByLine)
{
    // fromHex skips the space, so both frames are five bytes long.
    const QList<QByteArray> frames{QByteArray::fromHex("01700200 05"), QByteArray::fromHex("0170020003")};
    const QList<DownloadPackageFile::ListedVariable> variables{
        {"G", 5, "G5", 30005, 2, "258"},
        {"W", 1, S("速度%2"), 35002, 4, "%1"},   // a placeholder in a name or value stays as it is
    };
    // The length 241 is passed in separately and need not match the frames; it gives two
    // fragments. The text ends without a line break.
    const QString expected = S("帧数量: 2\n"
                               "编码总长度: 241\n"
                               "分片数: 2  分片大小: 240\n"
                               "1\t5\t01 70 02 00 05\n"
                               "2\t5\t01 70 02 00 03\n"
                               "\n"
                               "===== 变量清单（核对用，demo 不读）=====\n"
                               "类型\t序号\t名称\t地址\t字节\t值\n"
                               "G\t5\tG5\t30005\t2\t258\n"
                               "W\t1\t速度%2\t35002\t4\t%1\n"
                               "（K 类坐标变量未列入：其值按 X/Y/Z/U 四个分量分别下发）");
    EXPECT_EQ(DownloadPackageFile::listingText(frames, 241, variables), expected);
}

class DownloadPackageExportTest : public DownloadWindowTest {
protected:
    // The base class creates the window that loadProject needs, so its SetUp must run first. The
    // dotted file name also exercises the suffix rule for the listing.
    void SetUp() override
    {
        DownloadWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        loadProject();
        path = dir.filePath("a.b.qvpkg");
        textPath = dir.filePath("a.b.txt");
    }
    // Builds the frames afresh from the project's present image through a separate dialog, so the
    // package is compared with something other than itself. Call it only after the project has its
    // final variables.
    QList<QByteArray> expectedFrames() const
    {
        CommunicationDialog recorder;
        recorder.setGlobalData(projectImage());
        EXPECT_TRUE(recorder.buildFrames());
        return recorder.getRecordedFrames();
    }
    // Scripts one file choice and runs the command. An empty answer stands for a cancelled choice.
    void exportTo(const QString& answer)
    {
        dialogs->saveAnswers.push_back(answer);
        testsupport::LogCapture quiet;
        window->exportDownloadPackage();
    }
    QTemporaryDir dir;
    QString path;
    QString textPath;
};

TEST_F(DownloadPackageExportTest, WritesThePackageAndItsListing)
{
    {
        testsupport::LogCapture quiet;
        // Added before the export so that the listing has exactly one variable row to check.
        TypedVariableManager::getInstance()->addVariable("G", "G3", "", true, "", 3);
    }
    exportTo(path);
    const QByteArray image = projectImage();
    const QList<QByteArray> frames = expectedFrames();
    const uint32_t fragments = DownloadPackageFile::fragmentCount(uint32_t(image.size()));
    ASSERT_EQ(dialogs->askedOf("information"),
              QStringList{S("information|完成|下载包已导出：\n%1\n\n帧数量：%2\n编码总长度：%3\n分片数：%4")
                              .arg(path).arg(frames.size()).arg(image.size()).arg(fragments)});
    EXPECT_TRUE(dialogs->askedOf("save").value(0).startsWith(S("save|导出下载包|下载包_")));
    EXPECT_TRUE(dialogs->askedOf("save").value(0).endsWith(".qvpkg"));

    const QByteArray package = readAll(path);
    // 28 is the header plus the CRC, so the package must hold at least one record beyond them.
    ASSERT_GT(package.size(), 28);
    EXPECT_EQ(be32At(package, 12), uint32_t(image.size()));
    EXPECT_EQ(frameRecords(package), frames);
    EXPECT_EQ(be32At(package, package.size() - 4), zlibCrc32(package.left(package.size() - 4)));
    // The image itself is the fragments' payload, in order.
    QByteArray carried;
    // Only frames whose second byte is 0x71 carry image data, which starts after seven leading
    // bytes; the other frames are skipped.
    for (const QByteArray& frame : frames)
        if (uint8_t(frame[1]) == 0x71)
            carried += frame.mid(7);
    EXPECT_EQ(carried, image);

    const QStringList lines = QString::fromUtf8(readAll(textPath)).split('\n');
    // Three summary lines, one per frame, then a blank line, the title and the column heads, one
    // variable and the closing note.
    ASSERT_EQ(lines.size(), 3 + frames.size() + 3 + 1 + 1);
    EXPECT_EQ(lines[0], S("帧数量: %1").arg(frames.size()));
    EXPECT_EQ(lines[3 + frames.size() + 3], S("G\t3\tG3\t30003\t2\t0"));
    EXPECT_FALSE(readAll(textPath).endsWith('\n'));
}

TEST_F(DownloadPackageExportTest, TheReportNamesAPathHoldingAPlaceholderAsItIs)
{
    // The name holds %2 before %1, so filling the report with chained arg() calls would put later
    // values into the path. The expected text is joined with + for the same reason.
    const QString odd = dir.filePath("包%2_%1.qvpkg");
    exportTo(odd);
    const QList<QByteArray> frames = expectedFrames();
    const QStringList told = dialogs->askedOf("information");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(S("information|完成|下载包已导出：\n") + odd + S("\n\n帧数量：%1\n").arg(frames.size())))
        << told[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(odd));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("包%2_%1.txt")));
}

TEST_F(DownloadPackageExportTest, CancelledFileChoiceWritesNothing)
{
    exportTo(QString());
    // The folder starts empty for each test, so this rules out a package as well as a listing.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(dialogs->askedOf("information").isEmpty());
}

TEST_F(DownloadPackageExportTest, ExistingFilesAreReplacedOnlyWhenTheUserSaysSo)
{
    struct Case {
        const char* what;
        bool packageExists;
        bool textExists;
        std::deque<bool> answers;
        bool written;
        int questions;
    };
    // The package is asked about first. A refusal at either question leaves both files untouched,
    // so approving the package but keeping the listing takes two questions and writes nothing.
    const Case cases[] = {
        {"listing there, kept", false, true, {false}, false, 1},
        {"listing there, replaced", false, true, {true}, true, 1},
        {"package there, kept", true, false, {false}, false, 1},
        {"both there, listing kept", true, true, {true, false}, false, 2},
        {"both there, both replaced", true, true, {true, true}, true, 2},
    };
    for (const Case& c : cases) {
        // All cases share one folder, so files left by the previous case must go before this one
        // sets up its own.
        QFile::remove(path);
        QFile::remove(textPath);
        auto place = [](const QString& at) {
            QFile file(at);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        };
        if (c.packageExists)
            place(path);
        if (c.textExists)
            place(textPath);
        // Clears the record of questions so that the counts below belong to this case alone.
        dialogs->asked.clear();
        dialogs->overwriteAnswers = c.answers;
        exportTo(path);
        EXPECT_EQ(dialogs->askedOf("overwrite").size(), c.questions) << c.what;
        if (c.written) {
            EXPECT_TRUE(readAll(path).startsWith("QVPK")) << c.what;
            EXPECT_TRUE(readAll(textPath).startsWith(S("帧数量").toUtf8())) << c.what;
        } else {
            // A refused export must leave the old bytes in place and must not create a file that
            // was absent.
            EXPECT_EQ(readAll(path), c.packageExists ? QByteArray("old") : QByteArray()) << c.what;
            EXPECT_EQ(readAll(textPath), c.textExists ? QByteArray("old") : QByteArray()) << c.what;
            EXPECT_TRUE(dialogs->askedOf("information").isEmpty()) << c.what;
        }
    }
    // The record now holds only the last case, where both files existed; its first question names
    // the package without its folder.
    EXPECT_EQ(dialogs->askedOf("overwrite").value(0), S("overwrite|导出下载包|a.b.qvpkg 已存在。\n要替换它吗？"));
}

TEST_F(DownloadPackageExportTest, UnwritableFolderIsReportedAndNoListingWritten)
{
    // The parent folder does not exist, so the package cannot be opened for writing and the export
    // ends before the listing.
    const QString inMissingFolder = dir.filePath("missing/p.qvpkg");
    exportTo(inMissingFolder);
    EXPECT_EQ(dialogs->askedOf("warning"), QStringList{S("warning|错误|无法写入文件：") + inMissingFolder});
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/p.txt")));
    EXPECT_TRUE(dialogs->askedOf("information").isEmpty());
}

TEST_F(DownloadPackageExportTest, RefusedInterfaceRecordStopsWithItsReason)
{
    CommInterfaceList list;
    QVariantList rows;
    // One row more than the limit, the smallest list that the encoding refuses.
    for (int i = 0; i < CommInterfaceEncoding::kMaxRows + 1; ++i)
        rows.append(QVariantMap{{"seq", QString::number(i + 1)}});
    list.append({"M", S("串口"), "", {{"name", "M"}, {"mode", "serial"}, {"devmode", S("主机")}, {"configRows", rows}}});
    window->setCommInterfaces(list);
    QString reason;
    // Confirms the refusal directly and fetches the reason that the warning must repeat word for
    // word.
    ASSERT_FALSE(window->tryAssembleCommInterfaceEncodings(&reason).has_value());
    exportTo(path);
    // The whole record is this one warning, so no file name was asked for: the encoding is checked
    // before the file choice.
    EXPECT_EQ(dialogs->asked, QStringList{S("warning|错误|生成全局编码失败：\n") + reason});
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
