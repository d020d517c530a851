// The clock page inside the node edit dialog as the user opens it: at the
// dialog's default size, and at the sizes a larger screen gives it, every
// row of the cron group (name, field and "预设…" menu) and both summary
// lines stay between the group's edges, also with a long meaning.

#include "edit_dialog_fixture.h"

#include "instruction_editor/data_pages.h"
#include "instruction_editor/instruction_editor.h"
#include "language/instruction_types.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

struct ClockLayoutCase {
    const char* name;
    QSize dialogSize;     // empty: the size the dialog opens with
    const char* weekday;  // the 周 field's text
};

class ClockPageLayoutTest : public EditDialogFixture, public ::testing::WithParamInterface<ClockLayoutCase> {};

// Whether a widget of the group lies between the group's left and right
// edges; on failure, where it ends.
::testing::AssertionResult acrossInside(const QWidget* widget, const QWidget* group)
{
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
    auto node = std::make_shared<Node>(scene, S("定时"));
    node->nodeType = S("FLOWCHART");
    node->initUi({0}, {0});
    node->setupNodeContent(S("定时"), QString(), QString(), QString());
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
        EXPECT_TRUE(acrossInside(presets, group)) << c.name << " row " << row;
        EXPECT_TRUE(acrossInside(page->fieldEdits.at(row), group)) << c.name << " row " << row;
        EXPECT_EQ(presets->currentText(), S("预设…"));
        // The menu's text is whole beside its arrow.
        EXPECT_GE(presets->width(), metrics.horizontalAdvance(presets->currentText()) + 20) << c.name << " row " << row;
    }
    for (QLabel* summary : {page->expressionLabel, page->meaningLabel})
        EXPECT_TRUE(acrossInside(summary, group)) << c.name << ": " << summary->text().toStdString();
}

// The default size follows the screen; a larger screen gives at most 1400
// by 900, where the dialog's left column is at its widest.
const ClockLayoutCase kClockLayoutCases[] = {
    {"default", QSize(), "*"},
    {"default, long meaning", QSize(), "1,2,3,4,5,6,7"},
    {"1024x819", QSize(1024, 819), "1-5"},
    {"1400x864, long meaning", QSize(1400, 864), "1,2,3,4,5,6,7"},
};

INSTANTIATE_TEST_SUITE_P(Sizes, ClockPageLayoutTest, ::testing::ValuesIn(kClockLayoutCases),
                         [](const ::testing::TestParamInfo<ClockLayoutCase>& info) {
                             return std::to_string(info.index);
                         });

}  // namespace
