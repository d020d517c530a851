// The node edit dialog at the sizes it opens with on the usual screens
// (1024 x 640 on 1280 x 800, 819 x 614 on 1024 x 768): every page of both
// instruction editors lies whole in the dialog's column, so nothing needs a
// sideways scroll to be reached, but the clock page, whose fields keep
// widths the column cannot hold; and a switch between pages that fit the
// column moves nothing around the page.

#include "edit_dialog_fixture.h"

#include "instruction_editor/instruction_editor.h"
#include "language/instruction_types.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// A case is the size the dialog opens with, and is named by it. (A printer
// of QSize itself would not hold: other files of the program print QSizes
// with gtest's own printer, and the linker keeps one of the two.)
struct OpeningSize {
    QSize size;
};

std::string sizeName(const OpeningSize& c) { return std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()); }

void PrintTo(const OpeningSize& c, std::ostream* out) { *out << sizeName(c); }

class EditorColumnWidthTest : public EditDialogFixture, public ::testing::WithParamInterface<OpeningSize> {
protected:
    // The dialog of a new node, open and shown at the case's size; null
    // when it did not open.
    NodeEditDialog* openAtCaseSize()
    {
        node = makeNode(S("传送带"));
        NodeEditDialog* dialog = open(node);
        if (!dialog)
            return nullptr;
        dialog->resize(GetParam().size);
        return QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
    }

    std::shared_ptr<Node> node;
};

struct EditorTab {
    const char* tab;
    InstructionEditor* editor;
};

std::vector<EditorTab> editorTabs(QDMNodeContentWidget* content)
{
    return {{"时序逻辑指令", content->getSequentialEditor()}, {"组合逻辑指令", content->getCombinationalEditor()}};
}

// Shows the editor's tab; the column that holds the editor, or null.
QScrollArea* showTab(NodeEditDialog* dialog, const char* tab, InstructionEditor* editor)
{
    for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == S(tab))
                tabs->setCurrentIndex(i);
    for (QWidget* w = editor->parentWidget(); w; w = w->parentWidget())
        if (auto* column = qobject_cast<QScrollArea*>(w))
            return column;
    return nullptr;
}

// A rectangle as "x,y WxH", for comparisons that print readably.
std::string rectText(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Chooses the type at `item` as the user does.
void showType(InstructionEditor* editor, int item)
{
    editor->typeCombo->setCurrentIndex(item);
    // The page's size reaches the column through two posted layout
    // requests, the editor's and then the column's.
    for (int round = 0; round < 2; ++round)
        QApplication::processEvents();
}

TEST_P(EditorColumnWidthTest, EveryPageButTheClockFitsTheColumn)
{
    NodeEditDialog* dialog = openAtCaseSize();
    ASSERT_NE(dialog, nullptr);

    for (const auto& [tab, editor] : editorTabs(QDMNodeContentWidget::existingOf(*node))) {
        QScrollArea* column = showTab(dialog, tab, editor);
        ASSERT_NE(column, nullptr) << tab;
        for (int i = 0; i < editor->typeCombo->count(); ++i) {
            showType(editor, i);
            const bool clock = editor->typeCombo->itemData(i).toInt() == Clock;
            EXPECT_EQ(column->horizontalScrollBar()->isVisible(), clock)
                << tab << " " << editor->typeCombo->itemText(i).toStdString() << ": column "
                << column->viewport()->width() << " px, editor " << editor->getInstructionEditorWidget()->width()
                << " px";
        }
    }
}

// Where the column is shorter than the pages, a switch between two pages that
// fit its width shows the page in the place of the last one: the editor
// keeps its size, and the rows above and below the page stay where they
// are however the pages' heights differ (the page area is as tall as the
// tallest page shown so far). Only the clock page widens the editor.
TEST_P(EditorColumnWidthTest, ASwitchMovesNothingAroundThePage)
{
    NodeEditDialog* dialog = openAtCaseSize();
    ASSERT_NE(dialog, nullptr);

    for (const auto& [tab, editor] : editorTabs(QDMNodeContentWidget::existingOf(*node))) {
        QScrollArea* column = showTab(dialog, tab, editor);
        ASSERT_NE(column, nullptr) << tab;
        const int types = editor->typeCombo->count();
        for (int i = 0; i < types; ++i)
            showType(editor, i);
        showType(editor, 0);
        ASSERT_GT(editor->height(), column->viewport()->height()) << tab << ": the column holds every page";
        // What the user sees of the editor, the page area and the rows
        // below it, in the editor's own coordinates.
        const auto layoutText = [editor = editor] {
            return rectText(editor->rect()) + " / " + rectText(editor->pageStack->geometry()) + " / " +
                   rectText(editor->insertButton->geometry());
        };
        const std::string before = layoutText();
        for (int i = 1; i <= types; ++i) {
            showType(editor, i % types);
            if (editor->typeCombo->itemData(i % types).toInt() == Clock)
                continue;
            const std::string shown = std::string(tab) + " " + editor->typeCombo->currentText().toStdString();
            EXPECT_EQ(layoutText(), before) << shown;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultSizes, EditorColumnWidthTest,
                         ::testing::Values(OpeningSize{QSize(1024, 640)}, OpeningSize{QSize(819, 614)}),
                         [](const ::testing::TestParamInfo<OpeningSize>& info) { return sizeName(info.param); });

}  // namespace
