#pragma once

#include "dialogs/user_dialogs.h"
#include "graph/node_content_interface.h"
#include "instruction_editor/editor_hooks.h"
#include "node_model/node_content.h"
#include "node_content/panel_table.h"

#include <QColor>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class InstructionEditor;
class Node;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTextEdit;
class QTreeWidget;

// The view of one node's content: the in-scene panel that the node's card
// shows, and the holder of the two instruction editors of its program. The
// node owns the data (NodeContent, Node::content()); this class shows it,
// writes the panel's edits into it and ties it to the node and its scene.
// It is made when the card is first shown or a higher layer asks for it.
class QDMNodeContentWidget : public QWidget, public INodeContent {
    Q_OBJECT

public:
    explicit QDMNodeContentWidget(std::weak_ptr<Node> node, QWidget* parent = nullptr);
    ~QDMNodeContentWidget() override;

    // Makes every node's card show one of these as its content view, and
    // has every program text set on a node's content pass the legacy
    // migration chain.
    static void installAsNodeContent();
    // The view of a node's content, made on this request when there is none
    // yet; null when the node has no card or no view can be made.
    static QDMNodeContentWidget* of(const Node& node);
    // The view of a node's content if one was made, else null.
    static QDMNodeContentWidget* existingOf(const Node& node);
    // A node's program as the user sees it: the text of its open edit
    // dialog, else the stored text. Makes no view for a node without one.
    static QString programShownOf(const Node& node);
    // All live content widgets (the shared program font reaches them here).
    static QList<QDMNodeContentWidget*> liveContents();

    NodeContent& model() { return m_model; }
    const NodeContent& model() const { return m_model; }
    std::weak_ptr<Node> getNode() const { return m_node; }

    // INodeContent
    QWidget* widget() override { return this; }
    std::weak_ptr<Node> contentNode() const override { return m_node; }
    void reloadFromModel() override;
    // The content's "Content" object, and reading one into the content.
    rapidjson::Document serialize();
    void deserialize(const rapidjson::Value& value);

    // Title, description, type.
    QString getObjectTitle() const;
    void setObjectTitle(const QString& title) override;
    QString getDescription() const;
    void setDescription(const QString& text) override;
    QString getNodeType() const;
    void setNodeType(const QString& displayText) override;
    QString getLabelText() const { return QString(); }
    void setLabelText(const QString&) override {}
    QString getTextContent() const { return QString(); }
    void setTextContent(const QString&) override {}

    // Program text; whatever is set passes the legacy migration chain.
    QString getProgramCode() const;
    void setProgramCode(const QString& text);

    // Properties, states, actions, objects (maps are copies).
    QMap<QString, QPair<QString, QString>> getProperties() const { return m_model.getProperties(); }
    void addProperty(const QString& name, const QString& value, const QString& type);
    void removeProperty(const QString& name);
    QMap<QString, QString> getStates() const { return m_model.getStates(); }
    QList<QPair<QString, QString>> getStatesInOrder() const { return m_model.getStatesInOrder(); }
    void addState(const QString& name, const QString& description);
    void removeState(const QString& name);
    QMap<QString, QStringList> getStateMutex() const { return m_model.getStateMutex(); }
    void setStateMutex(const QString& state, const QStringList& mutex);
    QMap<QString, QString> getActions() const { return m_model.getActions(); }
    void addAction(const QString& name, const QString& description);
    void removeAction(const QString& name);
    // Renames in place (NodeContent::renameState / renameAction), then tells the tables and listeners.
    bool renameState(const QString& from, const QString& to, const QString& description);
    bool renameAction(const QString& from, const QString& to, const QString& description);
    QString actionTerm() const;
    QString actionTermSuffixed(const QString& suffix) const { return actionTerm() + suffix; }
    QMap<QString, QPair<QString, QString>> getObjects() const { return m_model.getObjects(); }
    void addObject(const QString& name, const QString& type, const QString& description);
    void removeObject(const QString& name);
    // Rebuilds the objects from the nodes wired to this node's sockets, the
    // in-scene objects table, and the dialog's while the dialog is shown.
    void updateConnectedObjects() override;
    // The row the objects tables show of a node wired to an output socket:
    // its title, "输出节点" and the socket it is wired through, with a row
    // per state ("状态:", name, description) and then one per action
    // ("动作:", name, description) beneath, each in name order.
    static PanelTable::Row outputNodeRow(const ConnectedNode& node);

    // Trigger flags.
    QMap<QString, bool> getStateTriggered() const { return m_model.getStateTriggered(); }
    QMap<QString, bool> getActionTriggered() const { return m_model.getActionTriggered(); }
    QMap<QString, bool> getActionPriorityTriggered() const { return m_model.getActionPriorityTriggered(); }
    bool isStateTriggered(const QString& name) const { return m_model.isStateTriggered(name); }
    bool isActionTriggered(const QString& name) const { return m_model.isActionTriggered(name); }
    bool isActionPriorityTriggered(const QString& name) const { return m_model.isActionPriorityTriggered(name); }
    void setStateTriggered(const QString& name, bool triggered) { m_model.setStateTriggered(name, triggered); }
    void setActionTriggered(const QString& name, bool triggered) { m_model.setActionTriggered(name, triggered); }
    void setActionPriorityTriggered(const QString& name, bool triggered)
    {
        m_model.setActionPriorityTriggered(name, triggered);
    }
    void clearAllTriggers() { m_model.clearAllTriggers(); }

    // Socket counts, flags, id.
    int getInputSocketCount() const { return m_model.getInputSocketCount(); }
    int getOutputSocketCount() const { return m_model.getOutputSocketCount(); }
    void setInputSocketCount(int count) { m_model.setInputSocketCount(count); }
    void setOutputSocketCount(int count) { m_model.setOutputSocketCount(count); }
    void updateSocketCountDisplay() override;
    void setEditingFlag(bool flag) { m_model.setEditingFlag(flag); }
    void setNodeId(int id) { m_model.setNodeId(id); }
    int getNodeId() const { return m_model.getNodeId(); }

    // Program lines in error (0-based), marked in the edit dialog's program
    // editor while one is open and again whenever one is attached.
    QList<int> getErrorLines() const { return m_model.errorLines(); }
    void setErrorLines(const QList<int>& lines);
    void clearErrorLines();
    // Marks the error lines in the open dialog's program editor; the marks
    // replace every other highlight of the editor.
    void applyErrorLineHighlights();

    // Kept in order of their first line (then the longer range first).
    const QList<ProgramAnnotation>& getProgramAnnotations() const { return m_model.annotations(); }
    QHash<QString, QString>& encodingCache() { return m_model.encodingCache(); }
    QHash<QString, QByteArray>& recordCache() { return m_model.recordCache(); }

    bool isStateDiagramNode() const;

    // --- program text services (program_flowchart.h, state_diagram_view.h,
    // state_diagram_program.h) under the names the dialog layer uses.
    static QString generateFlowchartAsStateDiagramCode(const QString& code);
    static QString instructionFormatToStateDiagram(const QString& code);
    static QString stateDiagramToInstructionFormat(const QString& code);
    static QStringList validateStateDiagramCode(const QString& code);
    static QString generateStateDiagramCode(const QString& code);
    // A state diagram for a state-diagram node or a text that already is
    // one, else the flowchart.
    QString generateMermaidCode(const QString& code) const;
    bool checkOldNodeNamesInInstructions(const QString& oldTitle, const QString& newTitle);
    // The editors are made, configured and attached on first request.
    InstructionEditor* getSequentialEditor() const;
    InstructionEditor* getCombinationalEditor() const;
    bool hasInstructionEditors() const { return m_sequentialEditor || m_combinationalEditor; }

    // The node edit dialog. It is built by the dialog's own layer, which
    // installs the opener; without one nothing opens.
    using EditDialogOpener = std::function<void(QDMNodeContentWidget*)>;
    static void setEditDialogOpener(EditDialogOpener opener);
    void showEditDialog() override;
    // A selection over several program lines is told to the user where the
    // dialog's layer shows it (the encoding status); without a hint installed
    // nothing is shown.
    using SelectionHint = std::function<void(QDMNodeContentWidget*, int lines)>;
    static void setMultiLineSelectionHint(SelectionHint hint);
    void showMultiLineSelectionHint(int lines);
    // Shows the panel's tab a jump target names: 动作 (or 转移) for A…,
    // 状态 for S… and T…; any other target changes nothing.
    void navigateToJumpTarget(const QString& target);
    // The encoding pane of the node's edit dialog, as far as the content
    // and its callers use it. The pane lives in a higher layer, which
    // installs where it is; without a dialog or a locator there is none.
    class EncodingPaneCalls {
    public:
        // A program edit made outside the editor's typing (an insertion).
        virtual void triggerProgramCodeUpdate() = 0;
        // Shows an encoding text as it is, one row per line.
        virtual void setEncodingData(const QString& text) = 0;

    protected:
        ~EncodingPaneCalls() = default;
    };
    using EncodingPaneLocator = std::function<EncodingPaneCalls*(QDMNodeContentWidget*)>;
    static void setEncodingPaneLocator(EncodingPaneLocator locator);
    // Both go to the dialog's encoding pane; without one they do nothing.
    void triggerProgramCodeUpdate();
    void setEncodingData(const QString& text);
    void editWholeNodeContent() { showEditDialog(); }
    // The node edit dialog's own colours, set by its theme box and its
    // colour picker; invalid, the dialog follows the node's colours.
    QColor customDialogBackground() const { return m_customDialogBackground; }
    QColor customDialogTitle() const { return m_customDialogTitle; }
    void setCustomDialogColors(const QColor& background, const QColor& title);
    // The node edit dialog's style sheet for a background and a title colour.
    static QString buildDialogStyleSheet(const QColor& background, const QColor& title);
    // Gives a widget (the dialog's body, a window opened over the dialog)
    // the dialog's style sheet: from the custom colours, else the node's,
    // else the defaults. Nothing for a null widget.
    void applyCurrentTheme(QWidget* widget) const;
    // What the panel's description field asks through, where it opens a
    // long description whole; Qt's dialogs unless installed.
    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs) { m_dialogs.set(std::move(dialogs)); }
    // The dialog's fields that the getters read while the dialog is shown.
    void setEditDialogFields(QWidget* dialog, QLineEdit* title, QTextEdit* description, QTextEdit* program);
    // The edit dialog's program editor; null while no dialog has been made.
    QTextEdit* dialogProgramEdit() const;

    // The edit dialog's state and action tables. The dialog writes them back
    // into the model as a whole, so they must show what the model holds: the
    // state and action operations above keep them up to date (also when an
    // insertion dialog of the instruction editor changes the node), except
    // while the dialog itself writes them back (DialogSyncGuard).
    class DialogTables {
    public:
        // The state table filled anew from the model, trigger boxes included.
        virtual void refillStates() = 0;
        // The first row of the action shows its stored description; without
        // one a row is appended. Rows are numbered anew.
        virtual void showAction(const QString& name, const QString& description) = 0;
        // The first row of the action is taken out; rows are numbered anew.
        virtual void dropAction(const QString& name) = 0;
        // The first row of `from` becomes the row of `to` (its trigger boxes with it).
        virtual void renameAction(const QString& from, const QString& to, const QString& description) = 0;
        // The objects were rebuilt from the wiring while the dialog is shown:
        // the objects table shows them anew, with the nodes wired to the
        // output sockets (`outputs`, in socket order) as the panel shows them.
        virtual void showConnectedObjects(const QList<ConnectedNode>& outputs) = 0;

    protected:
        ~DialogTables() = default;
    };
    // Installed by the dialog while it exists; null takes it away.
    void setDialogTables(DialogTables* tables) { m_dialogTables = tables; }
    // Raised while the dialog writes its tables into the model; the
    // operations then leave the tables alone, as they are the source.
    class DialogSyncGuard {
    public:
        explicit DialogSyncGuard(QDMNodeContentWidget& content)
            : m_flag(content.m_dialogSyncGuard), m_before(m_flag)
        {
            m_flag = true;
        }
        ~DialogSyncGuard() { m_flag = m_before; }
        DialogSyncGuard(const DialogSyncGuard&) = delete;
        DialogSyncGuard& operator=(const DialogSyncGuard&) = delete;

    private:
        bool& m_flag;
        bool m_before;
    };

    // Legacy program-text migration steps (pure; see LegacyProgramMigration).
    static QString convertOldDelayFormat(const QString& t);
    static QString convertOldTriggerFormat(const QString& t);
    static QString convertOldDelayTimeFormat(const QString& t);
    static QString convertOldDelaySingleRegisterFormat(const QString& t);
    static QString convertOldDelayRegisterTimeNoHmsFormat(const QString& t);
    static QString convertOldConditionFormat2(const QString& t);
    static QString convertOldCountFormat(const QString& t);
    static QString convertOldJumpFormat(const QString& t);
    static QString convertOldStopFormat(const QString& t);
    static QString convertOldLogicFormat(const QString& t);
    static QString convertOldFrameLoopFormat(const QString& t);
    static QString convertOldMotionFormat(const QString& t);
    static QString convertOldInterpolationFormat(const QString& t);
    static QString convertOldIfFormat(const QString& t);
    static QString convertOldKeepFormat(const QString& t);
    static QString convertOldCounterFormat(const QString& t);
    static QString convertOldOperationFormat(const QString& t);
    static QString convertOldStateFormat(const QString& t);
    static QString convertOldSlowPressFormat(const QString& t);
    static QString convertOldSectionHeaderFormat(const QString& t);
    static QString convertOldNodeHeadFormat(const QString& t);
    static QString convertOldDiDoSignalFormat(const QString& t);

    // Panel widgets, for the dialog layer and tests.
    QTabWidget* panelTabs() const { return m_tabWidget; }
    QLineEdit* panelTitleEdit() const { return m_titleEdit; }
    QTextEdit* panelDescriptionEdit() const { return m_descriptionEdit; }
    QComboBox* panelNodeTypeCombo() const { return m_nodeTypeCombo; }
    QLabel* panelInputCountLabel() const { return m_inputCountLabel; }
    QLabel* panelOutputCountLabel() const { return m_outputCountLabel; }
    // The tables' widgets are built on first request or first show of their tab.
    QTreeWidget* panelPropertiesTree() const;
    QTreeWidget* panelStatesTree() const;
    QTreeWidget* panelActionsTree() const;
    QTreeWidget* panelObjectsTree() const;

    // Tab indices of the panel.
    enum PanelTab { BasicInfoTab = 0, ObjectsTab = 1, PropertiesTab = 2, StatesTab = 3, ActionsTab = 4 };

signals:
    void statesChanged();
    void actionsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

public slots:
    void showContextMenu(const QPoint& pos);
    void onTabChanged(int index);
    void onNodeTypeChanged(int index);

private:
    void initUI();
    void setupBasicInfo();
    void setupObjectsTab();
    void setupPropertiesTab();
    void setupStatesTab();
    void setupActionsTab();
    void ensurePanelTab(int index) const;
    void ensurePanelStyle();
    InstructionEditor* makeInstructionEditor();
    NodeHooks editorHooks();
    void onTitleTextChanged(const QString& text);
    void syncDialogTitle(const QString& text);
    void refreshStatesTables();
    // The dialog's tables when they are to follow the model now, else null.
    DialogTables* dialogTablesToFollow() const { return m_dialogSyncGuard ? nullptr : m_dialogTables; }
    void appendActionRow(const QString& name, const QString& description);
    void rebuildPanelTables();
    bool dialogVisible() const;

    std::weak_ptr<Node> m_node;
    // The node's model, or a model of its own for a view without a node.
    std::shared_ptr<NodeContent> m_modelHolder;
    NodeContent& m_model;
    bool m_dialogSyncGuard = false;
    DialogTables* m_dialogTables = nullptr;
    bool m_panelStyled = false;

    QTabWidget* m_tabWidget = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QTextEdit* m_descriptionEdit = nullptr;
    UserDialogsHolder m_dialogs;
    QComboBox* m_nodeTypeCombo = nullptr;
    QLabel* m_inputCountLabel = nullptr;
    QLabel* m_outputCountLabel = nullptr;
    QTreeWidget* m_propertiesTree = nullptr;
    QTreeWidget* m_statesTree = nullptr;
    QTreeWidget* m_actionsTree = nullptr;
    QTreeWidget* m_objectsTree = nullptr;
    PanelTable m_propertyRows;
    PanelTable m_stateRows;
    PanelTable m_actionRows;
    PanelTable m_objectRows;

    QColor m_customDialogBackground;
    QColor m_customDialogTitle;
    QPointer<QWidget> m_editDialog;
    QPointer<QLineEdit> m_dialogTitleEdit;
    QPointer<QTextEdit> m_dialogDescriptionEdit;
    QPointer<QTextEdit> m_dialogProgramEdit;

    InstructionEditor* m_sequentialEditor = nullptr;
    InstructionEditor* m_combinationalEditor = nullptr;
};
