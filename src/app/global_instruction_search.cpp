#include "app/global_instruction_search.h"

#include "dialogs/user_dialogs.h"
#include "app/mainwindow.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "instruction_editor/instruction_editor.h"
#include "node_content/scene_programs.h"
#include "node_content/node_content_widget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kHint = QStringLiteral("提示");

bool isSearchHighlight(const QTextEdit::ExtraSelection& selection)
{
    return selection.format.property(GlobalInstructionSearchPanel::kHighlightMarker).toBool();
}

void removeSearchHighlights(QTextEdit* editor)
{
    QList<QTextEdit::ExtraSelection> selections = editor->extraSelections();
    const auto kept = std::remove_if(selections.begin(), selections.end(), isSearchHighlight);
    if (kept == selections.end())
        return;
    selections.erase(kept, selections.end());
    editor->setExtraSelections(selections);
}

QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

GlobalInstructionSearchPanel::GlobalInstructionSearchPanel(SceneSource scene, DialogsSource dialogs, QWidget* parent)
    : QWidget(parent), m_scene(std::move(scene)), m_dialogs(std::move(dialogs))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(new QLabel(QStringLiteral("关键字:")));
    m_keyword = new QLineEdit;
    m_keyword->setObjectName(QStringLiteral("globalSearchEdit"));
    m_keyword->setPlaceholderText(QStringLiteral("输入关键字，回车搜索..."));
    m_keyword->setMaximumWidth(300);
    row->addWidget(m_keyword);
    m_searchButton = new QPushButton(QStringLiteral("🔍 搜索"));
    m_searchButton->setObjectName(QStringLiteral("globalSearchButton"));
    row->addWidget(m_searchButton);
    m_clearButton = new QPushButton(QStringLiteral("🗑 清空"));
    m_clearButton->setObjectName(QStringLiteral("globalSearchClearButton"));
    row->addWidget(m_clearButton);
    row->addStretch();
    layout->addLayout(row);

    m_table = new QTableWidget(0, 4);
    m_table->setObjectName(QStringLiteral("globalSearchTable"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("节点"), QStringLiteral("编辑器"), QStringLiteral("行号"), QStringLiteral("匹配内容")});
    m_table->setColumnWidth(0, 120);
    m_table->setColumnWidth(1, 100);
    m_table->setColumnWidth(2, 60);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->setVisible(false);
    layout->addWidget(m_table, 1);

    m_status = new QLabel(QStringLiteral("等待搜索..."));
    m_status->setObjectName(QStringLiteral("globalSearchStatusLabel"));
    m_status->setTextFormat(Qt::PlainText);
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, QColor(120, 120, 120));
    m_status->setPalette(palette);
    layout->addWidget(m_status);

    connect(m_searchButton, &QPushButton::clicked, this, &GlobalInstructionSearchPanel::onTriggerGlobalInstructionSearch);
    connect(m_keyword, &QLineEdit::returnPressed, this, &GlobalInstructionSearchPanel::onTriggerGlobalInstructionSearch);
    connect(m_clearButton, &QPushButton::clicked, this, &GlobalInstructionSearchPanel::onClearGlobalInstructionSearch);
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            &GlobalInstructionSearchPanel::onGlobalSearchResultDoubleClicked);
    connect(m_table, &QTableWidget::cellClicked, this, &GlobalInstructionSearchPanel::onGlobalSearchResultClicked);
}

void GlobalInstructionSearchPanel::onTriggerGlobalInstructionSearch()
{
    const QString keyword = m_keyword->text().trimmed();
    if (keyword.isEmpty()) {
        m_dialogs().information(this, kHint, QStringLiteral("请输入要搜索的关键字"));
        return;
    }
    runGlobalInstructionSearch(keyword);
}

void GlobalInstructionSearchPanel::runGlobalInstructionSearch(const QString& keyword)
{
    const std::shared_ptr<Scene> scene = m_scene ? m_scene() : nullptr;
    if (!scene) {
        m_status->setText(QStringLiteral("场景未初始化"));
        return;
    }
    if (keyword.isEmpty())
        return;
    // The rows name the nodes as their open edit dialogs show them.
    scene->commitPendingEdits();
    const instructionsearch::Result result =
        instructionsearch::search(instructionsearch::programsOf(*scene), keyword);
    // All rows at once, without repainting or re-sorting per cell: a large
    // project gives thousands of rows.
    m_table->setUpdatesEnabled(false);
    m_table->setRowCount(0);
    m_table->setRowCount(int(result.matches.size()));
    for (int row = 0; row < result.matches.size(); ++row) {
        const instructionsearch::Match& match = result.matches.at(row);
        QTableWidgetItem* node = readOnlyItem(instructionsearch::nodeColumnText(match));
        node->setData(Qt::UserRole, match.nodeId);
        node->setData(Qt::UserRole + 1, 0);
        node->setData(Qt::UserRole + 2, match.line);
        m_table->setItem(row, 0, node);
        m_table->setItem(row, 1, readOnlyItem(match.section));
        m_table->setItem(row, 2, readOnlyItem(instructionsearch::lineColumnText(match)));
        m_table->setItem(row, 3, readOnlyItem(instructionsearch::matchColumnText(match)));
    }
    m_table->setUpdatesEnabled(true);
    m_status->setText(QStringLiteral("已扫描 %1 个节点，共找到 %2 条匹配")
                          .arg(result.scannedNodes)
                          .arg(result.matches.size()));
    if (result.matches.isEmpty())
        m_dialogs().information(this, kHint, QStringLiteral("没有找到匹配的指令行"));
}

void GlobalInstructionSearchPanel::onClearGlobalInstructionSearch()
{
    m_table->setRowCount(0);
    m_keyword->clear();
    m_status->setText(QStringLiteral("等待搜索..."));
}

void GlobalInstructionSearchPanel::onGlobalSearchResultClicked(int, int) {}

void GlobalInstructionSearchPanel::onGlobalSearchResultDoubleClicked(int row, int)
{
    if (row < 0 || row >= m_table->rowCount())
        return;
    const QTableWidgetItem* item = m_table->item(row, 0);
    if (!item)
        return;
    bool ok = false;
    const quint32 nodeId = item->data(Qt::UserRole).toUInt(&ok);
    if (!ok)
        return;
    const int kind = item->data(Qt::UserRole + 1).toInt();
    const int line = item->data(Qt::UserRole + 2).toInt();
    const std::shared_ptr<Scene> scene = m_scene ? m_scene() : nullptr;
    if (!scene) {
        m_dialogs().warning(this, kHint, QStringLiteral("场景未初始化"));
        return;
    }
    std::shared_ptr<Node> node;
    for (const std::shared_ptr<Node>& candidate : scene->getNodes()) {
        if (candidate && candidate->id == nodeId) {
            node = candidate;
            break;
        }
    }
    if (!node) {
        m_dialogs().warning(this, kHint, QStringLiteral("节点不存在（可能已被删除）"));
        return;
    }
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    if (!content) {
        m_dialogs().warning(this, kHint, QStringLiteral("节点内容控件未初始化"));
        return;
    }
    content->showEditDialog();
    QTextEdit* editor = nullptr;
    if (kind == 0)
        editor = content->getSequentialEditor()->getTextEditor();
    else if (kind == 1)
        editor = content->getCombinationalEditor()->getTextEditor();
    // Kind 2 would be a further program editor; the content has none.
    if (!editor)
        return;
    MainWindow::revealWidgetInTabStack(editor);
    // After the dialog has been shown and laid out.
    QTimer::singleShot(0, this, [target = QPointer<QTextEdit>(editor), line]() {
        if (!target)
            return;
        highlightAndScrollLineInTextEdit(target, line);
        target->setFocus();
        target->window()->raise();
        target->window()->activateWindow();
    });
}

void GlobalInstructionSearchPanel::highlightAndScrollLineInTextEdit(QTextEdit* editor, int line)
{
    if (!editor || !editor->document())
        return;
    QTextDocument* document = editor->document();
    const int clamped = std::clamp(line, 0, std::max(0, document->blockCount() - 1));
    const QTextBlock block = document->findBlockByNumber(clamped);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.select(QTextCursor::BlockUnderCursor);
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();

    QList<QTextEdit::ExtraSelection> selections = editor->extraSelections();
    selections.erase(std::remove_if(selections.begin(), selections.end(), isSearchHighlight), selections.end());
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block);
    mark.format.setBackground(QColor(52, 152, 219, 90));
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    mark.format.setProperty(kHighlightMarker, true);
    selections.append(mark);
    editor->setExtraSelections(selections);

    // The mark goes once the cursor leaves the line.
    auto connection = std::make_shared<QMetaObject::Connection>();
    const int blockNumber = block.blockNumber();
    *connection = QObject::connect(editor, &QTextEdit::cursorPositionChanged, editor, [editor, blockNumber, connection]() {
        if (editor->textCursor().blockNumber() == blockNumber)
            return;
        removeSearchHighlights(editor);
        QObject::disconnect(*connection);
    });

    const int spacing = editor->fontMetrics().lineSpacing();
    QScrollBar* bar = editor->verticalScrollBar();
    if (spacing > 0 && bar) {
        const QRect viewport = editor->viewport()->rect();
        const int half = (viewport.bottom() - viewport.top() + 1) / (2 * spacing);
        bar->setValue(std::max(0, bar->value() - spacing * half));
    }
}
