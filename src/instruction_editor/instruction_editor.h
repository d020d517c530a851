#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/user_dialogs.h"
#include "instruction_editor/editor_hooks.h"
#include "instruction_editor/ethercat_registers.h"
#include "language/cursor_parsing.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QVBoxLayout;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QTimer;
class QWidget;
class QTextDocument;
class DeviceLookup;
class PageContext;
class RecordPage;
class CustomOperationDialog;

// The editor of one section kind of a node's program (sequential or
// combinational): type selector, one parameter page per InstructionType,
// the writer and reader of instruction lines and the section queries on the
// program text of the attached text editor.
class InstructionEditor : public QWidget {
    Q_OBJECT
public:
    explicit InstructionEditor(QWidget* parent = nullptr);
    ~InstructionEditor() override;

    InstructionEditor* getInstructionEditorWidget() { return this; }

    // Node content attachment. The owner stores itself here and installs
    // the hooks through which the editor reads its node; clearing the
    // content widget (null) drops the hooks as well.
    void setNodeContentWidget(QWidget* widget);
    QWidget* getNodeContentWidget() const { return contentWidget; }
    void setNodeHooks(NodeHooks hooks);
    QString getNodeType() const;

    // Variable store used by the reader; null falls back to defaultVariableLookup().
    void setVariableLookup(const VariableLookup* lookup) { variableLookup = lookup; }
    // Device registry of the signal pages; null falls back to defaultDeviceLookup().
    void setDeviceLookup(const DeviceLookup* lookup) { deviceLookup = lookup; }
    // Refills the signal and object lists of the wait, trigger, condition and
    // if pages (changed device aliases, flags and links of the node).
    void refreshIoAliases();
    // Resets the type selection and the fields of the pages.
    void clearInstructionFields();
    // Largest axis number of the motion page (resource registry), at least 1.
    void setMotionAxisCountProvider(std::function<int()> provider);
    int getAvailableMotionAxisCount() const;
    // Sets the motion page's axis limits from the configured actuators.
    void refreshMotionAxisRangeLimit();

    // Seam for the modal warning boxes of the writer: (title, text).
    void setWarningPresenter(std::function<void(const QString&, const QString&)> presenter);
    // Every other modal question (renumbering, paste and frame warnings).
    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    void setTextEditor(QTextEdit* editor);
    QTextEdit* getTextEditor() const { return textEditor; }
    void setSectionHeaderFormat(const QString& format);
    QString getSectionHeaderFormat() const { return sectionHeaderFormat; }
    QString getHeadPrefix() const { return headPrefix; }
    void setInstructionTypeFilter(const QList<InstructionType>& types);
    bool checkOldNodeNames(const QString& oldTitle, const QString& newTitle);
    QStringList getOldNodeNames() const { return oldNodeNames; }
    void clearOldNodeNames();

    // Editing state: update mode for a 0-based block, or insert mode.
    void setEditingState(bool editing, int line);
    bool isEditingCurrentLine() const { return isEditingLine; }
    int getEditingLine() const { return editingLine; }
    void takeSnapshotBeforePaste();

    // Colouring and the deferred pass over the changed blocks.
    void formatBlock(QTextBlock block, int sectionIndex);
    void applyTextColorFormatting();
    void flushPendingFormat();
    QSet<int> getPendingFormatBlocks() const { return pendingFormatBlocks; }
    bool isDeletionPending() const { return deletionPending; }

    // Renumbering of the attached program (never of a state diagram).
    void renumberAllInstructionsImpl(bool showMessage);
    void renumberAllInstructions() { renumberAllInstructionsImpl(true); }
    void renumberAllInstructionsSilent() { renumberAllInstructionsImpl(false); }
    // References to frame 0 pointed at `frame` (1 below 1), in one undo step.
    static bool validateAndFixFrameZeroInDocument(QTextDocument* document, bool* changed, QList<int>* changedLines,
                                                  int frame);
    // State diagrams: the wait page's thread and frame for the next line.
    void advanceFrameIdForStateDiagram();
    // Renumbering of the lines after the cursor's only, without a message.
    void renumberSubsequentInstructions();
    // The built page of the selected type takes line + 1 as its sequence
    // and node head; then the section's thread is filled in.
    void setSequenceToLineNumber(int line);
    // The section header format with the next free section number of the
    // editor's kind.
    QString generateNextSectionHeader() const;

    // Reading the cursor line into the pages, and the jump-target hint.
    void forceParseInstructionAtCursor();
    void highlightJumpTargetHint();

    // Byte count of a node's program: the encoder, installed by a higher
    // layer (text, owning content widget or null) -> bytes.
    using ByteCounter = std::function<int(const QString&, QWidget*)>;
    static void setByteCounter(ByteCounter counter);

    // The wait page's signal state box for its signal text: the names of the
    // node's states described by that text (square brackets left out), or
    // "无对应状态名"; and the single entry the signal text's description
    // gives, or "状态描述".
    void updateStateNameOptions();
    void updateStateDescription();

    void setDelayUnit(int unitMs);
    int getDelayUnit() const { return delayUnit; }

    // Writer and reader.
    QString generateCurrentInstruction();
    bool parseInstructionString(const QString& line);
    int currentInstructionType() const;
    // Lines of the older bracket notation "[<thread>_<frame>_计数_…]-->" of a thread.
    int countExistingCountInstructions(int threadNumber) const;
    RecordPage* page(int type) const;

    // Section and thread queries on the attached program text.
    bool isSectionHeader(const QString& line) const;
    bool isSectionFooter(const QString& line) const;
    bool extractSectionInfo(const QString& line, int& section, int& thread, QString& kind) const;
    QString findSectionHeaderAtCursor() const;
    int getSectionThreadNumber() const;
    void autoFillSectionThreadNumber();
    int sectionIndexForBlock(QTextBlock block) const;
    bool isInSegmentHeaderFooter(const QTextCursor& cursor) const;
    int detectCurrentSegmentCategory(const QTextCursor& cursor) const;
    static int detectInstructionCategory(const QString& line);
    bool checkDocumentSegmentConsistency(int* errorLine, QString* errorMessage) const;
    bool isThreadOwnedByCombinational(int thread) const;
    bool isThreadNumberUsed(int thread) const;
    QList<int> getUsedThreadNumbers() const;
    int suggestNextThreadNumber() const;
    int getMaxSectionNumber(const QString& kind) const;
    bool isSectionNumberExists(const QString& kind, int section) const;
    // Gives each page its editor's head letter (a bare number or an empty
    // head takes it, a head of the other kind changes letter); a page built
    // later takes it when it is built.
    void resetNodeHeadsToDefault();
    // Deletes every built page, keeping its fields: a page built again on
    // its next use shows them, the one shown as soon as the editor is shown
    // again. The pages' widgets cost far more than their fields while no
    // window shows them.
    void releasePages();

    void ensureCurrentPanelFieldsEditable();
    void showCustomMessageBox(const QString& title, const QString& text, bool warning);
    void updateInstructionCount();

signals:
    void instructionAboutToInsert();
    void instructionInserted();

public slots:
    // Shows the page of a selector position or of a type the editor offers.
    void onInstructionTypeChanged(int indexOrType);
    // The interpolation page shows the fields of the mode at `index`.
    void onInterpolationModeChanged(int index);
    void onGenerateInstruction();
    void onInsertInstruction();
    void onUpdateInstruction();
    void onInsertSectionHeader();
    void onInsertAction();
    void onInsertState();
    void onInsertModuleInstruction();
    void onInsertCompositeBlock();
    void onRenumberInstructions();
    void onTextCursorPositionChanged();
    void onDocumentContentsChange(int position, int charsRemoved, int charsAdded);
    void onDocumentTextChangedThrottled();
    void parseInstructionAtCursor();
    void refreshCurrentInstruction();
    void onRefreshParseClicked();
    // The control page's objects: the nodes behind the output sockets.
    void populateLogicControlObjectCombo();
    // The motion page's multi-axis dialog (a new one on every call).
    void openMultiAxisDialog();
    // The node variable manager as a window of its own (a new one on every
    // call); once it is closed, the delay page's chosen register shows its
    // current alias or name.
    void onManageDelayRegisterVariables();
    // The speed-ratio row's "⚙️ 管理变量" of the motion page: the manager
    // blocks the editor, and once accepted the row shows its register's
    // current alias or name.
    void onManageMotionRegisterVariables();

    // ---- timing, signal and flow pages ----
    // Builders of the pages (each builds its page when it is not built yet;
    // the frame loop builder builds the pipe page as well).
    void createWaitPanel();
    void createTriggerPanel();
    void createDelayPanel();
    void createConditionPanel();
    void createCountPanel();
    void createCombCountPanel();
    void createJumpPanel();
    void createStopPanel();
    void createIfPanel();
    void createHoldPanel();
    void createFrameLoopPanel();
    void createControlPanel();
    void createClockPanel();
    // The motion page (its speed-ratio, displacement and two EtherCAT register
    // pickers come with it) and the interpolation page (its coordinate picker).
    void createMotionPanel();
    void createInterpolationPanel();
    // The logic and operation pages, the encode page and the FPGA page.
    void createLogicPanel();
    void createCombLogicPanel();
    void createEncodePanel();
    void createFpgaPanel();
    // Option updaters: refill a page's dependent selectors for what it shows.
    void onWaitObjectTypeChanged(int index);
    void updateWaitSignalOptions();
    void updateObjectStateOptions();
    void onWaitSensorChanged();
    void onConditionSensorChanged();
    // The states of the sensor that sensorCombo names, into stateCombo.
    void applySensorStateOptions(QComboBox* sensorCombo, QComboBox* stateCombo);
    void onTriggerObjectTypeChanged(int index);
    void onTriggerPortModeChanged(int mode);
    void updateTriggerObjectOptions();
    void updateTriggerSignalOptions();
    void updateTriggerMultiPortObjectOptions();
    void onConditionObjectTypeChanged(int index);
    void updateConditionSignalOptions();
    void onConditionObjectChanged();
    void onIfObjectTypeChanged(int index);
    void updateIfSignalOptions();
    // Takes the project's delay unit into the delay page's ranges.
    void refreshDelayUnitDisplay();
    // The register pickers of the delay, count, hold and pipe pages.
    void onSelectDelayRegisterVariable();
    void onSelectDelayRegTimeVariable();
    void onSelectCountRegisterVariable();
    void onSelectCombCountRegisterVariable();
    void onSelectHoldVariable();
    void onSelectPipeConvertVariable();
    void onSelectPipeInputVariable();
    void onSelectPipeOutputVariable();
    // The clock page's expression and its meaning.
    void refreshClockSummary();

    // ---- custom operations and module lines ----
    // The "自定义运算" windows of the logic and the operation page.
    void onLogicCustomOperationClicked();
    void onCombLogicCustomOperationClicked();

private slots:
    // The "选择变量" of the logic, operation, motion, interpolation and
    // encode fields: the page's picker for that field, as its button opens
    // it (the page is built when it is not yet).
    // The logic page's parameter pickers take the comparison field while
    // 逻辑模式 reads 逻辑比较; the encode picker fills the axis ratio.
    void onSelectVarButtonClicked();
    void onSelectEncodeVarButtonClicked();
    void onSelectLogicAssignVariable();
    void onSelectLogicParam1Variable();
    void onSelectLogicParam2Variable();
    void onSelectCombLogicAssignVariable();
    void onSelectCombLogicParam1Variable();
    void onSelectCombLogicParam2Variable();
    void onSelectMotionRegisterVariable();
    void onSelectMotionDisplacementRegisterVariable();
    void onSelectEthercatSpeedRegisterVariable();
    void onSelectEthercatPositionRegisterVariable();

    // The node variable manager for the other register fields; no control
    // opens them. The count, combinational count and motion ones block the
    // editor and, once accepted, show their register's current alias or
    // name; onManageVariables marks the page edited however it was closed.
    void onManageDelayRegTimeVariables();
    void onManageCountRegisterVariables();
    void onManageCombCountRegisterVariables();
    void onManageLogicVariables();
    void onManageCombLogicVariables();
    void onManageVariables();

    // The "选择变量" of the operation page's 基础寄存器 and 比较寄存器.
    void onSelectCombLogicCompareBasicVariable();
    void onSelectCombLogicCompareVariable();

public:
    // The variable pickers' shared pieces: the search row above a list
    // (-1: directly above it), the split of a register text ("G12" into G
    // and 12) and the preselection of a variable's row.
    QLineEdit* addSearchBarToListWidget(QVBoxLayout* layout, QListWidget* list, int insertAt);
    static bool parseRegisterString(const QString& text, QString* type = nullptr, int* index = nullptr);
    static bool selectVariableInListByTypeIndex(QListWidget* list, const QString& type, int index);

    // The multi-axis dialog's displacement picker for one axis row.
    void onSelectMultiAxisRegisterVariable(QLineEdit* row);

    // The manager for the motion page's displacement row, as the speed-ratio
    // one; nothing calls it.
    void onManageMotionDisplacementRegisterVariables();

    // The operation page's comparison picker for this field under this
    // window title, bound to the field now; without a field a warning and
    // nothing opens.
    void openCombLogicCompareVariablePicker(QLineEdit* target, const QString& title);

    // Writes a line composed from free text at the cursor, on a line of its
    // own, as one undo step; with checkFirst the section rule and the
    // installed line check run first. False, after a warning, when refused.
    bool insertComposedLine(const QString& line, bool checkFirst);
    // ---- end of custom operations and module lines ----

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setupUI();
    void connectSignals();
    void updateToolRowForNodeType();
    QStringList documentLines() const;
    int cursorBlockNumber() const;
    void showWarning(const QString& title, const QString& text);
    void applyRecord(const InstructionRecord& record);
    // The current page's line; with `label`, under that thread and frame
    // instead of the page's.
    QString writePageLine(const std::optional<LabelNumbers>& label);
    // After a renumbering: the page that shows the line at the cursor
    // shows the thread and frame the line now carries, so that updating or
    // generating the line writes them and not those it was read with.
    void showRenumberedLineNumbers();
    // The selector item of a type among those the editor offers; -1 for none.
    int offeredItemOfType(int type) const;
    // Shows the page of a type, on its offered item or on an item made for a
    // read line of a type the editor does not offer.
    void switchToType(int type);
    // Removes the items made for read lines, but the one at `keep`.
    void dropReadOnlyItems(int keep);
    void parseLineAt(const QTextCursor& cursor);
    void insertPasteLineBreak();
    void colourBlocks(const QList<int>& blocks);
    // Writes lines over the document as one undo step, keeping the cursor
    // line and the scroll position.
    void writeBackLines(const QStringList& lines);
    // Writes the motion page's multi-axis line with these parameters below
    // the cursor line; false when the writer refused it.
    bool insertMultiAxisLine(const QString& parameters);
    UserDialogs& dialogs() { return userDialogs.get(); }
    // Insertion commands: false when the user keeps the FPGA line out
    // because of W registers other FPGA lines use.
    bool confirmFpgaRegisterConflicts(const QString& line);
    // Writes an action or state line at the cursor after the section rule,
    // the name check and the line check; false when it was refused.
    bool insertDeclarationLine(const QString& line, const QString& name, const QString& term);
    // The node's actions and states, or null after a warning without them.
    class NodeItems* requireNodeItems();
    int pageThread(int type) const;
    // Pages are built on first use; these carry the editor's settings onto one.
    void createPage(int type);
    // The node variable manager, modal; once it is accepted the register
    // selection of this page (built or not) shows its variable's current
    // alias or name.
    void manageAndRefreshRegister(int type, const std::function<void(RecordPage*)>& refresh);
    // Opens what the picker button of a page's field opens; nothing when the
    // page of that type has no such button.
    template <typename Page>
    void pressPickerButton(int type, const std::function<QPushButton*(Page&)>& button);
    void applyDelayRanges(RecordPage* delay) const;
    void applyFrameLoopModes(RecordPage* frameLoop) const;
    void updateFrameLoopRelationRow(RecordPage* frameLoop) const;
    void applyPipeModes(RecordPage* pipe) const;
    void applyControlObjects(RecordPage* control) const;
    // Refills signal combos on a press or when shown, and rewrites their
    // display into the canonical id when they are left (never consumes).
    void applyPageFilterRules(QObject* watched, QEvent* event);
    // The defaults a page gets when its type is switched to.
    void updateDefaultValues(int type);

public:
    // Members of the editor object (the page widgets live in the pages).
    QComboBox* typeCombo = nullptr;
    QStackedWidget* pageStack = nullptr;
    QLineEdit* userCommentEdit = nullptr;
    QPushButton* generateButton = nullptr;
    QPushButton* insertButton = nullptr;
    QPushButton* updateButton = nullptr;
    QPushButton* refreshParseButton = nullptr;
    QPushButton* insertSectionHeaderButton = nullptr;
    QPushButton* insertActionButton = nullptr;
    QPushButton* insertStateButton = nullptr;
    QPushButton* insertModuleButton = nullptr;
    QPushButton* insertCompositeBlockButton = nullptr;
    QPushButton* renumberButton = nullptr;
    QLabel* instructionCountLabel = nullptr;
    QLabel* byteCountLabel = nullptr;
    // "⚙️ 管理变量" beside the counts, under every page: the node's
    // variables, edited without leaving the editor.
    QPushButton* manageVariablesButton = nullptr;

private:
    QTextEdit* textEditor = nullptr;
    QWidget* contentWidget = nullptr;
    NodeHooks nodeHooks;
    const VariableLookup* variableLookup = nullptr;
    const DeviceLookup* deviceLookup = nullptr;
    std::unique_ptr<PageContext> pageContext;
    // The register fields of the pages whose check is running.
    QSet<QLineEdit*> registerCheckInProgress;
    EthercatRegisters ethercatRegisters;
    // Descriptions of the wait page's signal texts; it starts empty and
    // nothing fills it yet.
    QHash<QString, QString> stateDescriptions;
    friend class EditorPageContext;
    std::function<int()> motionAxisCountProvider;
    std::function<void(const QString&, const QString&)> warningPresenter;
    UserDialogsHolder userDialogs;
    // Set while the editor changes the document itself, so that its own
    // edits and formats do not queue another pass.
    bool applyingOwnChange = false;

    bool isEditingLine = false;
    int editingLine = -1;
    bool fieldsEdited = false;
    QTimer* parseTimer = nullptr;
    QTimer* refreshTimer = nullptr;
    QTimer* formatTimer = nullptr;
    QSet<int> pendingFormatBlocks;
    bool pastePending = false;
    bool deletionPending = false;
    int savedVerticalScroll = -1;
    int savedHorizontalScroll = -1;
    QString pasteSnapshot;
    QString sectionHeaderFormat;
    QString headPrefix;
    // The families last offered, in the order the type selector lists them.
    QList<InstructionType> typeFilter;
    int delayUnit = 10;
    QStringList oldNodeNames;
    QString lastGeneratedLine;
    QList<RecordPage*> pages;  // null until the type's page is first needed
    // The fields of the pages released since they were last built, by type.
    QHash<int, InstructionRecord> releasedPageFields;
    // The input that had the window's keyboard focus on the page shown when
    // the pages were released, by its name on a page of that type.
    struct ReleasedFocus {
        int type = -1;
        QString input;
    } releasedFocus;
    // Set once the node heads were reset: pages built afterwards are reset too.
    bool nodeHeadsReset = false;
    void restoreLatePage(RecordPage* created);
    // Deletes one built page, keeping its fields for when it is built again.
    void releasePage(int type);
    // The open custom operation windows (top-level; closed with the editor).
    void openCustomOperationDialog(bool logicPage);
    void insertCustomOperation(CustomOperationDialog* dialog, const QString& expression);
    QPointer<CustomOperationDialog> logicCustomDialog;
    QPointer<CustomOperationDialog> combCustomDialog;

    static qint64 s_cachedByteNodeId;
    static quint32 s_cachedByteHash;
    static int s_cachedByteCount;
    static qint64 s_cachedByteTsMs;
};
