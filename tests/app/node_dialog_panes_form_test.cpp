// The node edit dialog's 数据编码 and 流程图 pages as the window builds them:
// each control's text, the row it stands in (with the stretch that ends or
// splits the row), its style sheet and its fixed height.
#include "encoding_pane/node_encoding_pane.h"
#include "node_content/node_content_widget.h"
#include "node_content/node_diagram_pane.h"
#include "diagrams/mermaid_preview_widget.h"
#include "node_editor/node_edit_dialog.h"
#include "support/layout_row.h"
#include "window_fixture.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QTabWidget>

#include <ostream>

namespace {

#define S QStringLiteral

struct PaneControl {
    NodeEditDialog::RightPane page;
    const char* text;
    QStringList row;  // the row or column the control stands in
    const char* style;
    int fixedHeight;  // 0: none
};

// A failing row names its control, not the bytes of the case.
void PrintTo(const PaneControl& c, std::ostream* out)
{
    *out << c.text;
}

const char kButtonStyle[] =
    "QPushButton {   background-color: %1;   color: white;   border: none;   padding: 8px 20px;   border-radius: 5px;   "
    "font-size: 10pt;   font-weight: 600;}QPushButton:hover {   background-color: %2;}QPushButton:pressed {   "
    "background-color: %3;   padding-top: 9px;   padding-bottom: 7px;}";

const QStringList kEncodingRow = {S("实时更新:"), S("启用"), S("手动更新"), S("<stretch>")};
const QStringList kDiagramHeader = {S("Mermaid流程图预览:"), S("<stretch>"), S("自动刷新")};
// The buttons' row wraps where the pane is narrower than the three (its
// lines start at the left, as the row's stretch had them).
const QStringList kDiagramButtons = {S("🔄 刷新流程图"), S("📋 复制代码"), S("🌐 在线预览")};

const std::string kRefreshStyle = QString::fromUtf8(kButtonStyle).arg("#27ae60", "#229954", "#1e8449").toStdString();
const std::string kCopyStyle = QString::fromUtf8(kButtonStyle).arg("#3498db", "#2980b9", "#21618c").toStdString();
const std::string kOnlineStyle = QString::fromUtf8(kButtonStyle).arg("#9b59b6", "#8e44ad", "#7d3c98").toStdString();

const PaneControl kControls[] = {
    {NodeEditDialog::EncodingPane, "实时更新:", kEncodingRow,
     "QLabel {    font-weight: bold;    color: #555555;    font-size: 10pt; }", 0},
    {NodeEditDialog::EncodingPane, "启用", kEncodingRow,
     "QCheckBox {   color: #2c3e50;   font-weight: 600;   spacing: 6px;}QCheckBox::indicator {   width: 18px;   "
     "height: 18px;}QCheckBox::indicator:unchecked {   background-color: #ffffff;   border: 2px solid #bdc3c7;   "
     "border-radius: 4px;}QCheckBox::indicator:checked {   background-color: #27ae60;   border: 2px solid #27ae60;   "
     "border-radius: 4px;   image: none;}QCheckBox::indicator:unchecked:hover {   border: 2px solid "
     "#7f8c8d;}QCheckBox::indicator:checked:hover {   background-color: #229954;   border: 2px solid #229954;}",
     0},
    {NodeEditDialog::EncodingPane, "手动更新", kEncodingRow,
     "QPushButton {   background-color: #3498db;   color: white;   border: none;   padding: 6px 16px;   "
     "border-radius: 5px;   font-size: 10pt;   font-weight: 600;}QPushButton:hover {   background-color: "
     "#2980b9;}QPushButton:pressed {   background-color: #21618c;   padding-top: 7px;   padding-bottom: 5px;}",
     30},
    {NodeEditDialog::EncodingPane, "数字编码:",
     {S("编码状态: 待显示"), S("<layout>"), S("数字编码:"), S("QListWidget")},
     "QLabel {    font-weight: bold;    color: #555555;    font-size: 10pt;    margin-top: 8px; }", 0},
    {NodeEditDialog::DiagramPane, "Mermaid流程图预览:", kDiagramHeader,
     "QLabel {    font-weight: bold;    color: #555555;    font-size: 11pt;    padding: 5px 0; }", 0},
    {NodeEditDialog::DiagramPane, "自动刷新", kDiagramHeader,
     "QCheckBox {    font-size: 10pt;    color: #555555;    spacing: 5px; }QCheckBox::indicator {    width: 16px;    "
     "height: 16px; }",
     0},
    {NodeEditDialog::DiagramPane, "🔄 刷新流程图", kDiagramButtons, kRefreshStyle.c_str(), 35},
    {NodeEditDialog::DiagramPane, "📋 复制代码", kDiagramButtons, kCopyStyle.c_str(), 35},
    {NodeEditDialog::DiagramPane, "🌐 在线预览", kDiagramButtons, kOnlineStyle.c_str(), 35},
};

class NodeDialogPanesFormTest : public WindowTest, public ::testing::WithParamInterface<PaneControl> {
protected:
    QWidget* pane(NodeEditDialog::RightPane page)
    {
        QDMNodeContentWidget* content = QDMNodeContentWidget::of(*window->getScene()->getNodes().first());
        content->showEditDialog();
        NodeEditDialog* dialog = NodeEditDialog::existingFor(content);
        return dialog ? dialog->rightPane(page) : nullptr;
    }
};

TEST_P(NodeDialogPanesFormTest, ControlStandsInItsRowWithItsLook)
{
    const PaneControl& c = GetParam();
    QWidget* page = pane(c.page);
    ASSERT_NE(page, nullptr);
    QWidget* control = testsupport::widgetShowing(page, QString::fromUtf8(c.text));
    ASSERT_NE(control, nullptr) << c.text;
    EXPECT_EQ(testsupport::layoutRowOf(control), c.row);
    EXPECT_EQ(control->styleSheet().toStdString(), c.style);
    if (c.fixedHeight > 0) {
        EXPECT_EQ(control->minimumHeight(), c.fixedHeight);
        EXPECT_EQ(control->maximumHeight(), c.fixedHeight);
    } else {
        EXPECT_EQ(control->maximumHeight(), QWIDGETSIZE_MAX);
    }
}

INSTANTIATE_TEST_SUITE_P(Panes, NodeDialogPanesFormTest, ::testing::ValuesIn(kControls));

using NodeDialogPanesPageTest = NodeDialogPanesFormTest;

TEST_F(NodeDialogPanesPageTest, PagesHaveTheirMarginsAndTheirListAndPreviewTheirLook)
{
    for (NodeEditDialog::RightPane page : {NodeEditDialog::EncodingPane, NodeEditDialog::DiagramPane}) {
        QWidget* shown = pane(page);
        ASSERT_NE(shown, nullptr);
        auto* layout = qobject_cast<QBoxLayout*>(shown->layout());
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->contentsMargins(), QMargins(10, 10, 10, 10)) << page;
        EXPECT_EQ(layout->spacing(), 8) << page;
    }
    auto* encoding = qobject_cast<NodeEncodingPane*>(pane(NodeEditDialog::EncodingPane));
    ASSERT_NE(encoding, nullptr);
    EXPECT_EQ(encoding->encodingList()->styleSheet(),
              S("QListWidget {   background-color: #ffffff;   border: 2px solid #d0d0d0;   border-radius: 4px;   "
                "font-family: 'Courier New', 'Consolas', monospace;   font-size: 10pt;   padding: 4px;}QListWidget::item {   "
                "padding: 4px 8px;   border-bottom: 1px solid #ecf0f1;   color: #2c3e50;}QListWidget::item:selected {   "
                "background-color: #3498db;   color: white;   border-radius: 3px;}QListWidget::item:hover {   "
                "background-color: #e8f4f8;}"));
    EXPECT_EQ(encoding->encodingList()->selectionMode(), QAbstractItemView::SingleSelection);
    auto* diagram = qobject_cast<NodeDiagramPane*>(pane(NodeEditDialog::DiagramPane));
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(diagram->preview()->styleSheet(),
              S("MermaidPreviewWidget {   border: 2px solid #d0d0d0;   border-radius: 4px;   background-color: #ffffff;}"));
    EXPECT_EQ(testsupport::layoutRowOf(diagram->preview()),
              QStringList({S("<layout>"), S("MermaidPreviewWidget"), S("<layout>")}));
}

} // namespace
