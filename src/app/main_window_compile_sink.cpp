#include "app/main_window_compile_sink.h"

#include "graph/node_node.h"
#include "node_content/node_content_widget.h"

#include <QComboBox>
#include <QDockWidget>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

MainWindowCompileSink::MainWindowCompileSink(Panels panels, MessagePresenter presenter)
    : m_panels(std::move(panels)), m_presenter(std::move(presenter))
{
}

void MainWindowCompileSink::showAllLogLevels()
{
    if (m_panels.logLevel)
        m_panels.logLevel->setCurrentText(QStringLiteral("全部"));
}

void MainWindowCompileSink::appendLog(const QString& text)
{
    if (m_panels.log)
        m_panels.log->append(text);
}

// One edit of the document for the whole batch: appending line by line lays
// the panel out again for every line, which takes seconds for a large
// project's errors. Each text becomes its own paragraph, as append() makes
// it, and is shown as plain text.
void MainWindowCompileSink::appendLogLines(const QStringList& texts)
{
    if (!m_panels.log || texts.isEmpty())
        return;
    QTextDocument* document = m_panels.log->document();
    // The log is read-only: an undo record per line only costs time.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (!document->isEmpty())
        cursor.insertBlock();
    cursor.insertText(texts.join(QLatin1Char('\n')));
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
}

void MainWindowCompileSink::appendOutput(const QString& text)
{
    if (m_panels.output)
        m_panels.output->append(text);
}

void MainWindowCompileSink::clearErrorLines(const std::shared_ptr<Node>& node)
{
    if (!node)
        return;
    node->content().clearErrorLines();
    if (QDMNodeContentWidget* view = QDMNodeContentWidget::existingOf(*node))
        view->clearErrorLines();
}

void MainWindowCompileSink::setErrorLines(const std::shared_ptr<Node>& node, const QList<int>& lines)
{
    if (!node)
        return;
    node->content().setErrorLines(lines);
    if (QDMNodeContentWidget* view = QDMNodeContentWidget::existingOf(*node))
        view->setErrorLines(lines);
}

void MainWindowCompileSink::showMessage(QWidget* parent, MessageKind kind, const QString& title, const QString& text)
{
    if (m_presenter)
        m_presenter(parent ? parent : m_panels.window, kind, title, text);
}

void MainWindowCompileSink::raiseLogDock()
{
    if (!m_panels.logDock)
        return;
    if (m_panels.logDock->isHidden())
        m_panels.logDock->show();
    m_panels.logDock->raise();
}

void MainWindowCompileSink::scrollLogToTop()
{
    if (!m_panels.log)
        return;
    QTextCursor cursor = m_panels.log->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_panels.log->setTextCursor(cursor);
    m_panels.log->verticalScrollBar()->setValue(0);
}
