// The node template library window: the category tree, the filtered list,
// the preview and the commands, answered through the dialogs seam.
#include "project_tree/node_template_library_dialog.h"

#include "support/case_name.h"
#include "support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>

namespace {

class TemplateDialogTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }

    // A test calls this again to act as the next start of the program: the folder and the answers
    // stay, so the new window reads what the former one saved, and the record of questions goes
    // on. reset() destroys the old window after the new one is built.
    void open()
    {
        dialog.reset(new NodeTemplateLibraryDialog(nullptr, answers, userFile()));
        // The unique_ptr owns the window. If Qt also deleted it on close, it would be deleted
        // twice.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    QString userFile() const { return folder.filePath("node_templates.json"); }
    // The texts carry the template counts, as in "气缸控制 (2)", so one comparison checks names, order
    // and numbers.
    QStringList categoryTexts() const
    {
        QStringList texts;
        for (int i = 0; i < dialog->categoryTree()->topLevelItemCount(); ++i)
            texts << dialog->categoryTree()->topLevelItem(i)->text(0);
        return texts;
    }
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < dialog->templateList()->count(); ++i)
            names << dialog->templateList()->item(i)->text();
        return names;
    }
    // Row 0 is "全部", rows 1 to 6 are the built-in categories and row 7 is "我的模板". Setting the
    // current item emits the tree's change signal, so the window filters as it would for a user.
    void chooseCategory(int row) { dialog->categoryTree()->setCurrentItem(dialog->categoryTree()->topLevelItem(row)); }
    // The name must be in the list as filtered at that moment. With two entries of one name the
    // first is taken. A failed assertion leaves this helper but not the test that called it.
    void choose(const QString& name)
    {
        const QList<QListWidgetItem*> found = dialog->templateList()->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        dialog->templateList()->setCurrentItem(found.first());
    }
    // Each call replaces the same import.json, so its path must be used before the next call. The
    // file is closed on return, which puts the content on disk before the window opens it.
    QString writeImport(const QByteArray& content)
    {
        const QString path = folder.filePath("import.json");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }
    // A missing file or invalid JSON gives a null document, whose array() and object() are empty.
    // Tests that need content therefore check sizes or values, not just that the read went
    // through.
    static QJsonDocument readJson(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll());
    }
    QJsonArray savedUserFile() const { return readJson(userFile()).array(); }
    QJsonObject exported(const QString& name)
    {
        const QString path = folder.filePath(name + ".json");
        choose(name);
        // The path has to be queued before the export runs, because the export asks for it at
        // once.
        answers->saveAnswers.push_back(path);
        dialog->onExportClicked();
        return readJson(path).object();
    }
    QJsonObject inserted(const QString& name)
    {
        // The spy must exist before the click, as it records only signals sent after it was
        // connected.
        QSignalSpy spy(dialog.get(), &NodeTemplateLibraryDialog::insertTemplateRequested);
        choose(name);
        dialog->onInsertClicked();
        // Anything but exactly one signal yields an empty object, so a missing or doubled
        // insertion fails the caller's comparison.
        return spy.count() == 1 ? spy.at(0).at(0).toJsonObject() : QJsonObject();
    }

    // Members are destroyed in reverse order: the window goes first, while the folder and the
    // answers it was given still exist.
    QTemporaryDir folder;
    std::shared_ptr<ScriptedUserDialogs> answers = std::make_shared<ScriptedUserDialogs>();
    std::unique_ptr<NodeTemplateLibraryDialog> dialog;
};

TEST_F(TemplateDialogTest, FreshWindowListsTheBuiltinTemplates)
{
    EXPECT_EQ(dialog->windowTitle(), "节点模板库");
    // The category counts add up to the six built-in templates: 2 + 1 + 1 + 0 + 1 + 1. "全部"
    // carries no number.
    EXPECT_EQ(categoryTexts(), (QStringList{"全部", "气缸控制 (2)", "机械手 (1)", "传送带 (1)", "传感检测 (0)",
                                            "报警安全 (1)", "通用流程 (1)", "我的模板 (0)"}));
    EXPECT_EQ(listed(), (QStringList{"气缸上下料", "双作用气缸控制", "三轴机械手取放", "传送带启停控制",
                                     "限位报警检测", "延时等待"}));
    EXPECT_EQ(dialog->nameLabel()->text(), "未选择模板");
    EXPECT_FALSE(dialog->insertButton()->isEnabled());
    // A user file that does not exist yet is the normal first start, so nothing is asked or
    // reported.
    EXPECT_TRUE(answers->asked.isEmpty());
}

TEST_F(TemplateDialogTest, CategoriesAndSearchFilterTogether)
{
    chooseCategory(4);   // 传感检测
    EXPECT_TRUE(listed().isEmpty());
    chooseCategory(1);
    EXPECT_EQ(listed(), (QStringList{"气缸上下料", "双作用气缸控制"}));
    dialog->searchField()->setText("电磁阀");
    EXPECT_EQ(listed(), QStringList{"双作用气缸控制"});
    // Neither cylinder template matches this text. The robot template does, but the chosen
    // category hides it until "全部" is chosen below.
    dialog->searchField()->setText("原点");
    EXPECT_TRUE(listed().isEmpty());
    chooseCategory(0);   // the search stays in force
    EXPECT_EQ(listed(), (QStringList{"三轴机械手取放"}));
    // The numbers in the tree count the whole library: the search leaves one template in the list,
    // yet this category still says 2.
    EXPECT_EQ(categoryTexts().at(1), "气缸控制 (2)");
    dialog->searchField()->setText("plc");
    EXPECT_EQ(listed(), QStringList{"气缸上下料"});
}

TEST_F(TemplateDialogTest, PreviewShowsTheChosenTemplate)
{
    choose("三轴机械手取放");
    EXPECT_EQ(dialog->nameLabel()->text(), "三轴机械手取放");
    EXPECT_EQ(dialog->infoLabel()->text(), "分类: 机械手     版本: 1.0     作者: 内置");
    EXPECT_EQ(dialog->tagsLabel()->text(), "标签: [机械手] [取放] [XYZ] [示教]");
    // The view has one section for each kind of dependency, with name, count and note on each
    // line. Variables show their type in place of a count.
    EXPECT_EQ(dialog->dependencyView()->toPlainText(),
              "· 执行器:\n    - X 轴伺服 × 1  水平轴\n    - Y 轴伺服 × 1  前后轴\n    - Z 轴伺服 × 1  升降轴\n"
              "    - 夹爪电磁阀 × 1  夹紧/松开\n· 传感器:\n    - 夹爪到位传感器 × 1  确认已夹紧\n"
              "    - 轴原点开关 × 3  三轴各一个原点开关\n· 变量:\n    - 取放计数 (int) 累计取放次数");
    EXPECT_TRUE(dialog->insertButton()->isEnabled());
    EXPECT_TRUE(dialog->exportButton()->isEnabled());
    // Built-in templates can be inserted and exported but not deleted, so this button stays off
    // although a template is chosen.
    EXPECT_FALSE(dialog->deleteButton()->isEnabled());
    choose("延时等待");
    EXPECT_EQ(dialog->dependencyView()->toPlainText(), "（无外部依赖）");
    // A change of the search leaves nothing chosen.
    dialog->searchField()->setText("延时");
    EXPECT_EQ(dialog->nameLabel()->text(), "未选择模板");
    EXPECT_FALSE(dialog->exportButton()->isEnabled());
}

TEST_F(TemplateDialogTest, InsertSendsTheNodeSpecification)
{
    QSignalSpy inserted(dialog.get(), &NodeTemplateLibraryDialog::insertTemplateRequested);
    // With nothing chosen the command must do nothing, even when called directly and not through
    // the disabled button.
    dialog->onInsertClicked();
    EXPECT_EQ(inserted.count(), 0);
    choose("传送带启停控制");
    dialog->insertButton()->click();
    // The button and the double click each send one signal, which makes the two expected below.
    // The choice must survive the first insertion for currentItem() to be valid here.
    dialog->onTemplateDoubleClicked(dialog->templateList()->currentItem());
    ASSERT_EQ(inserted.count(), 2);
    const QJsonObject nodeObject = inserted.at(0).at(0).toJsonObject();
    EXPECT_EQ(nodeObject.value("__templateName").toString(), "传送带启停控制");
    EXPECT_EQ(nodeObject.value("properties").toArray().size(), 4);
}

TEST_F(TemplateDialogTest, NewTemplateIsSavedAndChosen)
{
    choose("气缸上下料");
    dialog->onNewTemplate();
    // The window moves to the user's own category after adding, so the list shows just the new
    // copy, already chosen.
    EXPECT_EQ(dialog->categoryTree()->currentItem()->text(0), "我的模板 (1)");
    EXPECT_EQ(listed(), QStringList{"气缸上下料 (副本)"});
    EXPECT_EQ(dialog->nameLabel()->text(), "气缸上下料 (副本)");
    EXPECT_TRUE(dialog->deleteButton()->isEnabled());
    const QJsonArray saved = savedUserFile();
    ASSERT_EQ(saved.size(), 1);
    // The copy keeps the category of its source, although the window lists it under "我的模板" too.
    EXPECT_EQ(saved.at(0).toObject().value("category").toString(), "气缸控制");
    ASSERT_EQ(answers->askedOf("information").size(), 1);
    EXPECT_TRUE(answers->askedOf("information").first().endsWith("存放位置: " + userFile()));

    // The next window reads it back.
    open();
    EXPECT_EQ(categoryTexts().last(), "我的模板 (1)");
    // A user template counts in both places: the cylinder category goes from 2 to 3 while "我的模板"
    // shows 1.
    EXPECT_EQ(categoryTexts().at(1), "气缸控制 (3)");
}

TEST_F(TemplateDialogTest, DeleteAsksAndBuiltinsStay)
{
    choose("气缸上下料");
    dialog->onDeleteTemplate();
    EXPECT_EQ(answers->asked.last(), "warning|删除|内置模板不允许删除。");
    // Changing the search text rebuilds the list and drops the choice. Clearing an already empty
    // field would emit no change, so some text has to be set first.
    dialog->searchField()->setText("x");
    dialog->searchField()->clear();
    dialog->onNewTemplate();   // nothing chosen: the skeleton
    ASSERT_EQ(dialog->nameLabel()->text(), "新模板 (副本)");
    // The answers are used in order: the first deletion is refused and leaves 7 templates, the
    // second is confirmed and leaves the 6 built-in ones.
    answers->questionAnswers = {QMessageBox::No, QMessageBox::Yes};
    dialog->onDeleteTemplate();
    EXPECT_EQ(answers->asked.last(), "ask|删除模板|确定要删除模板 \"新模板 (副本)\" 吗？");
    EXPECT_EQ(dialog->library().size(), 7);
    dialog->onDeleteTemplate();
    EXPECT_EQ(dialog->library().size(), 6);
    // Deleting also saves, so the copy does not return with the next window.
    EXPECT_EQ(savedUserFile().size(), 0);
}

TEST_F(TemplateDialogTest, ImportCountsWhatItTook)
{
    struct Case {
        QByteArray content;
        QString told;
        int added;
    };
    // In the first row the number 4 is no template and is skipped, so three of four entries count.
    // A "nodeSpec" that is not an object makes its template invalid, and a file without one valid
    // template gets a warning, not a count of 0.
    const Case cases[] = {
        {R"([{"name":"a"},{"name":"b"},{"name":"c"},4])", "information|导入|已导入 3 个模板。", 3},
        {R"({"name":"single"})", "information|导入|已导入 1 个模板。", 1},
        {"[]", "warning|导入|文件里没有有效的模板对象。", 0},
        {R"([{"name":"huge","nodeSpec":7}])", "warning|导入|文件里没有有效的模板对象。", 0},
        {"[1,", "", 0},
    };
    // The library is shared by the cases and grows with them: 6, then 9, then 10, where the last
    // three rows leave it.
    int total = 6;
    for (const Case& c : cases) {
        answers->openAnswers.push_back(writeImport(c.content));
        dialog->onImportClicked();
        total += c.added;
        EXPECT_EQ(dialog->library().size(), total) << c.content.constData();
        // An empty text marks the row whose JSON cannot be parsed. There only the start of the
        // message is compared, since the parser's own words follow it.
        if (!c.told.isEmpty())
            EXPECT_EQ(answers->asked.last(), c.told);
        else
            EXPECT_TRUE(answers->asked.last().startsWith("warning|导入|JSON 解析失败:\n"));
    }
    // The user file holds the 3 and the 1 imported templates; the refused ones left no trace in
    // it.
    EXPECT_EQ(savedUserFile().size(), 4);
    answers->openAnswers.push_back(folder.filePath("missing.json"));
    dialog->onImportClicked();
    EXPECT_EQ(answers->asked.last(), "warning|导入|无法打开文件。");
}

TEST_F(TemplateDialogTest, AnImportedHugeSocketCountIsBounded)
{
    answers->openAnswers.push_back(writeImport(R"({"name":"h","nodeSpec":{"inputs":100000000,"outputs":100000000}})"));
    dialog->onImportClicked();
    QSignalSpy inserted(dialog.get(), &NodeTemplateLibraryDialog::insertTemplateRequested);
    choose("h");
    dialog->onInsertClicked();
    ASSERT_EQ(inserted.count(), 1);
    // The count is cut from 100000000 to 10 and the template is still accepted, so an insertion
    // never asks for a node with that many sockets.
    EXPECT_EQ(inserted.at(0).at(0).toJsonObject().value("inputs").toInt(), 10);
    EXPECT_EQ(inserted.at(0).at(0).toJsonObject().value("outputs").toInt(), 10);
}

TEST_F(TemplateDialogTest, ExportThenImportAddsAUserCopy)
{
    choose("限位报警检测");
    const QString path = folder.filePath("out.json");
    answers->saveAnswers.push_back(path);
    dialog->onExportClicked();
    EXPECT_EQ(answers->askedOf("save").last(), "save|导出节点模板|限位报警检测.json");
    EXPECT_EQ(answers->asked.last(), "information|导出|导出完成。");
    answers->openAnswers.push_back(path);
    dialog->onImportClicked();
    // Index 6 is the first place after the six built-in templates. The copy keeps the exported id
    // but loses the built-in mark, so it belongs to the user.
    const QJsonObject copy = dialog->library().at(6);
    EXPECT_EQ(copy.value("id").toString(), "builtin.safety.limit_alarm");
    EXPECT_FALSE(copy.value("builtin").toBool());
    choose("限位报警检测");
    // The folders in this path do not exist, so the file cannot be created and the window must say
    // so.
    answers->saveAnswers.push_back(folder.filePath("no/such/folder/out.json"));
    dialog->onExportClicked();
    EXPECT_EQ(answers->asked.last(), "warning|导出|无法写入文件。");
}

TEST_F(TemplateDialogTest, ABrokenUserFileIsKeptAndTheUserTold)
{
    {
        QFile file(userFile());
        file.open(QIODevice::WriteOnly);
        file.write("{ not json");
    }
    open();
    ASSERT_EQ(answers->askedOf("warning").size(), 1);
    EXPECT_TRUE(answers->askedOf("warning").first().startsWith("warning|节点模板库|用户模板文件无法完整读取"));
    const QStringList aside = QDir(folder.path()).entryList({"node_templates.json.broken-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // Adding a template saves the user file anew under its usual name. The file put aside must
    // still hold the old bytes after that.
    dialog->onNewTemplate();
    QFile kept(folder.filePath(aside.first()));
    kept.open(QIODevice::ReadOnly);
    EXPECT_EQ(kept.readAll(), "{ not json");
}

// What the window writes (the user file, an export) keeps a template's node
// under "nodeSpec"; an entry from a file or an import that has it only under
// "node" is read there, and one that has both keeps both as they came.
struct NodeKeyCase {
    // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    const char* entry;
    const char* keptFormerNode;   // the "node" the entry still holds, or nullptr
};

// GoogleTest finds this function through the namespace of NodeKeyCase and uses it to print the
// parameter. Without it the raw bytes of the struct would be printed.
void PrintTo(const NodeKeyCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class TemplateNodeKeyTest : public TemplateDialogTest, public ::testing::WithParamInterface<NodeKeyCase> {
protected:
    static QJsonObject entry() { return QJsonDocument::fromJson(GetParam().entry).object(); }
    // The same node is expected in all cases. Where an entry has both keys, the title "旧" under
    // "node" therefore must not win.
    static QJsonObject expectedNode() { return QJsonDocument::fromJson(R"({"title":"键节点","inputs":2})").object(); }
    // The node must be under "nodeSpec". "node" must be gone if it was the entry's sole key for
    // the node, and unchanged if the entry came with both.
    static void expectNodeKeys(const QJsonObject& written)
    {
        EXPECT_EQ(written.value("nodeSpec").toObject(), expectedNode());
        if (GetParam().keptFormerNode)
            EXPECT_EQ(written.value("node"), QJsonDocument::fromJson(GetParam().keptFormerNode).object());
        else
            EXPECT_FALSE(written.contains("node"));
    }
    // Checks the three ways a template leaves the window: insertion, export and the user file.
    // Callers first make sure the user file has entries, as the loop would pass on an empty one.
    void expectWrittenUnderTheTemplateNodeKey()
    {
        EXPECT_EQ(inserted("键"), QJsonDocument::fromJson(R"({"title":"键节点","inputs":2,"__templateName":"键"})").object());
        expectNodeKeys(exported("键"));
        for (const QJsonValue& saved : savedUserFile())
            expectNodeKeys(saved.toObject());
    }
};

TEST_P(TemplateNodeKeyTest, AUserFileEntryIsInsertedSavedAndExportedUnderTheTemplateNodeKey)
{
    QFile file(userFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonArray{entry()}).toJson());
    file.close();
    open();
    ASSERT_EQ(dialog->library().size(), 7);
    choose("键");
    dialog->onNewTemplate();   // a copy of it, and the file saved again
    ASSERT_EQ(savedUserFile().size(), 2);
    expectWrittenUnderTheTemplateNodeKey();
    // Read once more from what was saved: still the same keys.
    open();
    // Six built-in templates, the entry and its copy make 8, so the user's two are at 6 and 7.
    ASSERT_EQ(dialog->library().size(), 8);
    for (int index : {6, 7})
        expectNodeKeys(dialog->library().at(index));
}

TEST_P(TemplateNodeKeyTest, AnImportIsInsertedSavedAndExportedUnderTheTemplateNodeKey)
{
    // An import file may hold one template object or an array of them. Both forms are imported in
    // turn, which leaves two entries named "键".
    for (const QJsonDocument& content : {QJsonDocument(entry()), QJsonDocument(QJsonArray{entry()})}) {
        answers->openAnswers.push_back(writeImport(content.toJson()));
        dialog->onImportClicked();
        EXPECT_EQ(answers->asked.last(), "information|导入|已导入 1 个模板。");
    }
    ASSERT_EQ(savedUserFile().size(), 2);
    expectWrittenUnderTheTemplateNodeKey();
    for (int index : {6, 7})
        expectNodeKeys(dialog->library().at(index));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TemplateNodeKeyTest,
    ::testing::Values(NodeKeyCase{"NodeSpecOnly", R"({"name":"键","nodeSpec":{"title":"键节点","inputs":2}})", nullptr},
                      NodeKeyCase{"NodeOnly", R"({"name":"键","node":{"title":"键节点","inputs":2}})", nullptr},
                      NodeKeyCase{"Both", R"({"name":"键","node":{"title":"旧"},"nodeSpec":{"title":"键节点","inputs":2}})",
                                  R"({"title":"旧"})"}),
    [](const ::testing::TestParamInfo<NodeKeyCase>& info) { return std::string(info.param.name); });

// The templates the program makes itself, as the user file and an export
// hold them.
TEST_F(TemplateDialogTest, TheProgramsOwnTemplatesAreWrittenWithTheTemplateNodeKey)
{
    struct Case {
        const char* label;
        // Performs the action and returns the template as the file holds it. The lambdas run
        // inside the loop below, not while the table is built.
        std::function<QJsonObject()> written;
        const char* title;
    };
    const Case cases[] = {
        {"New with nothing chosen", [&] { dialog->onNewTemplate(); return savedUserFile().last().toObject(); }, "新模板节点"},
        {"New on a built-in", [&] { choose("延时等待"); dialog->onNewTemplate(); return savedUserFile().last().toObject(); },
         "延时等待"},
        {"export of a built-in", [&] { return exported("传送带启停控制"); }, "传送带启停控制"},
    };
    for (const Case& c : cases) {
        // Each case must start without a choice and with all templates listed. A new template
        // leaves the window in the user's category, where the next case could not find its
        // built-in template.
        dialog->searchField()->setText("x");   // nothing chosen
        dialog->searchField()->clear();
        chooseCategory(0);
        const QJsonObject written = c.written();
        EXPECT_EQ(written.value("nodeSpec").toObject().value("title").toString(), c.title) << c.label;
        EXPECT_EQ(written.value("nodeSpec").toObject().value("nodeType").toString(), "FLOWCHART") << c.label;
        EXPECT_FALSE(written.contains("node")) << c.label;
    }
    for (int index = 0; index < 6; ++index)
        EXPECT_TRUE(dialog->library().at(index).value("nodeSpec").isObject()) << index;
}

} // namespace
