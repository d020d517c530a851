#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QLineEdit;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The non-modal window of the node edit dialog's variable index: a keyword
// field, the instruction lines that contain it grouped by thread, and a
// double click that selects the line in the program editor. It deletes
// itself when closed.
class VariableIndexWindow : public QDialog {
    Q_OBJECT

public:
    // The editors are searched in this order (the sequential editor's text
    // editor first); the window's parent is brought forward after a jump.
    VariableIndexWindow(QWidget* parent, const QList<QTextEdit*>& editors);

    QLineEdit* keywordEdit() const { return m_keyword; }
    QTreeWidget* resultTree() const { return m_results; }

    // The window's size for a screen's available area (none: 600 × 400).
    static QSize sizeFor(const QSize& available);

public slots:
    void search();
    void onResultDoubleClicked(QTreeWidgetItem* item, int column);

private:
    QList<QPointer<QTextEdit>> m_editors;
    QLineEdit* m_keyword = nullptr;
    QTreeWidget* m_results = nullptr;
};
