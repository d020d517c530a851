#include "app/main_window_compile_sink.h"

#include "graph/node_node.h"
#include "node_content/node_content_widget.h"

#include <QComboBox>
#include <QPointer>
#include <QDockWidget>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocumentFragment>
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

// A large compile's errors go into a fresh document that replaces the
// panel's one: Qt lays a replaced document out lazily (what is visible
// first, the rest in small steps while the window stays responsive), while
// text added to a shown document is laid out whole before the call returns,
// which takes seconds for 100,000 lines. What the panel held is copied over
// with its formatting; each new text becomes its own plain paragraph, as
// append() makes it. The panel is read-only, so no undo records are kept.
void MainWindowCompileSink::appendLogLines(const QStringList& texts)
{
    if (!m_panels.log || texts.isEmpty())
        return;
    // The editor frees its own first document when it is replaced (the
    // guard then reads null); one made here earlier is ours to free.
    QPointer<QTextDocument> previous = m_panels.log->document();
    auto* document = new QTextDocument(m_panels.log);
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(previous->defaultFont());
    document->setDefaultStyleSheet(previous->defaultStyleSheet());
    document->setDefaultTextOption(previous->defaultTextOption());
    document->setDocumentMargin(previous->documentMargin());
    QTextCursor cursor(document);
    if (!previous->isEmpty()) {
        cursor.insertFragment(QTextDocumentFragment(previous));
        cursor.insertBlock();
    }
    cursor.insertText(texts.join(QLatin1Char('\n')));
    m_panels.log->setDocument(document);
    if (previous && previous->parent() == m_panels.log)
        previous->deleteLater();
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
    m_panels.log->ensureCursorVisible();
    m_panels.log->verticalScrollBar()->setValue(m_panels.log->verticalScrollBar()->minimum());
}
