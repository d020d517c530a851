#pragma once

#include "dialogs/user_dialogs.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QTextEdit;

// Chooses a CSV or Excel file of variables to import. Reading the files is
// not available: the dialog says so in its log and imports nothing.
class BatchImportDialog : public QDialog {
    Q_OBJECT

public:
    explicit BatchImportDialog(QWidget* parent = nullptr);

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);
    void parseCSV(const QString& filePath);
    void parseExcel(const QString& filePath);

    QLineEdit* pathEdit() const { return m_pathEdit; }
    QComboBox* formatCombo() const { return m_formatCombo; }
    QTableWidget* previewTable() const { return m_previewTable; }
    QTextEdit* logEdit() const { return m_logEdit; }

public slots:
    void onSelectFile();
    void onImport();

private:
    UserDialogs& dialogs() { return m_dialogs.get(); }

    UserDialogsHolder m_dialogs;
    QLineEdit* m_pathEdit = nullptr;
    QComboBox* m_formatCombo = nullptr;
    QTableWidget* m_previewTable = nullptr;
    QTextEdit* m_logEdit = nullptr;
};
