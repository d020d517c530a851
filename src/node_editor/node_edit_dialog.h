#pragma once

#include "dialogs/user_dialogs.h"
#include "graph/held_edit.h"
#include "node_content/node_content_widget.h"
#include "node_content/dialog_theme.h"
#include "node_editor/edit_history.h"
#include "node_model/node_content.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CodeTextEdit;
class InstructionEditor;
class Node;
class NodeEditorTitleBar;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The stand-alone editing window of one node: title, type, description,
// socket counts, properties, states with their exclusions, actions, objects
// and the program with both instruction editors. It is made the first time
// its node is opened and afterwards only shown and hidden; it lives as long
// as the node's content view. It writes back into the content in one step
// (applyDialogChanges), after the program's jump and condition targets were
// checked; each dialog keeps its own undo and redo of whole snapshots.
class NodeEditDialog : public QDialog, private QDMNodeContentWidget::DialogTables {
    Q_OBJECT

public:
    // --- what the application installs ----------------------------------
    // The compile command of the application's main window, or an empty
    // function when there is none.
    using CompileCommand = std::function<void(QWidget* parent, const std::shared_ptr<Node>& node)>;
    using CompileLocator = std::function<CompileCommand()>;
    static void setCompileLocator(CompileLocator locator);

    // The pages of the right-hand tab widget come from the layers that own
    // them; a page without a factory stays an empty placeholder.
    enum RightPane { EncodingPane = 0, DiagramPane = 1, AssistantPane = 2, AnnotationPane = 3 };
    struct Pane {
        std::function<QWidget*(QWidget* parent, QDMNodeContentWidget* content)> make;
        // Called when the pane's page becomes current.
        std::function<void(QWidget* pane, QDMNodeContentWidget* content)> shown;
        // Called when the dialog has been filled anew from the node.
        std::function<void(QWidget* pane, QDMNodeContentWidget* content)> refilled;
        // Called when a state or action trigger flag was ticked or cleared.
        std::function<void(QWidget* pane, QDMNodeContentWidget* content)> triggersChanged;
    };
    static void setPane(RightPane which, Pane pane);
    // Called with the program editor's 0-based cursor line whenever the
    // cursor moves (the encoding pane marks that line's code).
    using PaneCursorLine = std::function<void(QWidget* pane, QDMNodeContentWidget* content, int line)>;
    static void setPaneCursorLine(RightPane which, PaneCursorLine follow);

    // Makes every content view open this dialog (QDMNodeContentWidget's
    // opener hook), has every reader of a document take the edits its open
    // dialogs still hold (Scene's pending-edits hook) and tells a document
    // what its open dialogs show and could not write back (Scene's
    // held-edits hook).
    static void install();
    // The questions of dialogs made from now on (tests answer them).
    static void setDefaultUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    // The dialog of a content view, made on first request; or null.
    static NodeEditDialog* dialogFor(QDMNodeContentWidget* content);
    static NodeEditDialog* existingFor(const QDMNodeContentWidget* content);

    ~NodeEditDialog() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    // Fills the dialog from the content, takes the initial snapshot and shows it.
    void showEditDialog();
    void updateDialogContent();
    // Checks the targets and writes everything back; false when refused.
    // Unless `silent` the targets are checked also when nothing changed, so
    // that a stored program leading nowhere is told.
    bool applyDialogChanges(bool silent);
    // The write-back the auto-save holds for the last edits, done now, as
    // the auto-save would do it when it fires (nothing while the dialog is
    // hidden, nothing written when the targets are refused); it then no
    // longer fires. Nothing happens when no auto-save is waiting.
    void commitPendingEdits();
    // The content as the dialog shows it, what its write-back would store,
    // without storing anything (the encoding pane reads it).
    NodeContent shownContent() const;
    // What the dialog showed and its last write-back could not store (the
    // targets were refused), as that write-back found it, while the dialog
    // is shown; none once a write-back stored it or found nothing to store,
    // or once the dialog was closed (its next opening shows the node).
    std::optional<HeldEdit> heldEdit() const;

    // Undo and redo.
    EditorState captureCurrentState() const;
    void restoreState(const EditorState& state);
    void saveInitialState();
    // Empties the redo stack (saveCurrentState does so itself).
    void clearRedoStack();
    void updateUndoRedoButtonState();
    const EditHistory& history() const { return m_history; }

    static QString windowTitleFor(const QString& title, bool stateDiagram);

    // Widgets, for the layers above and tests.
    QDMNodeContentWidget* content() const { return m_content; }
    NodeEditorTitleBar* titleBar() const { return m_titleBar; }
    QLineEdit* titleEdit() const { return m_titleEdit; }
    QComboBox* nodeTypeCombo() const { return m_nodeTypeCombo; }
    QTextEdit* descriptionEdit() const { return m_descriptionEdit; }
    QSpinBox* inputCountBox() const { return m_inputCount; }
    QSpinBox* outputCountBox() const { return m_outputCount; }
    QTreeWidget* propertiesTable() const { return m_propertiesTable; }
    QTreeWidget* statesTable() const { return m_statesTable; }
    QTreeWidget* actionsTable() const { return m_actionsTable; }
    QTreeWidget* objectsTable() const { return m_objectsTable; }
    QTextEdit* programEdit() const;
    CodeTextEdit* codeEditor() const { return m_programEdit; }
    QTextEdit* stateDiagramView() const { return m_stateDiagramView; }
    QTabWidget* leftTabs() const { return m_leftTabs; }
    QTabWidget* dataTabs() const { return m_dataTabs; }
    QTabWidget* instructionTabs() const { return m_instructionTabs; }
    QTabWidget* formatTabs() const { return m_formatTabs; }
    QTabWidget* rightTabs() const { return m_rightTabs; }
    QWidget* rightPane(RightPane which) const { return m_panes[which]; }
    QToolBar* toolBar() const { return m_toolBar; }
    QWidget* body() const { return m_body; }
    QAction* undoAction() const { return m_undoAction; }
    QAction* redoAction() const { return m_redoAction; }
    QAction* compileAction() const { return m_compileAction; }
    QAction* clearProgramAction() const { return m_clearAction; }
    QAction* rightPanelAction() const { return m_rightPanelAction; }
    QAction* customColorAction() const { return m_customColorAction; }
    QComboBox* themeBox() const { return m_themeBox; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* relationButton() const { return m_relationButton; }
    QTimer* autoSaveTimer() { return &m_autoSave; }
    QColor customBackground() const { return m_content ? m_content->customDialogBackground() : QColor(); }

    // --- program editor, annotations, variable index, zoom and themes ---
    QAction* fullScreenAction() const { return m_fullScreenAction; }
    QAction* variableIndexAction() const { return m_variableIndexAction; }
    QTreeWidget* annotationTable() const { return m_annotationTable; }
    const DialogZoom& zoom() const { return m_zoom; }
    // The program font size in points, shared by the editors of all dialogs.
    static int programFontSize();
    static void setProgramFontSize(int points);   // applied to every dialog
    static QString buildDialogStyleSheet(const QColor& background, const QColor& title);
    // Gives another dialog opened over this one the same theme.
    void applyCurrentTheme(QWidget* widget) const;

    // The palette colour the next annotation gets; the one after it next time.
    QColor nextAnnotationColor();
    // Annotation list commands (each takes an undo snapshot first; the
    // displays are refreshed by the callers).
    QString addAnnotation(int firstLine, int lastLine, const QString& content);
    void updateAnnotation(const QString& id, const QString& content, const QColor& color);
    void removeAnnotation(const QString& id);
    void clearAnnotations();
    QList<ProgramAnnotation> annotationsForLine(int line) const;
    void refreshAnnotationPanel();
    void refreshAnnotationDisplays();
    void highlightAnnotationLines(int startLine, int endLine, const QColor& color);

    // The program editor's context menu at a point of the editor; the
    // caller runs and deletes it.
    QMenu* createProgramContextMenu();
    // Paste, starting a pasted instruction on a line of its own.
    void pasteIntoProgram();

public slots:
    // 确定: writes back and hides; refused, it says why and stays open.
    void onEditDialogAccepted();
    // 取消, Escape and every close of the window (close(), Alt+F4, a window
    // manager's close button): writes back quietly and hides. Over an edit
    // it holds back it first tells what would be lost and stays open unless
    // the user drops it.
    void onEditDialogRejected();
    void reject() override;
    void closeEditDialog();
    // The main window's closing of its dialogs, after its save question
    // named every edit a dialog holds back and the user chose to drop them:
    // writes back quietly what can be stored and hides, asking nothing more.
    void closeForWindow();
    void scheduleAutoSave();
    void onAutoSaveTriggered();
    void saveCurrentState();
    void onUndoAction();
    void onRedoAction();

    void addPropertyItem();
    void removePropertyItem();
    void addStateItem();
    void removeStateItem();
    void addActionItem();
    void removeActionItem();
    void addObjectItem();
    void removeObjectItem();

    void onStateTableChanged();
    void onActionTableChanged();
    void editStateRelations();

    void compileCurrentNode();
    void clearProgram();
    void setRightPanelShown(bool shown);
    void onThemeChanged(int index);
    void chooseCustomColor();
    // The title bar's close: hides, after writing back an auto-save still
    // due. Over an edit it holds back, 取消 and the title bar's close first
    // tell what would be lost and stay open unless the user drops it.
    void hideFromTitleBar();

    // --- program editor, annotations, variable index, zoom and themes ---
    void onDialogZoomIn();
    void onDialogZoomOut();
    void onDialogZoomReset();
    void onDialogToggleFullscreen();
    void updateDialogZoom(double factor);
    void onNodeColorChanged();
    void onToggleAIAssistant();
    void toggleAIAssistantMode();
    void switchToAIAssistant();
    void onProgramFontZoomIn();
    void onProgramFontZoomOut();
    void applyProgramEditorFontSize();
    void testMultiLineSelection();
    void onProgramDocumentChanged(int position, int charsRemoved, int charsAdded);
    void clearAnnotationLineHighlight();
    void onAnnotationTreeItemClicked(QTreeWidgetItem* item, int column);
    void onAnnotationTreeDoubleClicked(QTreeWidgetItem* item, int column);
    void onAddAnnotationRequested();
    void onAnnotationEditClicked();
    void onAnnotationDeleteClicked();
    void onAnnotationColorClicked();
    void showVariableIndex();
    void showProgramContextMenu(const QPoint& position);
    // Follows the section under the cursor with the instruction tabs.
    void onProgramCursorMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    explicit NodeEditDialog(QDMNodeContentWidget* content);

    void buildWindow();
    QWidget* buildToolBar();
    QWidget* buildLeftColumn();
    QWidget* buildInformationPage();
    QWidget* buildTablePage(QTreeWidget*& table, const QStringList& buttons, const QStringList& headers);
    QWidget* buildCentreColumn();
    QWidget* buildRightTabs();
    QWidget* buildBottomRow();
    void connectSignals();
    void connectProgramEditor();
    void attachInstructionEditors();
    QWidget* buildAnnotationPane();
    QString askAnnotationText(const QString& title, const QString& label, const QString& initial, bool* ok);
    QString currentAnnotationId(const QString& missingRowText);
    void applyProgramFont(int points);
    void followSectionAtCursor();
    void notifyPanesOfCursorLine(int line);

    std::shared_ptr<Node> node() const;
    bool stateDiagram() const;
    void refreshWindowTitle();
    // Shown, the right panel widens the dialog by what its columns then lack
    // beside it, as far as the screen's available area allows, keeping the
    // dialog on the screen; hidden again, it gives that width back unless
    // the dialog was resized since. A maximised or full-screen dialog keeps
    // its size.
    void fitWidthToRightPanel(bool shown);
    void setBodyColors(const QColor& background, const QColor& title);
    UserDialogs& ask() const;
    // A message box over the dialog in the dialog's theme, run modally;
    // the button pressed.
    int askThemed(QMessageBox::Icon icon, const QString& title, const QString& text,
                  QMessageBox::StandardButtons buttons);

    // The socket count boxes show these counts, each box offering the
    // editor's range or up to its count where that lies above.
    void showSocketCounts(int inputs, int outputs);

    // Table filling and reading.
    void fillPropertyTable(bool withSignals);
    // Tells every made pane through one of its hooks.
    void notifyPanes(std::function<void(QWidget*, QDMNodeContentWidget*)> Pane::*hook);
    void fillStateTable(bool withTriggers);
    void fillActionTable(bool withTriggers);
    void addActionTriggerBoxes(QTreeWidgetItem* item, const QString& name);
    QTreeWidgetItem* firstActionRow(const QString& name) const;
    // QDMNodeContentWidget::DialogTables: the tables follow the model's
    // states and actions when something else than this dialog changes them.
    void refillStates() override;
    void showAction(const QString& name, const QString& description) override;
    void dropAction(const QString& name) override;
    void renameAction(const QString& from, const QString& to, const QString& description) override;
    void showConnectedObjects(const QList<ConnectedNode>& outputs) override;
    void fillObjectTable();
    void renumber(QTreeWidget* table);

    // What the write-back hands to the content: the fields and the named
    // rows of the four tables, trimmed.
    struct Fields {
        QString program;
        QString title;
        QString description;
        QString typeShown;
        int inputs = 0;
        int outputs = 0;
        QList<QStringList> properties, states, actions, objects;
    };
    Fields readFields() const;
    // A copy of the content with the fields written into it.
    NodeContent contentWith(const Fields& fields) const;
    // What of the fields the node does not hold, in the words of the
    // dialog's labels and tabs; empty when a write-back would change nothing.
    QStringList partsNotStored(const Fields& fields) const;
    // Why the program cannot be written back (a jump or condition without
    // its target), as 确定's box says it, with the lines it names; none when
    // it can.
    struct Refusal {
        QString reason;
        QList<int> lines;
        QStringList parts;   // what the refused write-back would have changed
    };
    std::optional<Refusal> targetRefusal(const Fields& fields) const;
    void setRefusal(std::optional<Refusal> refusal);
    void writeFields(const Fields& fields);
    // Whether the dialog may close: it holds nothing back, or the user,
    // told what would be lost, chose to drop it.
    bool mayDropHeldEdit();
    void beginNewRow(QTreeWidget* table, QTreeWidgetItem* item, int editColumn);
    void writeRelationCell(const QString& state, const QStringList& mutex);

    QDMNodeContentWidget* m_content;
    UserDialogsHolder m_dialogs;
    EditHistory m_history;
    QTimer m_autoSave;
    QColor m_dialogBackground;
    QColor m_dialogTitle;
    bool m_tableRebuilding = false;
    // Why the last write-back stored none of what the dialog shows.
    std::optional<Refusal> m_refusal;
    // The width before and after the dialog widened for its right panel.
    std::optional<std::pair<int, int>> m_widthsForPanel;

    NodeEditorTitleBar* m_titleBar = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_mainArea = nullptr;   // the columns
    QToolBar* m_toolBar = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QAction* m_compileAction = nullptr;
    QAction* m_clearAction = nullptr;
    QAction* m_rightPanelAction = nullptr;
    QAction* m_customColorAction = nullptr;
    QComboBox* m_themeBox = nullptr;

    QTabWidget* m_leftTabs = nullptr;
    QTabWidget* m_dataTabs = nullptr;
    QTabWidget* m_instructionTabs = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QComboBox* m_nodeTypeCombo = nullptr;
    QTextEdit* m_descriptionEdit = nullptr;
    QSpinBox* m_inputCount = nullptr;
    QSpinBox* m_outputCount = nullptr;
    QTreeWidget* m_propertiesTable = nullptr;
    QTreeWidget* m_statesTable = nullptr;
    QTreeWidget* m_actionsTable = nullptr;
    QTreeWidget* m_objectsTable = nullptr;
    QPushButton* m_relationButton = nullptr;
    QPushButton* m_refreshObjectsButton = nullptr;
    QList<QPushButton*> m_tableButtons;   // add, remove of properties, states, actions, objects

    QTabWidget* m_formatTabs = nullptr;
    CodeTextEdit* m_programEdit = nullptr;
    QTextEdit* m_stateDiagramView = nullptr;
    QTabWidget* m_rightTabs = nullptr;
    std::array<QWidget*, 4> m_panes{};

    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    // --- program editor, annotations, variable index, zoom and themes ---
    QAction* m_fullScreenAction = nullptr;
    QAction* m_variableIndexAction = nullptr;
    QTreeWidget* m_annotationTable = nullptr;
    DialogZoom m_zoom;
    int m_lastBlockCount = -1;
    int m_lastCharacterCount = -1;
    bool m_annotationNavigating = false;
};
