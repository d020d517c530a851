#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// The chooser of 定位节点: one entry per node, in the order given, each
// keeping its position in that order under Qt::UserRole, so the choice
// names the node even where two entries read the same.
class NodeChooserDialog : public QDialog {
    Q_OBJECT
public:
    NodeChooserDialog(const QStringList& entries, QWidget* parent);

    // The position of the current entry, or -1 without one.
    int chosenIndex() const;

    QListWidget* list() const { return m_list; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
