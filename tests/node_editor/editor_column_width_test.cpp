// The node edit dialog at the sizes it opens with on the usual screens
// (1024 x 640 on 1280 x 800, 819 x 614 on 1024 x 768): every page of both
// instruction editors lies whole in the dialog's column, so nothing needs a
// sideways scroll to be reached, but the clock page, whose fields keep
// widths the column cannot hold.

#include "edit_dialog_fixture.h"

#include "instruction_editor/instruction_editor.h"
#include "language/instruction_types.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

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

class EditorColumnWidthTest : public EditDialogFixture, public ::testing::WithParamInterface<OpeningSize> {};

TEST_P(EditorColumnWidthTest, EveryPageButTheClockFitsTheColumn)
{
    auto node = makeNode(S("传送带"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    dialog->resize(GetParam().size);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

    QDMNodeContentWidget* content = QDMNodeContentWidget::existingOf(*node);
    const struct { const char* tab; InstructionEditor* editor; } editors[] = {
        {"时序逻辑指令", content->getSequentialEditor()},
        {"组合逻辑指令", content->getCombinationalEditor()},
    };
    for (const auto& [tab, editor] : editors) {
        for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == S(tab))
                    tabs->setCurrentIndex(i);
        QScrollArea* column = nullptr;
        for (QWidget* w = editor->parentWidget(); w && !column; w = w->parentWidget())
            column = qobject_cast<QScrollArea*>(w);
        ASSERT_NE(column, nullptr) << tab;
        for (int i = 0; i < editor->typeCombo->count(); ++i) {
            editor->typeCombo->setCurrentIndex(i);
            // The page's size reaches the column through two posted layout
            // requests, the editor's and then the column's.
            for (int round = 0; round < 2; ++round)
                QApplication::processEvents();
            const bool clock = editor->typeCombo->itemData(i).toInt() == Clock;
            EXPECT_EQ(column->horizontalScrollBar()->isVisible(), clock)
                << tab << " " << editor->typeCombo->itemText(i).toStdString() << ": column "
                << column->viewport()->width() << " px, editor " << editor->getInstructionEditorWidget()->width()
                << " px";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultSizes, EditorColumnWidthTest,
                         ::testing::Values(OpeningSize{QSize(1024, 640)}, OpeningSize{QSize(819, 614)}),
                         [](const ::testing::TestParamInfo<OpeningSize>& info) { return sizeName(info.param); });

}  // namespace
