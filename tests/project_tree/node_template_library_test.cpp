// The node template library: built-in templates, filtering, the import
// step with its checks, and the user template file.
#include "project_tree/builtin_node_templates.h"
#include "project_tree/node_template_library.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

// Text that is not a JSON object gives an empty object, not a failure, so a typing slip in a
// test's JSON shows up in the later checks.
QJsonObject parseObject(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

// The file is closed on return, so its bytes are on disk before a test loads it. A failed
// assertion ends this helper but not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A library as the window starts it: the built-in templates, indexes 0 to 5.
NodeTemplateLibrary withBuiltins()
{
    NodeTemplateLibrary library;
    library.addBuiltinTemplates();
    return library;
}

// Returns no bytes when the file cannot be opened, so comparisons with known content fail in that
// case too.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The order matters beyond this test: others address the templates by index, such as 2 for the
// robot and 5 for the delay.
TEST(BuiltinTemplatesTest, SixTemplatesInTheirOrder)
{
    const QList<QJsonObject> templates = nodetemplates::builtinTemplates();
    ASSERT_EQ(templates.size(), 6);
    const QStringList ids{"builtin.cyl.load_unload", "builtin.cyl.double_acting", "builtin.robot.pick_place",
                          "builtin.conv.start_stop", "builtin.safety.limit_alarm", "builtin.util.delay"};
    // One number per template, in the order of the ids: the robot and the limit alarm have two
    // outputs, the others one.
    const int outputs[] = {1, 1, 2, 1, 2, 1};
    for (int i = 0; i < 6; ++i) {
        const QJsonObject& t = templates.at(i);
        const QJsonObject nodeObject = t.value("nodeSpec").toObject();
        EXPECT_EQ(t.value("id").toString(), ids.at(i));
        EXPECT_EQ(t.value("version").toString(), "1.0");
        EXPECT_EQ(t.value("author").toString(), "内置");
        EXPECT_TRUE(t.value("builtin").toBool());
        EXPECT_TRUE(t.value("requiredVariables").isArray()) << i;
        EXPECT_EQ(nodeObject.value("inputs").toInt(), 1);
        EXPECT_EQ(nodeObject.value("outputs").toInt(), outputs[i]) << i;
        EXPECT_EQ(nodeObject.value("nodeType").toString(), "FLOWCHART");
        EXPECT_EQ(nodeObject.value("textContent").toString(), t.value("name").toString() + " - 配置");
        // Property values are stored as strings whatever they mean. A switch that is off is the
        // text "false", as the delay template shows below.
        for (const QJsonValue& p : nodeObject.value("properties").toArray())
            EXPECT_TRUE(p.toObject().value("value").isString());
    }
    const QJsonArray sensors = templates.at(2).value("requiredSensors").toArray();
    EXPECT_EQ(sensors.at(1).toObject().value("name").toString(), "轴原点开关");
    EXPECT_EQ(sensors.at(1).toObject().value("count").toInt(), 3);
    EXPECT_EQ(templates.at(5).value("nodeSpec").toObject().value("properties").toArray().at(2).toObject()
                  .value("value").toString(), "false");
    // Six line breaks, so the description has seven lines that must survive as separate ones.
    EXPECT_EQ(templates.at(0).value("description").toString().count('\n'), 6);
}

TEST(NodeTemplateLibraryTest, CategoryCountsAndFilters)
{
    NodeTemplateLibrary library = withBuiltins();
    QList<int> counts;
    for (const QString& category : nodetemplates::kBuiltinCategories)
        counts << library.countInCategory(category);
    // One count per built-in category, in the order of kBuiltinCategories. A category without
    // templates still has its place, with 0.
    EXPECT_EQ(counts, (QList<int>{2, 1, 1, 0, 1, 1}));
    EXPECT_EQ(library.userTemplateCount(), 0);

    // This user template gets index 6. Its category is a built-in one, so it must turn up both
    // there and under "我的模板".
    library.importObject(parseObject(R"({"name":"我的气缸","category":"气缸控制","tags":["夹具"]})"));
    struct Case {
        const char* category;
        const char* search;
        // Positions in the library, not rows of the filtered result.
        QList<int> expected;
    };
    // An empty category means all, and a search of blanks counts as no search. Case is ignored.
    // The phrase "料仓 → 夹具" is matched as a whole, so index 6 with its tag "夹具" is not found by it.
    // In the last row category and search must both fit, which no template does.
    const Case cases[] = {
        {"", "", {0, 1, 2, 3, 4, 5, 6}},
        {"", "   ", {0, 1, 2, 3, 4, 5, 6}},
        {"", "plc", {0}},
        {"", "PLC", {0}},
        {"", "料仓 → 夹具", {0}},      // only in a description
        {"气缸控制", "", {0, 1, 6}},
        {"我的模板", "", {6}},
        {"我的模板", "夹具", {6}},
        {"传感检测", "", {}},
        {"气缸控制", "传送带", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(library.filtered(c.category, c.search), c.expected) << c.category << "/" << c.search;
}

TEST(NodeTemplateLibraryTest, ImportStepMakesAUserTemplate)
{
    NodeTemplateLibrary library = withBuiltins();
    // Claims to be built-in and has a number as its id. The import must overrule the first and
    // replace the second.
    const QJsonObject imported = parseObject(R"({"name":"T","builtin":true,"id":5})");
    ASSERT_TRUE(library.importObject(imported));
    ASSERT_TRUE(library.importObject(imported));
    ASSERT_EQ(library.size(), 8);
    const QJsonObject& first = library.at(6);
    EXPECT_FALSE(first.value("builtin").toBool());
    // A template without a category goes to the user's own one.
    EXPECT_EQ(first.value("category").toString(), "我的模板");
    const QString id = first.value("id").toString();
    EXPECT_TRUE(id.startsWith("user."));
    // The made-up id is "user." with its 5 characters and 36 more. The second import of the same
    // object gets a different one, so the two can be told apart.
    EXPECT_EQ(id.size(), 5 + 36);
    EXPECT_NE(library.at(7).value("id").toString(), id);
    // A template's own id and category stay.
    ASSERT_TRUE(library.importObject(parseObject(R"({"id":"x.1","category":"外部"})")));
    EXPECT_EQ(library.at(8).value("id").toString(), "x.1");
    EXPECT_EQ(library.at(8).value("category").toString(), "外部");
}

TEST(NodeTemplateLibraryTest, TemplatesAreCheckedAndSocketCountsBounded)
{
    struct Case {
        const char* json;
        bool accepted;
        int inputs;    // -1: key absent
        int outputs;
    };
    // Counts are brought into the range 0 to 10 and cut to whole numbers: 100000000 becomes 10, -3
    // becomes 0, 2.7 becomes 2 and 1e300 becomes 10. A missing count stays missing, and a template
    // without a node is accepted. Values of the wrong kind refuse the whole template: a node that
    // is no object, a text as a count, an object as "states".
    const Case cases[] = {
        {R"({"nodeSpec":{"inputs":100000000,"outputs":-3}})", true, 10, 0},
        {R"({"nodeSpec":{"inputs":2.7,"outputs":1e300}})", true, 2, 10},
        {R"({"nodeSpec":{"title":"t"}})", true, -1, -1},
        {R"({"name":"no node"})", true, -1, -1},
        {R"({"nodeSpec":"text"})", false, 0, 0},
        {R"({"nodeSpec":[1,2]})", false, 0, 0},
        {R"({"nodeSpec":{"inputs":"many"}})", false, 0, 0},
        {R"({"nodeSpec":{"states":{"a":1}}})", false, 0, 0},
    };
    for (const Case& c : cases) {
        // A new library for each case, so an accepted template is at index 6 and a refused one
        // leaves the size at 6.
        NodeTemplateLibrary library = withBuiltins();
        EXPECT_EQ(library.importObject(parseObject(c.json)), c.accepted) << c.json;
        if (!c.accepted) {
            EXPECT_EQ(library.size(), 6) << c.json;
            continue;
        }
        const QJsonObject nodeObject = library.nodeObjectToInsert(6);
        // contains() tells a missing key from a count of 0, which toInt() alone would not. toInt()
        // also gives 0 for a number such as 2.7, so this check needs the stored count to be whole
        // already.
        EXPECT_EQ(nodeObject.contains("inputs") ? nodeObject.value("inputs").toInt() : -1, c.inputs) << c.json;
        EXPECT_EQ(nodeObject.contains("outputs") ? nodeObject.value("outputs").toInt() : -1, c.outputs) << c.json;
    }
}

TEST(NodeTemplateLibraryTest, NewCopiesAndRemoval)
{
    NodeTemplateLibrary library = withBuiltins();
    // An index of -1 means there is no source: the new template is made from a skeleton with a
    // node of its own. The return value is the place of the new entry.
    const int fresh = library.addCopyOf(-1);
    EXPECT_EQ(library.at(fresh).value("name").toString(), "新模板 (副本)");
    EXPECT_EQ(library.at(fresh).value("category").toString(), "我的模板");
    EXPECT_EQ(library.at(fresh).value("nodeSpec").toObject().value("title").toString(), "新模板节点");
    const int copy = library.addCopyOf(2);
    EXPECT_EQ(library.at(copy).value("name").toString(), "三轴机械手取放 (副本)");
    // A copy keeps the source's category but takes the user as its author and loses the built-in
    // mark, which is what allows it to be removed.
    EXPECT_EQ(library.at(copy).value("category").toString(), "机械手");
    EXPECT_EQ(library.at(copy).value("author").toString(), "用户");
    EXPECT_FALSE(library.at(copy).value("builtin").toBool());
    // Built-in templates refuse removal, and so does an index outside the library further down.
    // Neither changes the size.
    EXPECT_FALSE(library.remove(0));
    // Removal moves later entries forward by one, so the index held in copy is no longer valid
    // after this line. That is why the checks on the copy come first.
    EXPECT_TRUE(library.remove(fresh));
    EXPECT_EQ(library.size(), 7);
    EXPECT_FALSE(library.remove(99));
}

TEST(NodeTemplateLibraryTest, InsertedNodeNamesTheTemplate)
{
    NodeTemplateLibrary library = withBuiltins();
    const QJsonObject nodeObject = library.nodeObjectToInsert(5);
    EXPECT_EQ(nodeObject.value("__templateName").toString(), "延时等待");
    EXPECT_EQ(nodeObject.value("title").toString(), "延时等待");
    // The name is added to the object handed out and not to the stored template, which would
    // otherwise carry it into saves and exports.
    EXPECT_FALSE(library.at(5).value("nodeSpec").toObject().contains("__templateName"));
    library.importObject(parseObject(R"({"name":"空"})"));
    // A template without a node still gives an object with its name in it. An invalid index gives
    // an empty object, so the two cases can be told apart.
    EXPECT_EQ(library.nodeObjectToInsert(6), parseObject(R"({"__templateName":"空"})"));
    EXPECT_TRUE(library.nodeObjectToInsert(-1).isEmpty());
}

class UserTemplateFileTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path() const { return folder.filePath("node_templates.json"); }
    // Names of the files put aside next to the user file, without their folder. Tests join them to
    // the folder before reading.
    QStringList asideFiles() const
    {
        return QDir(folder.path()).entryList({"node_templates.json.broken-*"}, QDir::Files);
    }
};

TEST_F(UserTemplateFileTest, SavedFileHoldsOnlyUserTemplatesAndReadsBack)
{
    NodeTemplateLibrary library = withBuiltins();
    // A file that does not exist is an outcome of its own, not an error, and saving is allowed
    // after it.
    EXPECT_EQ(library.loadUserFile(path()), NodeTemplateLibrary::LoadOutcome::Missing);
    library.addCopyOf(0);
    library.importObject(parseObject(R"({"name":"导入","builtin":true})"));
    QString error;
    ASSERT_TRUE(library.saveUserFile(path(), &error)) << error.toStdString();
    const QJsonArray saved = QJsonDocument::fromJson(readFile(path())).array();
    // The library holds 8 templates at this point, but the six built-in ones are not written.
    // Otherwise each start would add them a second time.
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.at(0).toObject().value("name").toString(), "气缸上下料 (副本)");

    // The capture must start before the load, whose log line is checked at the end.
    testsupport::LogCapture log;
    NodeTemplateLibrary reread = withBuiltins();
    EXPECT_EQ(reread.loadUserFile(path()), NodeTemplateLibrary::LoadOutcome::Loaded);
    ASSERT_EQ(reread.size(), 8);
    EXPECT_EQ(reread.at(7).value("name").toString(), "导入");
    // The entry was imported with a built-in mark. That it can be removed after a round trip shows
    // the mark was not kept.
    EXPECT_TRUE(reread.remove(7));
    EXPECT_TRUE(log.texts("info").contains("[NodeTemplateLibrary] 加载用户模板 2 条"));
}

TEST_F(UserTemplateFileTest, AnEntryMarkedBuiltinLoadsAsAUserTemplate)
{
    writeFile(path(), R"([{"name":"A","builtin":true}, 7, {"name":"B","category":""}])");
    NodeTemplateLibrary library = withBuiltins();
    // The number 7 in the array is skipped without making the file count as damaged. This differs
    // from an object with a bad node, which has the file kept aside.
    EXPECT_EQ(library.loadUserFile(path()), NodeTemplateLibrary::LoadOutcome::Loaded);
    ASSERT_EQ(library.size(), 8);
    EXPECT_FALSE(library.at(6).value("builtin").toBool());
    // An empty category is treated like a missing one.
    EXPECT_EQ(library.at(7).value("category").toString(), "我的模板");
}

// Some versions kept the node under "node": such an entry is read under
// "nodeSpec" and saved so; an entry that has both keeps both as they came.
TEST_F(UserTemplateFileTest, TheFormerNodeKeyIsReadAndSavedUnderTheTemplateNodeKey)
{
    writeFile(path(), R"([{"name":"旧","node":{"title":"旧节点","inputs":2}},
                          {"name":"两者","node":{"title":"旧"},"nodeSpec":{"title":"新"}}])");
    NodeTemplateLibrary library = withBuiltins();
    ASSERT_EQ(library.loadUserFile(path()), NodeTemplateLibrary::LoadOutcome::Loaded);
    ASSERT_EQ(library.size(), 8);
    EXPECT_EQ(library.nodeObjectToInsert(6), parseObject(R"({"title":"旧节点","inputs":2,"__templateName":"旧"})"));
    // With both keys present, the node under "nodeSpec" is the one inserted.
    EXPECT_EQ(library.nodeObjectToInsert(7), parseObject(R"({"title":"新","__templateName":"两者"})"));

    QString error;
    ASSERT_TRUE(library.saveUserFile(path(), &error)) << error.toStdString();
    const QJsonArray saved = QJsonDocument::fromJson(readFile(path())).array();
    ASSERT_EQ(saved.size(), 2);
    // The whole object is compared, so this also shows what loading adds: the built-in mark set to
    // false and the default category. It adds no id, whereas an import does.
    EXPECT_EQ(saved.at(0).toObject(),
              parseObject(R"({"name":"旧","nodeSpec":{"title":"旧节点","inputs":2},"builtin":false,"category":"我的模板"})"));
    EXPECT_EQ(saved.at(1).toObject(), parseObject(R"({"name":"两者","node":{"title":"旧"},"nodeSpec":{"title":"新"},
                                                      "builtin":false,"category":"我的模板"})"));
}

TEST_F(UserTemplateFileTest, AnUnparsableFileIsKeptAsideNotOverwritten)
{
    // Valid JSON, but an object where the file must hold an array. The second content breaks off
    // in the middle. Both must end the same way.
    const QByteArray broken = R"({"name":"not an array"})";
    for (const QByteArray& content : {broken, QByteArray("[{\"name\": ")}) {
        // Removes the folder itself, so it has to be made again. Without this the file put aside
        // in the first round would be counted in the second.
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        writeFile(path(), content);
        testsupport::LogCapture log;
        NodeTemplateLibrary library = withBuiltins();
        EXPECT_EQ(library.loadUserFile(path()), NodeTemplateLibrary::LoadOutcome::KeptAside);
        EXPECT_EQ(library.size(), 6);
        EXPECT_EQ(log.texts("warning").size(), 1);
        ASSERT_EQ(asideFiles().size(), 1);
        EXPECT_EQ(readFile(folder.filePath(asideFiles().first())), content);
        // The library remembers where the content went, so that the caller can tell the user.
        EXPECT_EQ(library.keptAsidePath(), folder.filePath(asideFiles().first()));
        // The next save starts a new file; the old content stays aside.
        library.addCopyOf(-1);
        // The error text is optional: a null pointer is accepted for it.
        ASSERT_TRUE(library.saveUserFile(path(), nullptr));
        EXPECT_EQ(QJsonDocument::fromJson(readFile(path())).array().size(), 1);
        EXPECT_EQ(readFile(folder.filePath(asideFiles().first())), content);
    }
}

TEST_F(UserTemplateFileTest, ARefusedEntryKeepsACopyOfTheFile)
{
    // The reason names the key the file holds the node under, also where
    // the entry used the former one.
    for (const char* key : {"nodeSpec", "node"}) {
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        // Puts the key under test in place of "@", which gives an entry whose node is the number
        // 3. The entry before it is valid.
        const QByteArray content = QByteArray(R"([{"name":"好"}, {"name":"坏","@":3}])").replace("@", key);
        writeFile(path(), content);
        testsupport::LogCapture log;
        NodeTemplateLibrary library = withBuiltins();
        // One bad entry is enough for this outcome, although the valid one is loaded: 6 + 1 = 7.
        // The next save would write just what was loaded, so the copy is what preserves the
        // refused entry.
        EXPECT_EQ(library.loadUserFile(path()), NodeTemplateLibrary::LoadOutcome::KeptAside) << key;
        ASSERT_EQ(library.size(), 7);
        EXPECT_EQ(library.at(6).value("name").toString(), "好");
        ASSERT_EQ(asideFiles().size(), 1);
        EXPECT_EQ(readFile(folder.filePath(asideFiles().first())), content);
        EXPECT_TRUE(log.texts("warning").contains("[NodeTemplateLibrary] 用户模板文件解析失败: 模板 \"坏\" 的 nodeSpec 不是对象"))
            << log.texts("warning").join('\n').toStdString();
    }
}

TEST_F(UserTemplateFileTest, AFileThatCannotBeReadIsNeverReplaced)
{
    // A folder in the file's place cannot be read as a file.
    QDir().mkpath(path());
    NodeTemplateLibrary library = withBuiltins();
    // This outcome differs from KeptAside: the content could be neither read nor put aside, so the
    // library blocks writing to that path from then on.
    EXPECT_EQ(library.loadUserFile(path()), NodeTemplateLibrary::LoadOutcome::Protected);
    EXPECT_FALSE(library.mayWriteUserFile());
    // Templates can still be added in memory. Only the save is refused, and its error names the
    // path so the user can find the cause.
    library.addCopyOf(-1);
    QString error;
    EXPECT_FALSE(library.saveUserFile(path(), &error));
    EXPECT_TRUE(error.contains(path()));
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST(UserTemplatePathTest, FileLivesInTheApplicationDataFolder)
{
    const QString path = NodeTemplateLibrary::userTemplatesFilePath();
    EXPECT_TRUE(path.endsWith("/node_templates.json"));
    // The folder must exist once the path has been asked for, so that a save can create the file
    // there.
    EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir());
}

} // namespace
