#pragma once

#include "instruction_editor/item_list_dialog.h"

// The list of a node's actions (transitions in a state-diagram node) from
// which one is chosen for insertion, sorted by name. Serves the action
// command ("选择要插入的动作") and the composite block command ("选择转移").
class ActionDialog : public ItemListDialog {
    Q_OBJECT
public:
    enum class Purpose { InsertAction, ChooseTransition };
    ActionDialog(NodeItems& items, UserDialogs& dialogs, Purpose purpose, const QString& term, ProgramLines lines,
                 QWidget* parent = nullptr);

    // Updates the rows in place from the node, keeping the current row.
    void refresh();
    void addNew();
    void deleteCurrent();

private:
    void fill();
    void sortAndNumber();
    void onItemChanged(QTreeWidgetItem* item, int column);

    Purpose m_purpose;
    QString m_term;
};
