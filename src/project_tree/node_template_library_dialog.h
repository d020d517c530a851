/*
 * Declares a dialog that holds its template library by value and passes a chosen template on
 * through a signal, without knowing any graph. The slots change the filter state or the library,
 * and the private refresh methods then bring the widgets in line with it. The slots are public, so
 * they can be called without the buttons and check the selection themselves where they need one.
 */
#pragma once

#include "project_tree/node_template_library.h"

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class UserDialogs;

// The node template library window: categories, the filtered list, the
// preview of one template and the library's commands. Non-modal; deleted
// when closed.
class NodeTemplateLibraryDialog : public QDialog {
    Q_OBJECT

public:
    // `dialogs` answers its questions (Qt's dialogs when null); `userFile`
    // replaces the per-user template file (tests).
    explicit NodeTemplateLibraryDialog(QWidget* parent = nullptr, std::shared_ptr<UserDialogs> dialogs = nullptr,
                                       const QString& userFile = QString());
    ~NodeTemplateLibraryDialog() override;

    // The reference is valid only as long as the window, which deletes itself on closing.
    const NodeTemplateLibrary& library() const { return m_library; }
    // An index into library(), not a row of the list; -1 when no valid template is current.
    int currentTemplateIndex() const;
    QString userTemplatesFilePath() const { return m_userFile; }

    // Widgets, for the window's tests.
    QTreeWidget* categoryTree() const { return m_categoryTree; }
    QListWidget* templateList() const { return m_templateList; }
    QLineEdit* searchField() const { return m_searchEdit; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* infoLabel() const { return m_infoLabel; }
    QLabel* tagsLabel() const { return m_tagsLabel; }
    QTextEdit* descriptionView() const { return m_descriptionView; }
    QTextEdit* dependencyView() const { return m_dependencyView; }
    QPushButton* insertButton() const { return m_insertButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* exportButton() const { return m_exportButton; }

signals:
    // Carries the node's JSON; whoever connects to it performs the insertion.
    void insertTemplateRequested(const QJsonObject& nodeObject);

public slots:
    void onCategoryChanged();
    void onTemplateSelectionChanged();
    void onSearchTextChanged(const QString& text);
    void onTemplateDoubleClicked(QListWidgetItem* item);
    void onInsertClicked();
    void onNewTemplate();
    void onDeleteTemplate();
    void onImportClicked();
    void onExportClicked();

private:
    void buildUi();
    void buildBuiltinTemplates();
    void loadUserTemplates();
    void saveUserTemplates() const;
    void refreshCategoryTree();
    void refreshTemplateList();
    void refreshPreview();
    void refreshAll();
    UserDialogs& dialogs();

    NodeTemplateLibrary m_library;
    // May be null until dialogs() is first called.
    std::shared_ptr<UserDialogs> m_dialogs;
    QString m_userFile;
    // Empty for the row of all templates, otherwise the datum of the chosen category row. Together
    // with m_searchText it determines what the list shows.
    QString m_currentCategory;
    QString m_searchText;

    // The widgets belong to their Qt parents and are set in buildUi; the pointers here do not own
    // them.
    QTreeWidget* m_categoryTree = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QListWidget* m_templateList = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_infoLabel = nullptr;
    QLabel* m_tagsLabel = nullptr;
    QTextEdit* m_descriptionView = nullptr;
    QTextEdit* m_dependencyView = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_insertButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
