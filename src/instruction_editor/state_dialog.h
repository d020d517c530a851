#pragma once

#include "instruction_editor/item_list_dialog.h"

class QCheckBox;

// "选择要插入的状态": the node's states in their order with their mutual
// exclusions, managed on the spot (new, rename and re-describe in place,
// exclusions, delete) and one of them chosen for insertion.
class StateDialog : public ItemListDialog {
    Q_OBJECT
public:
    StateDialog(NodeItems& items, UserDialogs& dialogs, ProgramLines lines, QWidget* parent = nullptr);

    void rebuild();
    void addNew();
    void editRelations();
    void deleteCurrent();
    // S's exclusions become `exclusive`; the states that gained or lost S
    // are changed to match, so both directions agree for every changed pair.
    static void applyRelations(NodeItems& items, const QString& state, const QStringList& exclusive);

    QPushButton* relationButton = nullptr;

private:
    QStringList rowNames() const;
    QStringList stateNames() const;
    void onItemChanged(QTreeWidgetItem* item, int column);
    void rebuildLater();
};

// "编辑状态关系": one check box per other state, ticked when it excludes S.
class StateRelationDialog : public QDialog {
    Q_OBJECT
public:
    StateRelationDialog(const QString& state, const QStringList& others, const QStringList& exclusive,
                        QWidget* parent = nullptr);
    QStringList ticked() const;  // in the order of `others`
    QList<QCheckBox*> boxes;
};
