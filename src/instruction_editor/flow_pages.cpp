/*
 * Builds the jump, stop, hold and control pages of the instruction editor. Each constructor lays
 * out the base row first, adds its own parameter group if it has one, and then registers the
 * fields with RecordPage, through which records reach the widgets. The jump page hands its target
 * rows to the shared JumpTargetFields helpers, and the control page fills its object list from the
 * node's hooks.
 */
#include "instruction_editor/flow_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "instruction_editor/editor_hooks.h"
#include "instruction_editor/jump_target_chooser.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/register_field_check.h"
#include "instruction_editor/signal_choices.h"
#include "language/family_control.h"
#include "language/family_hold.h"

namespace {

// The grey variant hangs on the widget's readOnly property, so one sheet serves both the editable
// and the locked field.
const char* const kRegisterEditStyle =
    "QLineEdit {    background-color: #ffffff;    color: #333;    border: 1px solid #ccc;    padding: 2px 4px; }"
    "QLineEdit[readOnly=\"true\"] {    background-color: #e0e0e0;    color: #333; }QLineEdit::placeholder {    color: #999; }";
const char* const kControlComboStyle =
    "QComboBox {   border: 1px solid #ccc;   border-radius: 3px;   padding: 4px 20px 4px 12px;   min-width: 150px;}"
    "QComboBox:focus {   border-color: #3498db;}";

// Returns the row so that a caller can append to it, as the hold page does with its select button.
// A labelWidth of 0 leaves the label at its natural width; equal widths line up the fields of
// neighbouring rows.
QHBoxLayout* labelledRow(QVBoxLayout* into, const QString& label, QWidget* field, int labelWidth = 0)
{
    auto* line = new QHBoxLayout;
    auto* text = new QLabel(label);
    if (labelWidth > 0)
        text->setMinimumWidth(labelWidth);
    line->addWidget(text);
    line->addWidget(field);
    into->addLayout(line);
    return line;
}

}  // namespace

// ---- jump -------------------------------------------------------------------

JumpPage::JumpPage(PageContext* context, QWidget* parent) : RecordPage(Jump, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    buildBaseRow(layout, QStringLiteral("L"), 6, 6);
    auto* group = new QGroupBox(QStringLiteral("跳转参数"), this);
    auto* rows = new QVBoxLayout(group);
    const JumpTargetFields target = addJumpTargetRows(*context, group, rows);
    jumpTargetEdit = target.target;
    otherFrameCheck = target.otherFrame;
    otherFrameSpin = target.otherFrameNumber;
    layout->addWidget(group);
    layout->addStretch();

    // Comes last, when the three target widgets exist and are stored in the members that apply and
    // applySwitchDefaults read.
    registerJumpTarget(target);
}

void JumpPage::apply(const InstructionRecord& record)
{
    RecordPage::apply(record);
    // The record must be in the fields first, since the frame spin box is brought into line with
    // what they now hold. JumpTargetFields is only a bundle of pointers, so a temporary one acts
    // on the same widgets.
    JumpTargetFields{jumpTargetEdit, otherFrameCheck, otherFrameSpin}.syncFrameSpin();
}

void JumpPage::applySwitchDefaults()
{
    JumpTargetFields{jumpTargetEdit, otherFrameCheck, otherFrameSpin}.applySwitchDefaults();
}

void JumpPage::clearFields()
{
    // The base class clears first; the target text is then emptied explicitly.
    RecordPage::clearFields();
    jumpTargetEdit->clear();
}

// ---- stop -------------------------------------------------------------------

StopPage::StopPage(PageContext* context, QWidget* parent) : RecordPage(Stop, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // The page is its base row alone, set close.
    QVBoxLayout* rows = buildBaseRow(layout, QStringLiteral("L"), 1, 1);
    rows->setSpacing(5);
    rows->setContentsMargins(5, 5, 5, 5);
    // Items that are widgets or spacers return null from layout() and are skipped; only the nested
    // rows get the wider spacing.
    for (int i = 0; i < rows->count(); ++i)
        if (QLayout* line = rows->itemAt(i)->layout())
            line->setSpacing(10);
    layout->addStretch();
}

// ---- hold -------------------------------------------------------------------

HoldPage::HoldPage(PageContext* context, QWidget* parent) : RecordPage(Hold, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    buildBaseRow(layout, QStringLiteral("C"), 8, 8);
    auto* group = new QGroupBox(QStringLiteral("保持参数"), this);
    auto* rows = new QVBoxLayout(group);
    registerEdit = new QLineEdit(group);
    registerEdit->setPlaceholderText(QStringLiteral("变量名或寄存器"));
    registerEdit->setStyleSheet(QString::fromUtf8(kRegisterEditStyle));
    selectButton = new QPushButton(QStringLiteral("选择变量"), group);
    selectButton->setFixedSize(80, 24);
    selectButton->setToolTip(QStringLiteral("从当前节点变量中选择已配置的变量"));
    QHBoxLayout* line = labelledRow(rows, QStringLiteral("寄存器:"), registerEdit, 96);
    // Added after the field, so the button stands to its right in the same row.
    line->addWidget(selectButton);
    auto* unit = new QLabel(QStringLiteral("单位: 10ms"), group);
    unit->setStyleSheet(QStringLiteral("QLabel { font-size: 10pt; }"));
    rows->addWidget(unit);
    layout->addWidget(group);
    layout->addStretch();

    registerField(QStringLiteral("register"), registerEdit);
    // The hold time lives in a timer register; the field text is the register.
    RegisterFieldRule rule;
    rule.style = RegisterFieldStyle::TypeList;
    // The accepted register letters come from the hold family of the language library, so a change
    // there reaches this check without an edit here.
    rule.allowedTypes = holdFamily().registers.letters();
    rule.label = QStringLiteral("保持寄存器");
    // The lambda lets the check report an edit as this page's own fieldEdited signal. It captures
    // the page, so it must not be called after the page is gone.
    bindRegisterField(RegisterFieldHost{context, [this] { emit fieldEdited(); }}, registerEdit, rule);
}

// ---- control ----------------------------------------------------------------

ControlPage::ControlPage(PageContext* context, QWidget* parent) : RecordPage(Control, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    buildBaseRow(layout, QStringLiteral("L"), 1, 1, false);
    auto* group = new QGroupBox(QStringLiteral("控制参数"), this);
    auto* rows = new QVBoxLayout(group);
    objectCombo = new QComboBox(group);
    modeCombo = new QComboBox(group);
    // The mode texts come from the control family, not from literals here, so the list follows the
    // language's own set and order.
    modeCombo->addItems(controlFamily().controls.texts());
    for (QComboBox* combo : {objectCombo, modeCombo})
        combo->setStyleSheet(QString::fromUtf8(kControlComboStyle));
    labelledRow(rows, QStringLiteral("控制对象:"), objectCombo, 80);
    labelledRow(rows, QStringLiteral("控制模式:"), modeCombo, 80);
    layout->addWidget(group);
    layout->addStretch();
    registerField(QStringLiteral("object"), objectCombo);
    registerField(QStringLiteral("control"), modeCombo);
    // Fills the list once at construction, so the combo has an entry from the start. It needs
    // objectCombo to exist.
    populateObjects();
}

// Rebuilds the object list from the node's present links and keeps the chosen title if it is still
// offered. Can be called again whenever the links may have changed.
void ControlPage::populateObjects()
{
    // Clearing and refilling would otherwise emit index and text changes that look like user
    // edits. The block lasts until the function returns, so the final selection is silent too,
    // even when it differs from the old one.
    const QSignalBlocker blocker(objectCombo);
    // Read before clear(), which empties the current text.
    const QString previous = objectCombo->currentText();
    objectCombo->clear();
    const NodeHooks& node = context()->node();
    // Without the links of the node, the titles behind its outputs.
    const QStringList titles = node.linkedNodes || !node.connectedObjectTitles
                                   ? SignalChoices(node, context()->devices()).controlledNodeTitles()
                                   : node.connectedObjectTitles();
    // With no titles the list holds the family's noObject text alone, so index 0 is valid below.
    objectCombo->addItems(titles.isEmpty() ? QStringList{controlFamily().noObject} : titles);
    // For example, with "B" chosen and new titles A, B, C, findText gives 1 and B stays. If B is
    // gone it gives -1 and the first entry is taken.
    const int kept = objectCombo->findText(previous, Qt::MatchExactly | Qt::MatchCaseSensitive);
    objectCombo->setCurrentIndex(kept >= 0 ? kept : 0);
}
