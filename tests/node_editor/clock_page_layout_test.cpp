// The clock page inside the node edit dialog as the user opens it: at the
// dialog's default size, at the sizes the usual laptop screens give it and at
// the sizes a larger screen gives it, every row of the cron group (name,
// field and "预设…" menu) and both summary lines stay between the group's
// edges, also with a long meaning, and keep their height and width: where the
// dialog is shorter or narrower than the page, the page scrolls instead of
// being squeezed.

#include "edit_dialog_fixture.h"
#include "support/case_name.h"

#include "instruction_editor/data_pages.h"
#include "instruction_editor/instruction_editor.h"
#include "language/instruction_types.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

struct ClockLayoutCase {
    const char* name;
    QSize dialogSize;     // empty: the size the dialog opens with
    const char* weekday;  // the 周 field's text
    // The column is wide enough for the 如果 page, which is narrower than
    // the clock page.
    bool ifPageFits;
};

void PrintTo(const ClockLayoutCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class ClockPageLayoutTest : public EditDialogFixture, public ::testing::WithParamInterface<ClockLayoutCase> {};

// Whether a widget of the group has the height it needs and lies between the
// group's edges; on failure, where it ends.
::testing::AssertionResult insideGroup(const QWidget* widget, const QWidget* group)
{
    // The height it needs, or the largest the page allows it.
    const int needed = std::min(widget->minimumSizeHint().height(), widget->maximumHeight());
    if (widget->height() < needed)
        return ::testing::AssertionFailure() << "squeezed to " << widget->height() << " of " << needed << " px";
    const int top = widget->mapTo(group, QPoint(0, 0)).y();
    if (top < group->contentsRect().top() || top + widget->height() - 1 > group->contentsRect().bottom())
        return ::testing::AssertionFailure() << "lies at " << top << ".." << top + widget->height() - 1 << " of "
                                             << group->contentsRect().top() << ".." << group->contentsRect().bottom();
    const int left = widget->mapTo(group, QPoint(0, 0)).x();
    const int right = left + widget->width() - 1;
    const QRect inside = group->contentsRect();
    if (left >= inside.left() && right <= inside.right())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "spans " << left << ".." << right << " of " << inside.left() << ".."
                                         << inside.right();
}

TEST_P(ClockPageLayoutTest, RowsStayInsideTheirGroup)
{
    const ClockLayoutCase& c = GetParam();
    auto node = makeNode(S("定时"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    if (!c.dialogSize.isEmpty())
        dialog->resize(c.dialogSize);

    // The clock page is a page of the combinational editor's tab.
    InstructionEditor* editor = QDMNodeContentWidget::existingOf(*node)->getCombinationalEditor();
    for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == S("组合逻辑指令"))
                tabs->setCurrentIndex(i);
    editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(Clock));
    auto* page = qobject_cast<ClockPage*>(editor->page(Clock));
    ASSERT_NE(page, nullptr);
    page->fieldEdits.last()->setText(S(c.weekday));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QApplication::processEvents();
    ASSERT_TRUE(page->isVisible());

    // Measured with the font that draws the Chinese texts, as installed.
    const QFontMetrics metrics(page->presetCombos.first()->font());
    ASSERT_TRUE(metrics.inFontUcs4(U'预')) << "no font with Chinese glyphs is installed";

    auto* group = qobject_cast<QGroupBox*>(page->presetCombos.first()->parentWidget());
    ASSERT_NE(group, nullptr);
    for (int row = 0; row < page->presetCombos.size(); ++row) {
        QComboBox* presets = page->presetCombos.at(row);
        EXPECT_TRUE(insideGroup(presets, group)) << c.name << " row " << row;
        EXPECT_TRUE(insideGroup(page->fieldEdits.at(row), group)) << c.name << " row " << row;
        EXPECT_EQ(presets->currentText(), S("预设…"));
        // The menu's text is whole beside its arrow.
        EXPECT_GE(presets->width(), metrics.horizontalAdvance(presets->currentText()) + 20) << c.name << " row " << row;
        // Fields and menus keep their widths however narrow the column.
        EXPECT_GE(page->fieldEdits.at(row)->width(), 180) << c.name << " row " << row;
        EXPECT_GE(presets->width(), 150) << c.name << " row " << row;
        EXPECT_LE(presets->width(), 200) << c.name << " row " << row;
    }
    for (QLabel* summary : {page->expressionLabel, page->meaningLabel})
        EXPECT_TRUE(insideGroup(summary, group)) << c.name << ": " << summary->text().toStdString();
    EXPECT_EQ(page->expressionLabel->text(), S("0 0 * * * ") + S(c.weekday));

    // The dialog's column is narrower than the clock page at every size:
    // it scrolls sideways, and scrolled to its end the menus' right edge is
    // in view.
    QScrollArea* column = nullptr;
    for (QWidget* w = editor->parentWidget(); w && !column; w = w->parentWidget())
        column = qobject_cast<QScrollArea*>(w);
    ASSERT_NE(column, nullptr);
    QScrollBar* sideways = column->horizontalScrollBar();
    EXPECT_TRUE(sideways->isVisible()) << c.name << ": column " << column->viewport()->width() << " px, editor "
                                       << editor->width() << " px";
    EXPECT_EQ(sideways->maximum(), editor->width() - column->viewport()->width()) << c.name;
    sideways->setValue(sideways->maximum());
    QApplication::processEvents();
    for (QComboBox* presets : page->presetCombos) {
        const int right = presets->mapTo(column->viewport(), QPoint(presets->width(), 0)).x();
        EXPECT_GE(right, 0) << c.name;
        EXPECT_LE(right, column->viewport()->width()) << c.name;
    }

    // A narrower page is as wide as itself, not as the clock page it was
    // shown after: where the column holds it, nothing scrolls sideways.
    editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(If));
    // The page's size reaches the column through two posted layout
    // requests, the editor's and then the column's.
    for (int round = 0; round < 2; ++round)
        QApplication::processEvents();
    EXPECT_EQ(sideways->isVisible(), !c.ifPageFits) << c.name << ": column " << column->viewport()->width()
                                                    << " px, editor " << editor->width() << " px";
}

// The default size follows the screen; a larger screen gives at most 1400
// by 900, where the dialog's left column is at its widest.
const ClockLayoutCase kClockLayoutCases[] = {
    {"default", QSize(), "*", false},
    {"default, long meaning", QSize(), "1,2,3,4,5,6,7", false},
    {"1024x819", QSize(1024, 819), "1-5", true},
    // The defaults on 1280 x 800 and 1024 x 768 screens.
    {"1024x640", QSize(1024, 640), "*", true},
    {"819x614, long meaning", QSize(819, 614), "1,2,3,4,5,6,7", true},
    {"1400x864, long meaning", QSize(1400, 864), "1,2,3,4,5,6,7", true},
};

INSTANTIATE_TEST_SUITE_P(Sizes, ClockPageLayoutTest, ::testing::ValuesIn(kClockLayoutCases),
                         [](const ::testing::TestParamInfo<ClockLayoutCase>& info) {
                             return std::to_string(info.index);
                         });

}  // namespace
