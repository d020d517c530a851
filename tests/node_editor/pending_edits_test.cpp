// What an open edit dialog has not written back yet is taken by whatever
// reads the document (here its file writer) before it reads: as the
// dialog's auto-save would write it, and only once.
#include "edit_dialog_fixture.h"

#include "graph/node_scene.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>

#include <rapidjson/document.h>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

const char* const kStored = "运行[1_1_状态]-->";

// The first node's program in the document the scene writes.
QString writtenProgram(Scene& scene)
{
    const rapidjson::Document doc = scene.serialize();
    const rapidjson::Value& content = doc["nodes"][0]["Content"];
    return QString::fromUtf8(content["program_code"].GetString());
}

struct PendingCase {
    const char* what;
    // What the user does in the opened dialog; the event loop does not turn
    // before the document is read.
    void (*edit)(NodeEditDialog&);
    const char* written;   // the program the document holds then
    bool changed;          // whether that read told an edit of the document
};

void PrintTo(const PendingCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class PendingEditsTest : public EditDialogFixture, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(PendingEditsTest, TheDocumentIsReadAsTheAutoSaveWouldWriteIt)
{
    const PendingCase& c = GetParam();
    auto node = makeNode(S("阀"));
    node->content().setProgramCode(S(kStored));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    c.edit(*dialog);
    const int undoSteps = dialog->history().undoSize();
    QSignalSpy edits(scene.get(), &Scene::documentChanged);

    EXPECT_EQ(writtenProgram(*scene), S(c.written));
    EXPECT_EQ(node->content().programCode(), S(c.written));
    EXPECT_EQ(!edits.isEmpty(), c.changed);
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join(u'\n').toStdString();
    EXPECT_EQ(dialog->history().undoSize(), undoSteps);

    // Taken once: the auto-save no longer waits, and the next read writes
    // nothing back again.
    EXPECT_FALSE(dialog->autoSaveTimer()->isActive());
    const qsizetype told = edits.size();
    EXPECT_EQ(writtenProgram(*scene), S(c.written));
    EXPECT_EQ(edits.size(), told);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, PendingEditsTest,
    ::testing::Values(
        PendingCase{"only opened", [](NodeEditDialog&) {}, kStored, false},
        PendingCase{"a line typed", [](NodeEditDialog& d) { d.programEdit()->append(S("L1_2[停止_时序停止]-->")); },
                    "运行[1_1_状态]-->\nL1_2[停止_时序停止]-->", true},
        PendingCase{"a title typed", [](NodeEditDialog& d) { d.titleEdit()->setText(S("水阀")); }, kStored, true},
        // The auto-save refuses a dangling target without a word; so does
        // the read.
        PendingCase{"a jump without its target",
                    [](NodeEditDialog& d) { d.programEdit()->setPlainText(S("L1_2[跳转]-->F0")); }, kStored, false},
        // Hidden, the auto-save writes nothing.
        PendingCase{"a line typed, then hidden",
                    [](NodeEditDialog& d) {
                        d.programEdit()->setPlainText(S("L1_2[停止_时序停止]-->"));
                        d.hide();
                    },
                    kStored, false}));

// --- what a dialog holds back ------------------------------------------------

const char* const kJumpF0 =
    "跳转指令验证失败：\n\n线程 1 中的跳转指令（帧号 2）没有对应的跳转目标\n\n请确保所有跳转指令都有对应的目标状态或动作。";
const char* const kConditionF0 =
    "条件指令验证失败：\n\n线程 1 内的条件指令（帧号 3）没有对应的跳转目标\n\n请确保所有条件指令都有对应的目标状态或动作。";

struct HeldCase {
    const char* what;
    const char* stored;
    void (*edit)(NodeEditDialog&);
    QStringList parts;   // empty: nothing held
    const char* reason;
    QList<int> lines;
};

void PrintTo(const HeldCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class HeldEditFixture : public EditDialogFixture {
protected:
    void TearDown() override
    {
        Scene::setHeldEditsHook({});
        EditDialogFixture::TearDown();
    }
};

class HeldEditsTest : public HeldEditFixture, public ::testing::WithParamInterface<HeldCase> {};

// The document learns what the open dialog shows and could not write back,
// and why, once a write-back was tried; the node holds none of it.
TEST_P(HeldEditsTest, TheDocumentIsToldWhatTheDialogHoldsBack)
{
    const HeldCase& c = GetParam();
    auto node = makeNode(S("阀"));
    node->content().setProgramCode(S(c.stored));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    QSignalSpy told(scene.get(), &Scene::heldEditsChanged);
    c.edit(*dialog);
    EXPECT_TRUE(scene->heldEdits().isEmpty()) << "before any write-back";

    scene->commitPendingEdits();
    const QList<HeldEdit> held = scene->heldEdits();
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join(u'\n').toStdString();
    if (c.parts.isEmpty()) {
        EXPECT_TRUE(held.isEmpty());
        EXPECT_TRUE(told.isEmpty());
        EXPECT_EQ(node->content().programCode(), dialog->programEdit()->toPlainText());
        return;
    }
    EXPECT_EQ(node->content().programCode(), S(c.stored));
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held[0].node.lock(), node);
    EXPECT_EQ(held[0].parts, c.parts);
    EXPECT_EQ(held[0].reason, S(c.reason));
    EXPECT_EQ(held[0].lines, c.lines);
    EXPECT_EQ(told.size(), 1);

    // Dropped on closing, the edit is gone: the next opening shows the node.
    dialogs->questionAnswers = {QMessageBox::Discard};
    dialog->cancelButton()->click();
    EXPECT_EQ(dialogs->askedOf(S("ask")).size(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(scene->heldEdits().isEmpty());
    EXPECT_EQ(told.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, HeldEditsTest,
    ::testing::Values(
        HeldCase{"a jump without its target", kStored,
                 [](NodeEditDialog& d) { d.programEdit()->setPlainText(S("运行[1_1_状态]-->\nL1_2[跳转]-->F0")); },
                 {S("程序代码")}, kJumpF0, {1}},
        HeldCase{"a condition without its target and a title",
                 kStored,
                 [](NodeEditDialog& d) {
                     d.titleEdit()->setText(S("水阀"));
                     d.programEdit()->setPlainText(S("运行[1_1_状态]-->\n\nL1_3[条件_DI0.0]-->|通|F0-->"));
                 },
                 {S("标题"), S("程序代码")}, kConditionF0, {2}},
        HeldCase{"a property added beside a jump without its target", kStored,
                 [](NodeEditDialog& d) {
                     d.addPropertyItem();
                     d.programEdit()->setPlainText(S("运行[1_1_状态]-->\nL1_2[跳转]-->F0"));
                 },
                 {S("程序代码"), S("属性")}, kJumpF0, {1}},
        // The stored program is the node's own; what is held back is the title.
        HeldCase{"a title over a stored jump without its target", "运行[1_1_状态]-->\nL1_2[跳转]-->F0",
                 [](NodeEditDialog& d) { d.titleEdit()->setText(S("水阀")); }, {S("标题")}, kJumpF0, {1}},
        // Named as the dialog's labels name the boxes.
        HeldCase{"socket counts beside a jump without its target", kStored,
                 [](NodeEditDialog& d) {
                     d.inputCountBox()->setValue(3);
                     d.outputCountBox()->setValue(2);
                     d.programEdit()->setPlainText(S("运行[1_1_状态]-->\nL1_2[跳转]-->F0"));
                 },
                 {S("输入Socket"), S("输出Socket"), S("程序代码")}, kJumpF0, {1}},
        HeldCase{"an output count beside a jump without its target", kStored,
                 [](NodeEditDialog& d) {
                     d.outputCountBox()->setValue(2);
                     d.programEdit()->setPlainText(S("运行[1_1_状态]-->\nL1_2[跳转]-->F0"));
                 },
                 {S("输出Socket"), S("程序代码")}, kJumpF0, {1}},
        HeldCase{"a jump that leads somewhere", kStored,
                 [](NodeEditDialog& d) { d.programEdit()->setPlainText(S("运行[1_1_状态]-->\nL1_2[跳转]-->F1")); },
                 {}, "", {}},
        HeldCase{"a stored jump without its target, nothing edited", "运行[1_1_状态]-->\nL1_2[跳转]-->F0",
                 [](NodeEditDialog&) {}, {}, "", {}}));

// What the document is told is what the last write-back found: an edit
// taken back after it is still told until the next write-back, which then
// finds nothing to hold back and says so.
TEST_F(HeldEditFixture, TheDocumentIsToldWhatTheLastWriteBackFound)
{
    auto node = makeNode(S("阀"));
    node->content().setProgramCode(S(kStored));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    dialog->titleEdit()->setText(S("水阀"));
    dialog->programEdit()->setPlainText(S("运行[1_1_状态]-->\nL1_2[跳转]-->F0"));
    scene->commitPendingEdits();
    QSignalSpy told(scene.get(), &Scene::heldEditsChanged);

    dialog->titleEdit()->setText(S("阀"));
    ASSERT_EQ(scene->heldEdits().size(), 1);
    EXPECT_EQ(scene->heldEdits()[0].parts, (QStringList{S("标题"), S("程序代码")}));
    scene->commitPendingEdits();
    ASSERT_EQ(scene->heldEdits().size(), 1);
    EXPECT_EQ(scene->heldEdits()[0].parts, QStringList{S("程序代码")});
    EXPECT_EQ(told.size(), 1);

    dialog->programEdit()->setPlainText(S(kStored));
    scene->commitPendingEdits();
    EXPECT_TRUE(scene->heldEdits().isEmpty());
    EXPECT_EQ(told.size(), 2);
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join(u'\n').toStdString();
}

// The dialog of a node of another document keeps its edits waiting.
TEST_F(EditDialogFixture, AnotherDocumentsDialogIsLeftWaiting)
{
    auto node = makeNode(S("阀"));
    std::shared_ptr<Scene> document = scene;
    scene = std::make_shared<Scene>();
    scene->initUI(&canvasOwner);
    auto other = makeNode(S("泵"));
    NodeEditDialog* dialog = open(other);
    ASSERT_NE(dialog, nullptr);
    dialog->programEdit()->setPlainText(S(kStored));

    document->serialize();
    EXPECT_TRUE(dialog->autoSaveTimer()->isActive());
    EXPECT_TRUE(other->content().programCode().isEmpty());
    EXPECT_EQ(writtenProgram(*scene), S(kStored));
}

} // namespace
