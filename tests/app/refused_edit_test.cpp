// An edit the node edit dialog refuses to write back (a jump or condition
// without its target) is not stored, and every command that would report the
// project as compiled clean, saved or unchanged tells the user instead which
// node's shown edit is not stored and why.
#include "app/mainwindow.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "node_editor/node_edit_dialog.h"
#include "support/case_name.h"
#include "support/test_paths.h"
#include "window_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <tuple>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// What the dialog's 确定 says of each refused program.
const char* const kConditionReason = "条件指令验证失败：\n\n线程 1 内的条件指令（帧号 7）没有对应的跳转目标\n\n"
                                     "请确保所有条件指令都有对应的目标状态或动作。";
const char* const kJumpReason = "跳转指令验证失败：\n\n线程 1 中的跳转指令（帧号 7）没有对应的跳转目标\n\n"
                                "请确保所有跳转指令都有对应的目标状态或动作。";

struct RefusedEdit {
    const char* what;
    const char* typed;     // typed before the section's tail, as line 8
    const char* reason;
    bool titleChanged;     // the title field edited along with it
    const char* parts;     // what the dialog holds back
};

void PrintTo(const RefusedEdit& e, std::ostream* out) { testsupport::printCaseName(out, e.what); }

const RefusedEdit kEdits[] = {
    // A condition to frame 0, which compile's line check accepts, and a jump
    // to a name no line head of its thread carries.
    {"condition", "L1_7[条件_DI0.1]-->|通|F0-->", kConditionReason, false, "程序代码"},
    {"condition and title", "L1_7[条件_DI0.1]-->|通|F0-->", kConditionReason, true, "标题、程序代码"},
    {"jump", "L1_7[跳转]-->无此帧", kJumpReason, false, "程序代码"},
    {"jump and title", "L1_7[跳转]-->无此帧", kJumpReason, true, "标题、程序代码"},
};

// The conveyor example opened from a file of its own, 传送带's dialog open
// over it with a refused edit typed, its auto-save still waiting.
class RefusedEditFixture : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        projectPath = openCopyOfTheExample(folder);
        storedProgram = firstNode()->content().programCode();
        testsupport::LogCapture quiet;
        QDMNodeContentWidget::of(*firstNode())->showEditDialog();
        dialog = NodeEditDialog::existingFor(QDMNodeContentWidget::of(*firstNode()));
        ASSERT_NE(dialog.data(), nullptr);
        dialog->setUserDialogs(dialogs);
        QCoreApplication::processEvents();
        dialogs->asked.clear();
    }

    std::shared_ptr<Node> firstNode() const { return window->getScene()->getNodes().first(); }

    void typeEdit(const RefusedEdit& edit)
    {
        QTextCursor cursor(dialog->programEdit()->document()->lastBlock());
        cursor.insertText(S(edit.typed) + u'\n');
        if (edit.titleChanged)
            dialog->titleEdit()->setText(S("主传送带"));
    }

    // The first node of a project file: its title and program.
    static std::pair<QString, QString> firstNodeInFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {S("(no file)"), S("(no file)")};
        const QJsonObject node = QJsonDocument::fromJson(file.readAll())["nodes"][0].toObject();
        return {node["title"].toString(), node["Content"].toObject()["program_code"].toString()};
    }
    void expectFileHoldsTheStoredNode(const QString& path) const
    {
        EXPECT_EQ(firstNodeInFile(path), std::make_pair(S("传送带"), storedProgram)) << path.toStdString();
    }
    // The paragraph every box gives the held edit.
    static QString heldParagraph(const RefusedEdit& edit)
    {
        return S("节点「传送带」（ID 1）的编辑窗口中，%1未写入节点：\n%2").arg(S(edit.parts), S(edit.reason));
    }
    static QString notSavedBox(const RefusedEdit& edit)
    {
        return S("warning|部分修改未保存|项目已保存，但以下修改未能写入节点，文件中没有它们：\n\n") + heldParagraph(edit)
            + S("\n\n请在节点编辑窗口中修正后再保存。");
    }
    static QString saveQuestion(const RefusedEdit& edit)
    {
        return S("question|保存更改|项目已被修改，是否保存更改？\n\n以下修改未能写入节点，保存项目也不会保存它们，"
                 "丢弃则不再保留它们：\n\n")
            + heldParagraph(edit);
    }
    // The dialog's program lines compile marked.
    QStringList markedLines() const
    {
        QStringList lines;
        for (const QTextEdit::ExtraSelection& mark : dialog->programEdit()->extraSelections())
            lines << mark.cursor.block().text();
        return lines;
    }

    QTemporaryDir folder;
    QString projectPath;
    QString storedProgram;
    QPointer<NodeEditDialog> dialog;
};

// --- every command, each refused edit --------------------------------------

class RefusedEditTest;

struct Command {
    const char* what;
    void (*run)(RefusedEditTest&, const RefusedEdit&);
    // What the user was told, what the files hold, what is left open.
    void (*check)(RefusedEditTest&, const RefusedEdit&);
};

void PrintTo(const Command& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class RefusedEditTest : public RefusedEditFixture,
                        public ::testing::WithParamInterface<std::tuple<RefusedEdit, Command>> {
public:
    using RefusedEditFixture::dialog;
    using RefusedEditFixture::dialogs;
    using RefusedEditFixture::folder;
    using RefusedEditFixture::projectPath;
    using RefusedEditFixture::window;
    using RefusedEditFixture::saveQuestion;
    using RefusedEditFixture::expectFileHoldsTheStoredNode;

    // Compile told the refusal as the dialog's 确定 tells it, in the log,
    // and marked the line; nothing was written.
    void expectCompileTold(const RefusedEdit& edit, const QString& box, const QString& prefix)
    {
        EXPECT_EQ(dialogs->asked, QStringList{box});
        EXPECT_TRUE(window->getLogView()->toPlainText().contains(
            prefix + S("编辑窗口中的%1未写入节点：%2").arg(S(edit.parts), S(edit.reason))))
            << window->getLogView()->toPlainText().toStdString();
        EXPECT_TRUE(markedLines().contains(S(edit.typed))) << markedLines().join(u'|').toStdString();
        EXPECT_EQ(firstNode()->content().programCode(), storedProgram);
        expectFileHoldsTheStoredNode(projectPath);
    }
    // A save wrote the stored node and said what it left out; the project
    // still shows unsaved work.
    void expectSavedWithoutTheEdit(const RefusedEdit& edit, const QString& path)
    {
        EXPECT_EQ(dialogs->asked, QStringList{notSavedBox(edit)});
        EXPECT_EQ(window->getStatusLabel()->text(), S("项目已保存，节点「传送带」编辑窗口中的修改未保存"));
        EXPECT_TRUE(window->windowTitle().endsWith(S(" *"))) << window->windowTitle().toStdString();
        expectFileHoldsTheStoredNode(path);
    }
    // Leaving the project: the question named the held edit, 保存 wrote what
    // is stored and said what it left out, and the command stopped there,
    // the dialog still showing the edit.
    void expectAskedSavedAndStayed(const RefusedEdit& edit)
    {
        EXPECT_EQ(dialogs->asked, (QStringList{saveQuestion(edit), notSavedBox(edit)}));
        expectFileHoldsTheStoredNode(projectPath);
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->programEdit()->toPlainText().contains(S(edit.typed)));
        EXPECT_EQ(window->getScene()->getNodes().size(), 2);
        EXPECT_EQ(window->getCurrentProjectPath(), projectPath);
    }
    void answerSave() { dialogs->saveChangesAnswers = {QMessageBox::Save}; }
    // The window's title bar close, with the application's event loop
    // running, answered `answer`; the exit code, 7 when the loop went on.
    int closeWindowAnswering(QMessageBox::StandardButton answer)
    {
        window->show();
        dialogs->saveChangesAnswers = {answer};
        return runEventLoopFrom(window.get(), [this] { window->close(); });
    }
};

TEST_P(RefusedEditTest, TheUserIsToldWhatIsNotStored)
{
    const auto& [edit, command] = GetParam();
    typeEdit(edit);
    {
        testsupport::LogCapture quiet;
        command.run(*this, edit);
    }
    command.check(*this, edit);
}

const Command kCommands[] = {
    {"compile",
     [](RefusedEditTest& t, const RefusedEdit&) { t.window->compileProgram(); },
     [](RefusedEditTest& t, const RefusedEdit& e) {
         t.expectCompileTold(e, S("warning|编译|编译检查完成，发现指令检查未通过的行，详情请查看日志"),
                             S("节点1-传送带："));
     }},
    {"dialog compile",
     [](RefusedEditTest& t, const RefusedEdit&) { t.dialog->compileAction()->trigger(); },
     [](RefusedEditTest& t, const RefusedEdit& e) {
         t.expectCompileTold(e, S("warning|编译|当前节点编译检查完成，发现指令检查未通过的行，详情请查看日志"), QString());
     }},
    {"save",
     [](RefusedEditTest& t, const RefusedEdit&) { t.window->saveProject(); },
     [](RefusedEditTest& t, const RefusedEdit& e) { t.expectSavedWithoutTheEdit(e, t.projectPath); }},
    {"save as",
     [](RefusedEditTest& t, const RefusedEdit&) {
         t.dialogs->saveAnswers = {t.folder.filePath(S("另存.json"))};
         t.window->saveProjectAs();
         if (!t.dialogs->asked.isEmpty() && t.dialogs->asked.first().startsWith(S("save|")))
             t.dialogs->asked.removeFirst();   // the file dialog
     },
     [](RefusedEditTest& t, const RefusedEdit& e) {
         t.expectSavedWithoutTheEdit(e, t.folder.filePath(S("另存.json")));
         EXPECT_EQ(t.window->getCurrentProjectPath(), t.folder.filePath(S("另存.json")));
     }},
    {"close window",
     [](RefusedEditTest& t, const RefusedEdit&) {
         t.answerSave();
         EXPECT_FALSE(t.window->close());
     },
     [](RefusedEditTest& t, const RefusedEdit& e) { t.expectAskedSavedAndStayed(e); }},
    // The save question named the held edit; dropped there, the window
    // closes its dialogs without asking again, and the program ends.
    {"close window, dropped",
     [](RefusedEditTest& t, const RefusedEdit&) { EXPECT_EQ(t.closeWindowAnswering(QMessageBox::Discard), 0); },
     [](RefusedEditTest& t, const RefusedEdit& e) {
         EXPECT_EQ(t.dialogs->asked, QStringList{RefusedEditTest::saveQuestion(e)});
         EXPECT_FALSE(t.window->isVisible());
         ASSERT_FALSE(t.dialog.isNull());
         EXPECT_FALSE(t.dialog->isVisible());
         t.expectFileHoldsTheStoredNode(t.projectPath);
     }},
    {"close window, cancelled",
     [](RefusedEditTest& t, const RefusedEdit&) { EXPECT_EQ(t.closeWindowAnswering(QMessageBox::Cancel), 7); },
     [](RefusedEditTest& t, const RefusedEdit& e) {
         EXPECT_EQ(t.dialogs->asked, QStringList{RefusedEditTest::saveQuestion(e)});
         EXPECT_TRUE(t.window->isVisible());
         ASSERT_FALSE(t.dialog.isNull());
         EXPECT_TRUE(t.dialog->isVisible());
         EXPECT_TRUE(t.dialog->programEdit()->toPlainText().contains(S(e.typed)));
         EXPECT_EQ(t.window->getScene()->heldEdits().size(), 1);
     }},
    {"new project",
     [](RefusedEditTest& t, const RefusedEdit&) {
         t.answerSave();
         t.window->newProject();
     },
     [](RefusedEditTest& t, const RefusedEdit& e) { t.expectAskedSavedAndStayed(e); }},
    {"open project",
     [](RefusedEditTest& t, const RefusedEdit&) {
         t.answerSave();
         t.dialogs->openAnswers = {t.projectPath};
         t.window->openProject();
     },
     [](RefusedEditTest& t, const RefusedEdit& e) { t.expectAskedSavedAndStayed(e); }},
    {"recent file",
     [](RefusedEditTest& t, const RefusedEdit&) {
         t.answerSave();
         for (QAction* recent : t.window->getRecentFilesMenu()->actions())
             if (recent->data().toString() == t.projectPath)
                 recent->trigger();
     },
     [](RefusedEditTest& t, const RefusedEdit& e) { t.expectAskedSavedAndStayed(e); }},
};

INSTANTIATE_TEST_SUITE_P(Window, RefusedEditTest,
                         ::testing::Combine(::testing::ValuesIn(kEdits), ::testing::ValuesIn(kCommands)));

// --- the title's mark and the question, as the edit comes and goes ---------

// The title shows unsaved work once the dialog's auto-save has refused the
// edit, also in a project saved just before; the mark goes when the dialog
// is closed dropping the edit (its next opening shows the node) and the
// window asks nothing.
TEST_F(RefusedEditFixture, TheTitleMarksTheRefusedEditUntilTheDialogGoes)
{
    ASSERT_FALSE(window->windowTitle().endsWith(S(" *")));
    typeEdit(kEdits[0]);
    {
        testsupport::LogCapture quiet;
        dialog->onAutoSaveTriggered();   // the write-back 800 ms after the last key
    }
    EXPECT_FALSE(window->isProjectModified());
    EXPECT_TRUE(window->windowTitle().endsWith(S(" *"))) << window->windowTitle().toStdString();

    dialogs->questionAnswers = {QMessageBox::Discard};   // 丢弃 on the dialog's question
    dialog->cancelButton()->click();
    ASSERT_FALSE(dialog->isVisible());
    dialogs->asked.clear();
    EXPECT_FALSE(window->windowTitle().endsWith(S(" *"))) << window->windowTitle().toStdString();
    EXPECT_TRUE(window->askSaveChanges());
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join(u'\n').toStdString();
}

// Once the user mends the edit, the next save stores it and says so.
TEST_F(RefusedEditFixture, AMendedEditIsSavedAsAnyOther)
{
    typeEdit(kEdits[1]);
    {
        testsupport::LogCapture quiet;
        window->saveProject();
    }
    ASSERT_EQ(dialogs->asked, QStringList{notSavedBox(kEdits[1])});
    dialogs->asked.clear();

    QString program = dialog->programEdit()->toPlainText();
    dialog->programEdit()->setPlainText(program.replace(S("|通|F0-->"), S("|通|F4-->")));
    {
        testsupport::LogCapture quiet;
        window->saveProject();
    }
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join(u'\n').toStdString();
    EXPECT_EQ(window->getStatusLabel()->text(), S("项目保存成功"));
    EXPECT_FALSE(window->windowTitle().endsWith(S(" *")));
    EXPECT_EQ(firstNodeInFile(projectPath), std::make_pair(S("主传送带"), program));
}

// 丢弃 leaves the project as the question said: the command goes on and
// the edit is gone with the dialog.
TEST_F(RefusedEditFixture, DiscardingLeavesTheProjectWithoutTheEdit)
{
    typeEdit(kEdits[2]);
    dialogs->saveChangesAnswers = {QMessageBox::Discard};
    {
        testsupport::LogCapture quiet;
        window->newProject();
    }
    EXPECT_EQ(dialogs->asked, QStringList{saveQuestion(kEdits[2])});
    EXPECT_EQ(window->getScene()->getNodes().size(), 0);
    EXPECT_FALSE(window->windowTitle().endsWith(S(" *")));
    expectFileHoldsTheStoredNode(projectPath);
}

} // namespace
