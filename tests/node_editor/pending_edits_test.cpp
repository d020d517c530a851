// What an open edit dialog has not written back yet is taken by whatever
// reads the document (here its file writer) before it reads: as the
// dialog's auto-save would write it, and only once.
#include "edit_dialog_fixture.h"

#include "graph/node_scene.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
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
                    [](NodeEditDialog& d) { d.programEdit()->setPlainText(S("L1_2[跳转]-->F7")); }, kStored, false},
        // Hidden, the auto-save writes nothing.
        PendingCase{"a line typed, then hidden",
                    [](NodeEditDialog& d) {
                        d.programEdit()->setPlainText(S("L1_2[停止_时序停止]-->"));
                        d.hide();
                    },
                    kStored, false}));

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
