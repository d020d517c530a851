// The dump mode as a script runs it: the built executable, real files, and
// what it leaves on standard output, standard error and in its exit code.
#include "app_fixture.h"
#include "orvanta_run.h"
#include "support/event_wait.h"
#include "support/test_paths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace {

using ProcessResult = OrvantaRun;

class DumpProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFileInfo::exists(testsupport::orvantaExecutable()))
            << testsupport::orvantaExecutable().toStdString();
    }

    // Runs orvanta in the temporary folder with a private HOME and, unless
    // told otherwise, no display at all.
    ProcessResult run(const QStringList& arguments, bool keepPlatform = false) const
    {
        return runOrvanta(dir.path(), arguments, keepPlatform);
    }

    QString write(const QString& name, const QByteArray& content) const
    {
        const QString file = dir.filePath(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return file;
    }

    static QByteArray example()
    {
        QFile f(QDir(testsupport::sourceDir()).filePath("examples/conveyor.json"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    static QJsonObject exampleObject() { return QJsonDocument::fromJson(example()).object(); }

    static void expectImageLine(const ProcessResult& r, const char* what)
    {
        static const QRegularExpression imageLine(QStringLiteral("^0XAA, 0X55(, 0X[0-9A-F]{2})*\\n$"));
        EXPECT_TRUE(r.finished) << what;
        EXPECT_EQ(r.exitCode, 0) << what;
        EXPECT_TRUE(imageLine.match(QString::fromLatin1(r.out)).hasMatch())
            << what << ": " << r.out.left(200).toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << what << ": " << r.err.toStdString();
    }

    static void expectFailure(const ProcessResult& r, int code, const char* what)
    {
        EXPECT_TRUE(r.finished) << what;
        EXPECT_EQ(r.exitCode, code) << what;
        EXPECT_TRUE(r.out.isEmpty()) << what << ": " << r.out.left(200).toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << what << ": " << r.err.toStdString();
    }

    QTemporaryDir dir;
};

TEST_F(DumpProcessTest, BundledExampleDumpsWithoutADisplay)
{
    const QString example = QDir(testsupport::sourceDir()).filePath("examples/conveyor.json");
    const ProcessResult r = run({"--dump-raw", example});
    expectImageLine(r, "example");

    // The communication interfaces are module 1: the two default records
    // follow the resource part's header.
    EXPECT_TRUE(r.out.contains("0X00, 0X0C, 0X01, 0X01, 0X00, 0X00, 0X4B, 0X00, 0X08, 0X01, 0X02, 0X01, 0X01, 0X00, "
                               "0X00, 0X0C, 0X01, 0X02, 0X00, 0X00, 0X25, 0X80"));

    // Encoding is deterministic: the same project gives the same line.
    EXPECT_EQ(run({example}).out, r.out);
}

// A program whose lines end in "\r\n", in a lone "\r" or in a mix of the
// three dumps as the same image as with "\n": no line is cut off, and a line
// of an older form that stands behind a line with an inline comment is
// brought to its current form as with "\n" (the rows of 传送带 with older
// forms give the image of the same program written in current forms).
TEST_F(DumpProcessTest, EveryLineEndOfAProgramGivesTheSameImage)
{
    const auto withProgram = [](QJsonObject project, const QString& title, const QStringList& lines) {
        QJsonArray nodes = project.value("nodes").toArray();
        for (QJsonValueRef node : nodes) {
            QJsonObject object = node.toObject();
            if (object.value("title").toString() != title)
                continue;
            QJsonObject content = object.value("Content").toObject();
            content.insert("program_code", lines.join(QLatin1Char('\n')));
            object.insert("Content", content);
            node = object;
        }
        project.insert("nodes", nodes);
        return project;
    };
    const auto withLineEnds = [](const QJsonObject& project, const std::function<QString(const QStringList&)>& join) {
        QJsonObject changed = project;
        QJsonArray nodes = project.value("nodes").toArray();
        for (QJsonValueRef node : nodes) {
            QJsonObject object = node.toObject();
            QJsonObject content = object.value("Content").toObject();
            content.insert("program_code", join(content.value("program_code").toString().split(QLatin1Char('\n'))));
            object.insert("Content", content);
            node = object;
        }
        changed.insert("nodes", nodes);
        return QJsonDocument(changed).toJson();
    };
    // Each older form the reader rewrites stands below a line with a note.
    const QStringList olderForms = {
        "L1_T1([时序逻辑_段头])-->",
        "L1_1[延时_数值模式_10]-->-----注释",
        "L1_2[延时_寄存器时分模式_G20]-->",
        "L1_3[触发_DO0.0_通]-->-----电机上电",
        "L1_4[触发_标志_B0~B3_翻转]-->",
        "L1_5[等待_输入_DI0.1_通_0]-->-----等待到位光电",
        "L[1_6_等待_输入_DI0.0_通]-->",
        "运行[1_7_状态]-->-----运行中",
        "L[1_8_延时_单寄存器模式_G_21]-->",
        "L1_9[延时_数值模式_5]-->-----再等",
        "L[1_10_跳转]-->F1",
        "E1_T1([时序逻辑_段尾])",
    };
    QStringList currentForms = olderForms;
    currentForms[2] = "L1_2[延时_寄存器时分模式_G20_0:0:0:0]-->";
    currentForms[4] = "L1_4[触发_标志_B0~B3_取反]-->";
    currentForms[6] = "L1_6[等待_输入_DI0.0_通_0_B0]-->";
    currentForms[8] = "L1_8[延时_单寄存器模式_G21]-->";
    currentForms[10] = "L1_10[跳转]-->F1";

    const struct {
        const char* what;
        QJsonObject project;
        QJsonObject sameImageAs;
    } projects[] = {
        {"example", exampleObject(), exampleObject()},
        {"older forms", withProgram(exampleObject(), "传送带", olderForms),
         withProgram(exampleObject(), "传送带", currentForms)},
    };
    const struct {
        const char* what;
        std::function<QString(const QStringList&)> join;
    } endings[] = {
        {"LF", [](const QStringList& lines) { return lines.join(QLatin1Char('\n')); }},
        {"CRLF", [](const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }},
        {"CR", [](const QStringList& lines) { return lines.join(QLatin1Char('\r')); }},
        {"mixed",
         [](const QStringList& lines) {
             QString text;
             for (int i = 0; i < lines.size(); ++i)
                 text += lines[i] + QString::fromLatin1(i + 1 == lines.size() ? "" : i % 3 == 0 ? "\r" : i % 3 == 1 ? "\r\n" : "\n");
             return text;
         }},
    };
    for (const auto& project : projects) {
        const QString name = QString::fromUtf8(project.what).replace(u' ', u'-');
        const ProcessResult expected =
            run({"--dump-raw", write(name + QStringLiteral("-expected.json"), QJsonDocument(project.sameImageAs).toJson())});
        expectImageLine(expected, project.what);
        for (const auto& ending : endings) {
            const std::string what = std::string(project.what) + ", " + ending.what;
            const QByteArray file = withLineEnds(project.project, ending.join);
            if (ending.what != std::string("LF")) {
                ASSERT_TRUE(file.contains("\\r")) << what;  // the escape the file holds
            }
            const ProcessResult r =
                run({"--dump-raw", write(QStringLiteral("%1-%2.json").arg(name, QString::fromUtf8(ending.what)), file)});
            expectImageLine(r, what.c_str());
            EXPECT_EQ(r.out, expected.out) << what;
        }
    }
}

TEST_F(DumpProcessTest, ExitCodes)
{
    QJsonObject noNodes = exampleObject();
    noNodes.insert("nodes", QJsonArray());
    noNodes.insert("edges", QJsonArray());

    QJsonObject badLine = exampleObject();
    QJsonArray nodes = badLine.value("nodes").toArray();
    QJsonObject first = nodes.at(0).toObject();
    QJsonObject content = first.value("Content").toObject();
    content.insert("program_code", QString::fromUtf8("L1_T1([时序逻辑_段头])-->\n未知[1_1_状态]-->\nE1_T1([时序逻辑_段尾])"));
    first.insert("Content", content);
    nodes.replace(0, first);
    badLine.insert("nodes", nodes);

    QJsonObject tooManyRows = exampleObject();
    QJsonArray rows;
    for (int i = 0; i < 256; ++i)
        rows.append(QJsonObject{{"enable", "B1"}});
    tooManyRows.insert("commInterfaces",
                       QJsonArray{QJsonObject{{"name", "M"}, {"devmode", QString::fromUtf8("主机")}, {"configRows", rows}}});

    QDir(dir.path()).mkpath("folder.json");

    struct Case {
        const char* what;
        QStringList arguments;
        int code;
    };
    const Case cases[] = {
        {"no such file", {"--dump-raw", "missing.json"}, 2},
        {"a folder named .json", {"folder.json"}, 2},
        {"not JSON", {write("broken.json", "{ nodes: ")}, 3},
        {"empty file", {write("empty.json", "")}, 3},
        {"a NUL after the root", {write("nul.json", example() + QByteArray("\0garbage{", 9))}, 3},
        {"a leading NUL", {write("leading_nul.json", QByteArray(1, '\0') + example())}, 3},
        {"root is an array", {"--dump-raw", write("array.txt", "[1, 2]")}, 3},
        {"no nodes", {write("nonodes.json", QJsonDocument(noNodes).toJson())}, 5},
        {"a line that does not encode", {write("badline.json", QJsonDocument(badLine).toJson())}, 7},
        {"more interface rows than a record holds", {write("rows.json", QJsonDocument(tooManyRows).toJson())}, 7},
    };
    for (const Case& c : cases)
        expectFailure(run(c.arguments), c.code, c.what);
}

// A condition line in its older one-line form (the break written as the
// two characters backslash and n, with or without blanks around it) and in
// the current form under any head of letters dumps as the same image as the
// line under the section's own head; a line without head letters does not
// encode.
TEST_F(DumpProcessTest, EveryFormOfAConditionLineDumpsTheSameImage)
{
    const auto withCondition = [](const QString& line) {
        QJsonObject project = exampleObject();
        QJsonArray nodes = project.value("nodes").toArray();
        QJsonObject first = nodes.at(0).toObject();
        QJsonObject content = first.value("Content").toObject();
        content.insert("program_code", QStringLiteral("L1_T1([时序逻辑_段头])-->\n%1\nE1_T1([时序逻辑_段尾])").arg(line));
        first.insert("Content", content);
        nodes.replace(0, first);
        project.insert("nodes", nodes);
        return QJsonDocument(project).toJson();
    };
    const ProcessResult current =
        run({"--dump-raw", write("current.json", withCondition(QStringLiteral("L1_1[条件_DI0.3]-->|通|F3-->")))});
    expectImageLine(current, "current form");

    const struct {
        const char* what;
        const char* line;
    } forms[] = {
        {"older form with blanks", "名称[1_1_条件_DI0.3]-->|通|F3 \\n 名称-->"},
        {"older form without blanks", "名称[1_1_条件_DI0.3]-->|通|F3\\n名称-->"},
        {"older form under L", "L[1_1_条件_DI0.3]-->|通|F3\\nL-->"},
        {"current form under a name", "名称1_1[条件_DI0.3]-->|通|F3-->"},
    };
    for (const auto& form : forms) {
        const ProcessResult r = run({"--dump-raw", write("form.json", withCondition(QString::fromUtf8(form.line)))});
        expectImageLine(r, form.what);
        EXPECT_EQ(r.out, current.out) << form.what;
    }
    expectFailure(run({"--dump-raw", write("nohead.json", withCondition(QStringLiteral("1_1[条件_DI0.3]-->|通|F3-->")))}),
                  7, "no head letters");
}

// A project whose text holds bytes that are no UTF-8 is read with
// replacement characters in their place, a repair that the dump keeps to
// itself: it prints the image of the project as the window would save it.
TEST_F(DumpProcessTest, BytesThatAreNoUtf8DumpAsTheirReplacement)
{
    QByteArray replaced = example();
    ASSERT_TRUE(replaced.contains("\"title\": \"传送带\""));
    QByteArray broken = replaced;
    broken.replace("\"title\": \"传送带\"", "\"title\": \"传送\xFF\xFE带\"");
    replaced.replace("\"title\": \"传送带\"", "\"title\": \"传送\xEF\xBF\xBD\xEF\xBF\xBD带\"");
    const ProcessResult written = run({"--dump-raw", write("replaced.json", replaced)});
    expectImageLine(written, "the replacements written out");
    const ProcessResult read = run({"--dump-raw", write("broken.json", broken)});
    expectImageLine(read, "bytes that are no UTF-8");
    EXPECT_EQ(read.out, written.out);
}

// An element of the interface list that is no object is skipped: the
// project dumps, and its image is the one of the same list without it.
TEST_F(DumpProcessTest, AnInterfaceElementThatIsNoObjectIsSkipped)
{
    const QJsonObject record{{"name", "P1"}, {"mode", "serial"}, {"com", 3}, {"baud", 9600}, {"parity", "None"},
                             {"devmode", QString::fromUtf8("从机")}, {"station", 2}};
    auto withInterfaces = [&](const QString& name, const QJsonArray& interfaces) {
        QJsonObject project = exampleObject();
        project.insert("commInterfaces", interfaces);
        return write(name, QJsonDocument(project).toJson());
    };
    const ProcessResult clean = run({"--dump-raw", withInterfaces("clean.json", QJsonArray{record})});
    expectImageLine(clean, "the record alone");

    struct Case {
        const char* what;
        QJsonArray interfaces;
    };
    const Case cases[] = {
        {"a number before the record", QJsonArray{7, record}},
        {"a text after the record", QJsonArray{record, "COM1"}},
        {"null and a list around the record", QJsonArray{QJsonValue::Null, record, QJsonArray{1}}},
    };
    for (const Case& c : cases) {
        const ProcessResult r = run({"--dump-raw", withInterfaces("skipped.json", c.interfaces)});
        expectImageLine(r, c.what);
        EXPECT_EQ(r.out, clean.out) << c.what;
    }
}

// Every project of the tree dumps exactly as recorded: the same exit code
// and the same bytes. The record (tests/fixtures/app/recorded_dumps.txt, one
// line per project: path, exit code and printed line, separated by tabs) was
// taken from `orvanta --dump-raw` while the dump still read its project into
// the main window; a project added under tests/fixtures or examples needs its
// line there.
TEST_F(DumpProcessTest, EveryFixtureAndExampleDumpsTheRecordedBytes)
{
    const QDir source(testsupport::sourceDir());
    QFile recordFile(source.filePath("tests/fixtures/app/recorded_dumps.txt"));
    ASSERT_TRUE(recordFile.open(QIODevice::ReadOnly));
    struct Recorded { int code; QByteArray out; };
    QMap<QString, Recorded> recorded;
    for (const QByteArray& line : recordFile.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        ASSERT_EQ(fields.size(), 3) << line.left(80).toStdString();
        const QByteArray printed = fields[2].isEmpty() ? QByteArray() : fields[2] + '\n';
        recorded.insert(QString::fromUtf8(fields[0]), {fields[1].toInt(), printed});
    }

    QStringList projects;
    for (const char* folder : {"tests/fixtures", "examples"}) {
        QDirIterator it(source.filePath(folder), {"*.json"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            projects << source.relativeFilePath(it.next());
    }
    projects.sort();
    EXPECT_EQ(projects, QStringList(recorded.keys())) << "a project without a recorded dump, or a record without its project";
    for (const QString& project : std::as_const(projects)) {
        if (!recorded.contains(project))
            continue;
        const ProcessResult r = run({"--dump-raw", source.filePath(project)});
        EXPECT_TRUE(r.finished) << project.toStdString();
        EXPECT_EQ(r.exitCode, recorded[project].code) << project.toStdString();
        EXPECT_EQ(r.out, recorded[project].out) << project.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << project.toStdString() << ": " << r.err.toStdString();
    }
}

TEST_F(DumpProcessTest, ArgumentRules)
{
    const QString project = write("p.json", example());
    const QString other = write("other.txt", example());

    expectImageLine(run({"--dump-raw", other}), "--dump-raw takes any ending");
    expectImageLine(run({write("P.JSON", example())}), "ending in capitals");
    expectImageLine(run({"-unknown", "--flag", project}), "unknown options are ignored");
    expectImageLine(run({project, "--dump-raw", "missing.json"}), "the first match wins");
    expectFailure(run({"--dump-raw", "missing.json", project}), 2, "the option's path wins over a later .json");
    expectImageLine(run({"--dump-raw", project}, true), "with the platform given by the caller");
    // The toolkit warns about a bad style while the application object is
    // built; in the dump that warning must not reach standard error.
    expectImageLine(run({"-style", "nonexistent", project}), "a toolkit warning at start-up");
}

TEST_F(DumpProcessTest, WithoutADumpPathTheWindowStarts)
{
    // "--dump-raw" as the last argument, or an empty path, means the window;
    // on the offscreen platform it runs until it is ended. The dump never
    // places a window, so the window's first log line tells them apart.
    const QStringList interactive[] = {{"--dump-raw"}, {"--dump-raw", ""}, {}};
    for (const QStringList& arguments : interactive) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        env.insert("XDG_CONFIG_HOME", dir.filePath(".config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(testsupport::orvantaExecutable(), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
        // The window was placed: its log line went to the console.
        QByteArray out;
        QDeadlineTimer bound(testsupport::kEventWaitMs);
        while (!out.contains("设置窗口大小") && process.state() == QProcess::Running && !bound.hasExpired()) {
            process.waitForReadyRead(int(bound.remainingTime()));
            out += process.readAllStandardOutput();
        }
        EXPECT_TRUE(out.contains("设置窗口大小")) << arguments.join(' ').toStdString();
        EXPECT_EQ(process.state(), QProcess::Running) << arguments.join(' ').toStdString();
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace
