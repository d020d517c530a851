#pragma once

#include <QDialog>

class QLineEdit;
class QTreeWidget;

// The module instruction wizard first asks which module: the modal list of the library's
// modules with a search field.
class ModuleChooserDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModuleChooserDialog(QWidget* parent = nullptr);

    // Lists the modules whose name or category holds the search text
    // (any case); all of them for an empty text.
    void fill(const QString& search);
    // The id of the current row; empty without one.
    QString chosenModuleId() const;

    QLineEdit* searchEdit = nullptr;
    QTreeWidget* moduleList = nullptr;
};
