#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class NodeItems;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class UserDialogs;

// What the action and state dialogs share: a list of the node's entries
// (number, name, description, ...) with the buttons to manage them, a name
// stored with each row, the in-place rename check and the choice of a row.
// Every change goes to the node at once and stays when the dialog is
// cancelled; only the insertion depends on acceptance.
class ItemListDialog : public QDialog {
    Q_OBJECT
public:
    using ProgramLines = std::function<QStringList()>;

    // The current row's name (trimmed); empty without a current row.
    QString currentName() const;
    bool hasCurrentRow() const;
    // 确定, 取消, a double click or closing the window: a click on 确定 or
    // 取消 first ends the cell edit it took the focus from, and what that
    // edit has to tell is told before the dialog goes.
    void done(int result) override;
    void renameCurrent();
    void describeCurrent();

    QTreeWidget* list = nullptr;
    QPushButton* manageButton = nullptr;
    QPushButton* refreshButton = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* renameButton = nullptr;
    QPushButton* describeButton = nullptr;
    QPushButton* deleteButton = nullptr;

protected:
    static constexpr int kNameColumn = 1;
    static constexpr int kDescriptionColumn = 2;

    ItemListDialog(NodeItems& items, UserDialogs& dialogs, ProgramLines lines, QWidget* parent);
    // The parts from top to bottom; `extraButtons` go between "编辑描述" and "删除".
    QVBoxLayout* buildHeader(const QString& label);
    void buildManageRow(QVBoxLayout* layout, const QString& manageText);
    void buildList(QVBoxLayout* layout, const QStringList& headers, bool sortable);
    void buildEditRow(QVBoxLayout* layout, const QList<QPushButton*>& extraButtons);
    void buildOkRow(QVBoxLayout* layout);

    QTreeWidgetItem* rowNamed(const QString& name) const;
    QTreeWidgetItem* appendRow(const QString& name, const QString& description);
    // The new entry's row becomes current, and its name cell opens for editing.
    void startEditingNewRow(const QString& name);
    int programLineCount() const;
    // The rename typed into a row judged against the other names; on a
    // refusal the row shows the old name again, the reason is told once the
    // edit is over, and false is returned.
    bool acceptRename(QTreeWidgetItem* row, const QString& oldName, const QString& newName, const QStringList& taken,
                      const QString& term);
    // After a rename: the program lines that still name the old one are told
    // once the edit is over.
    void warnAboutStaleName(const QString& term, const QString& oldName, const QString& newName);
    // A box shown from an in-place edit waits until the list's cell editor
    // has finished committing: a modal box runs the event loop, and a rebuild
    // of the list run by it would destroy the editor the commit still uses.
    // The boxes wait here, not in the event queue, so that a dialog ending
    // first still shows them.
    void warnAfterEdit(const QString& text);
    void showPendingWarnings();
    bool askDelete(const QString& title, const QString& text);

    NodeItems& m_items;
    UserDialogs& m_dialogs;
    ProgramLines m_lines;
    bool m_editing = false;  // an in-place edit is changing the node
    QStringList m_pendingWarnings;
};
