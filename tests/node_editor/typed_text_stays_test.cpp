// What the user types into the node edit dialog's program stays as typed
// through the dialog's deferred passes (colouring, renumbering) and its
// auto-save, into the node and the document; opening the dialog alone
// changes nothing.
#include "edit_dialog_fixture.h"

#include "instruction_editor/instruction_editor.h"
#include "support/case_name.h"
#include "support/event_wait.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <rapidjson/document.h>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The program of examples/conveyor.json's node 传送带.
const char* const kConveyor = "L1_T1([时序逻辑_段头])-->\n"
                              "L1_1[等待_输入_DI0.0_通_100]-->-----等待启动按钮\n"
                              "L1_2[触发_DO0.0_通]-->-----电机上电\n"
                              "运行[1_3_状态]-->\n"
                              "L1_4[等待_输入_DI0.1_通_0]-->-----等待到位光电\n"
                              "L1_5[触发_DO0.0_断]-->\n"
                              "停止[1_6_状态]-->\n"
                              "E1_T1([时序逻辑_段尾])";

struct Keys {
    int line;            // 0-based; the cursor goes to its end
    const char* typed;   // typed there
    int backspaces = 0;  // pressed after it
};

struct TypedCase {
    const char* what;
    const char* program;
    std::vector<Keys> keys;
    const char* expected;  // the program afterwards, in the editor and stored
};

void PrintTo(const TypedCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

QString writtenProgram(Scene& scene)
{
    const rapidjson::Document doc = scene.serialize();
    return QString::fromUtf8(doc["nodes"][0]["Content"]["program_code"].GetString());
}

class TypedTextStaysTest : public EditDialogFixture, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedTextStaysTest, ThroughTheDeferredPassesAndTheAutoSave)
{
    const TypedCase& c = GetParam();
    auto node = makeNode(S("传送带"));
    node->content().addState(S("运行"), S("电机运行"));
    node->content().addState(S("停止"), S("电机停止"));
    node->content().setProgramCode(S(c.program));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QTextEdit* program = dialog->programEdit();
    program->setFocus();
    // The user types once the dialog has settled after opening, as the
    // deferred passes see it.
    QDMNodeContentWidget* content = QDMNodeContentWidget::existingOf(*node);
    ASSERT_NE(content, nullptr);
    const auto passesDone = [content] {
        return content->getSequentialEditor()->getPendingFormatBlocks().isEmpty() &&
               content->getCombinationalEditor()->getPendingFormatBlocks().isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(passesDone(), testsupport::kEventWaitMs);
    for (const Keys& k : c.keys) {
        QTextCursor cursor(program->document()->findBlockByNumber(k.line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        program->setTextCursor(cursor);
        QTest::keyClicks(program, S(k.typed));
        for (int i = 0; i < k.backspaces; ++i)
            QTest::keyClick(program, Qt::Key_Backspace);
    }

    // Past the deferred passes of both instruction editors (the program's
    // colouring, frame repair and renumbering) and the auto-save after them.
    QTRY_VERIFY_WITH_TIMEOUT(passesDone() && !dialog->autoSaveTimer()->isActive(), testsupport::kEventWaitMs);

    EXPECT_EQ(program->toPlainText(), S(c.expected));
    EXPECT_EQ(node->content().programCode(), S(c.expected));
    EXPECT_EQ(writtenProgram(*scene), S(c.expected));
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join(u'\n').toStdString();
}

QString replaced(const char* program, const char* from, const char* to)
{
    return S(program).replace(S(from), S(to));
}

const std::string kWithX1 = replaced(kConveyor, "停止[1_6_状态]-->", "停止[1_6_状态]-->X1").toStdString();
const std::string kWithQQ = replaced(kConveyor, "运行[1_3_状态]-->", "运行[1_3_状态]--> QQ").toStdString();
const std::string kX1AndDeletion =
    replaced(kWithX1.c_str(), "等待启动按钮", "等待启动按").toStdString();

INSTANTIATE_TEST_SUITE_P(
    Dialog, TypedTextStaysTest,
    ::testing::Values(
        TypedCase{"X1 after a state line", kConveyor, {{6, "X1"}}, kWithX1.c_str()},
        TypedCase{"a blank and QQ after a state line", kConveyor, {{3, " QQ"}}, kWithQQ.c_str()},
        // A deletion renumbers the program: the text after the state line stays.
        TypedCase{"X1, then a deletion elsewhere", kConveyor, {{6, "X1"}, {1, "", 1}}, kX1AndDeletion.c_str()},
        // Frames out of order outside any section: the pass after the load
        // renumbers nothing.
        TypedCase{"only opened", "L1_5[延时_数值模式_10]-->\n停止[1_9_状态]-->X1", {},
                  "L1_5[延时_数值模式_10]-->\n停止[1_9_状态]-->X1"}));

}  // namespace
