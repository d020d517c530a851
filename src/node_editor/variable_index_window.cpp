/*
 * Gathers the plain text of the editors, has variableindex find the lines with the keyword, and
 * shows them as a tree of threads with their lines as children. A double click takes the line's
 * text back from the tree and looks it up anew in the editors' current text, so no text position
 * is kept between search and jump. Both steps skip editors that no longer exist.
 */
#include "node_editor/variable_index_window.h"

#include "node_editor/variable_index.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

VariableIndexWindow::VariableIndexWindow(QWidget* parent, const QList<QTextEdit*>& editors) : QDialog(parent)
{
    // Each raw pointer becomes a QPointer, which turns null when its editor is destroyed; the
    // window doesn't own the editors.
    for (QTextEdit* editor : editors)
        m_editors.append(editor);
    setWindowTitle(QStringLiteral("变量索引"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    const QScreen* screen = QGuiApplication::primaryScreen();
    resize(sizeFor(screen ? screen->availableGeometry().size() : QSize()));

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查找：")));
    m_keyword = new QLineEdit;
    m_keyword->setPlaceholderText(QStringLiteral("输入关键字..."));
    row->addWidget(m_keyword);
    auto* searchButton = new QPushButton(QStringLiteral("搜索"));
    row->addWidget(searchButton);
    layout->addLayout(row);
    m_results = new QTreeWidget;
    m_results->setColumnCount(2);
    m_results->setHeaderLabels({QStringLiteral("线程/帧号"), QStringLiteral("关键字指令内容")});
    m_results->setRootIsDecorated(true);
    m_results->setAlternatingRowColors(true);
    m_results->header()->setStretchLastSection(true);
    layout->addWidget(m_results);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    layout->addWidget(buttons);

    connect(searchButton, &QPushButton::clicked, this, &VariableIndexWindow::search);
    connect(m_results, &QTreeWidget::itemDoubleClicked, this, &VariableIndexWindow::onResultDoubleClicked);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
}

QSize VariableIndexWindow::sizeFor(const QSize& available)
{
    if (!available.isValid() || available.isEmpty())
        return QSize(600, 400);
    // Half the screen, capped per side: 1920 × 1040 gives 800 × 520.
    return QSize(std::min(available.width() / 2, 800), std::min(available.height() / 2, 600));
}

void VariableIndexWindow::search()
{
    m_results->clear();
    QStringList texts;
    for (const QPointer<QTextEdit>& editor : m_editors)
        if (editor)
            texts << editor->toPlainText();
    for (const variableindex::ThreadResults& thread : variableindex::search(texts, m_keyword->text())) {
        auto* row = new QTreeWidgetItem(m_results);
        row->setText(0, QStringLiteral("线程%1").arg(thread.thread));
        row->setText(1, QStringLiteral("%1 个结果").arg(thread.lines.size()));
        for (const auto& [frame, line] : thread.lines) {
            Q_UNUSED(frame);
            auto* child = new QTreeWidgetItem(row);
            child->setText(1, line);
        }
        row->setExpanded(true);
    }
}

void VariableIndexWindow::onResultDoubleClicked(QTreeWidgetItem* item, int)
{
    // Thread rows have no parent. Without this check their count text in column 1 would be looked
    // up as a program line.
    if (!item || !item->parent())
        return;
    const QString line = item->text(1);
    if (line.isEmpty())
        return;
    for (const QPointer<QTextEdit>& editor : m_editors) {
        if (!editor)
            continue;
        const variableindex::TextRange range = variableindex::locate(editor->toPlainText(), line);
        // A negative start means this editor lacks the line, so the next one is tried; the first
        // match ends the loop.
        if (range.start < 0)
            continue;
        QTextCursor cursor(editor->document());
        cursor.setPosition(range.start);
        // KeepAnchor leaves the anchor at the start, so the range becomes selected: 10 to 25
        // selects 15 characters.
        cursor.setPosition(range.end, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        editor->ensureCursorVisible();
        editor->setFocus();
        break;
    }
    // Reached even when no editor holds the line any more, for instance after an edit since the
    // search.
    if (QWidget* owner = parentWidget()) {
        owner->raise();
        owner->activateWindow();
    }
}
