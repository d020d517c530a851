// Every report of an edit a node edit dialog holds back names the node by its
// title as it is, also where the title holds "%1" or "%2": the save question,
// the boxes "部分修改未…" of every product and the window's notes.
#include "app/held_edits_text.h"
#include "graph/held_edit.h"
#include "support/case_name.h"
#include "support/content_scene_fixture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

const char* const kReason = "跳转指令验证失败：\n\n线程 1 中的跳转指令（帧号 7）没有对应的跳转目标\n\n"
                            "请确保所有跳转指令都有对应的目标状态或动作。";

struct Title {
    const char* text;
};

void PrintTo(const Title& t, std::ostream* out) { testsupport::printCaseName(out, t.text); }

// What a report says of the edit of node 1 that the dialog holds back;
// TITLE stands for the node's title, PARAGRAPH for the paragraph every
// report gives the edit.
struct Message {
    const char* what;
    QString (*text)(const QList<HeldEdit>&);
    const char* expected;
};

void PrintTo(const Message& m, std::ostream* out) { testsupport::printCaseName(out, m.what); }

template <heldedits::Product product>
QString notIn(const QList<HeldEdit>& edits)
{
    return heldedits::notInText(product, edits);
}

const Message kMessages[] = {
    {"the paragraph", &heldedits::describe, "PARAGRAPH"},
    {"the save question", &heldedits::saveChangesQuestion,
     "项目已被修改，是否保存更改？\n\n以下修改未能写入节点，保存项目也不会保存它们，丢弃则不再保留它们：\n\nPARAGRAPH"},
    {"saved without it", &heldedits::notSavedText,
     "项目已保存，但以下修改未能写入节点，文件中没有它们：\n\nPARAGRAPH\n\n请在节点编辑窗口中修正后再保存。"},
    {"the download package", &notIn<heldedits::Product::DownloadPackage>,
     "以下修改未能写入节点，下载包中没有它们：\n\nPARAGRAPH\n\n请在节点编辑窗口中修正后再导出。"},
    {"the download", &notIn<heldedits::Product::Download>,
     "以下修改未能写入节点，下载的程序中没有它们：\n\nPARAGRAPH\n\n请在节点编辑窗口中修正后再下载。"},
    {"the simulator import", &notIn<heldedits::Product::SimulatorImport>,
     "以下修改未能写入节点，导入的编码数据中没有它们：\n\nPARAGRAPH\n\n请在节点编辑窗口中修正后再导入。"},
    {"the simulator send", &notIn<heldedits::Product::SimulatorSend>,
     "以下修改未能写入节点，发送的程序数据中没有它们：\n\nPARAGRAPH\n\n请在节点编辑窗口中修正后再发送。"},
    {"the status note", &heldedits::notSavedStatus, "项目已保存，节点「TITLE」编辑窗口中的修改未保存"},
};

const Title kTitles[] = {{"阀%1"}, {"阀%2"}, {"%2%1"}, {"%1 %2 %3"}};

class HeldEditTextTest : public ContentSceneFixture<::testing::TestWithParam<std::tuple<Title, Message>>> {};

TEST_P(HeldEditTextTest, NamesTheNodeByItsTitleAsItIs)
{
    const auto& [title, message] = GetParam();
    const auto node = makeNode(S(title.text));
    ASSERT_EQ(node->id, 1u);
    const HeldEdit edit{node, {S("标题"), S("程序代码")}, S(kReason), {7}};

    // Put together without QString::arg, which would read the title's "%".
    const QString paragraph =
        S("节点「") + S(title.text) + S("」（ID 1）的编辑窗口中，标题、程序代码未写入节点：\n") + S(kReason);
    QString expected = S(message.expected);
    expected.replace(S("PARAGRAPH"), paragraph);
    expected.replace(S("TITLE"), S(title.text));
    EXPECT_EQ(message.text({edit}), expected);
}

INSTANTIATE_TEST_SUITE_P(Reports, HeldEditTextTest,
                         ::testing::Combine(::testing::ValuesIn(kTitles), ::testing::ValuesIn(kMessages)));

} // namespace
