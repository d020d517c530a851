/*
 * Edits motion instructions on a page with seven mode widgets, of which updateVisibility shows the
 * one at the mode combo's index. Register operands live in hidden type and index holders, while
 * the visible field shows what the user typed or picked; the two EtherCAT registers are also kept
 * as text and in the page context. Edits pass through slots that correct axis numbers against the
 * current limit. apply() sets m_applying so that those slots leave a line's own values alone, then
 * brings the holders, visible fields, label and note into step.
 */
#include "instruction_editor/motion_page.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iterator>

#include "dialogs/user_dialogs.h"
#include "instruction_editor/editor_hooks.h"
#include "instruction_editor/motion_pickers.h"
#include "language/motion_rules.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/page_pickers.h"
#include "instruction_editor/register_field_check.h"
#include "instruction_editor/schema_widgets.h"
#include "language/family_motion.h"
#include "language/family_slow_press.h"

namespace {

const char* const kGreenButtonStyle =
    "QPushButton {   background-color: #4CAF50;   color: white;   border: none;   border-radius: 3px;   padding: 5px 10px;"
    "   font-size: 11px;   height: 24px;}QPushButton:hover {   background-color: #45a049;}"
    "QPushButton:focus {   outline: none;   border: 1px solid #3498db;}";
// The second rule is the more specific one, so a read-only field gets the darker background.
const char* const kReadOnlyFieldStyle =
    "QLineEdit {   background-color: #f0f0f0;   color: #333;   border: 1px solid #ccc;   border-radius: 3px;   padding: 4px 12px;"
    "   font-size: 11px;}QLineEdit[readOnly=\"true\"] {   background-color: #e0e0e0;}";
const char* const kSpinStyle =
    "QSpinBox {   border: 1px solid #ccc;   border-radius: 3px;   padding: 4px;   font-size: 11px;}"
    "QSpinBox:focus {   border-color: #3498db;}";

// A combo of the page's description: its items, its default selected.
QComboBox* describedCombo(QWidget* parent, const char* key)
{
    QComboBox* combo = describedComboBox(Motion, QString::fromLatin1(key), parent);
    combo->setStyleSheet(pageComboStyleSheet());
    combo->setFocusPolicy(Qt::StrongFocus);
    return combo;
}

// The homing choices sit in a narrow row under the operation.
void compactHomingCombo(QComboBox* combo)
{
    // Has to run after describedCombo, because setStyleSheet replaces the page style set there.
    combo->setStyleSheet(compactFieldStyleSheet());
    combo->setMinimumWidth(80);
    combo->setMaximumWidth(200);
    combo->setMaximumHeight(24);
}

QComboBox* darkCombo(QWidget* parent, const char* key)
{
    QComboBox* combo = describedComboBox(Motion, QString::fromLatin1(key), parent);
    // No style sheet is set here; the combo carries a property that a style sheet can select by.
    combo->setProperty("class", QStringLiteral("darkStyle"));
    return combo;
}

QSpinBox* spinBox(QWidget* parent, const char* key)
{
    QSpinBox* spin = describedSpinBox(Motion, QString::fromLatin1(key), parent);
    spin->setFocusPolicy(Qt::StrongFocus);
    return spin;
}

QLineEdit* axisEdit(QWidget* parent, const QString& placeholder)
{
    // The starting text is given before any slot is connected, so it passes through no check.
    auto* edit = new QLineEdit(QStringLiteral("1"), parent);
    edit->setPlaceholderText(placeholder);
    edit->setMaximumWidth(180);
    return edit;
}

QLabel* rowLabel(const QString& text, int width = 80)
{
    auto* label = new QLabel(text);
    label->setMinimumWidth(width);
    return label;
}

QHBoxLayout* row(QVBoxLayout* into, const QString& label, QWidget* control)
{
    auto* line = new QHBoxLayout;
    line->addWidget(rowLabel(label));
    line->addWidget(control);
    // The stretch takes up the spare width, so the control stays beside its label.
    line->addStretch();
    into->addLayout(line);
    return line;
}

QWidget* modeWidget(QWidget* parent, const char* name, QVBoxLayout** layout)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    *layout = new QVBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(8);
    return w;
}

// The holders keep every letter a line may carry for the row.
RegisterRow registerRow(QWidget* parent, const QStringList& types, bool withManageButton = false)
{
    // The row has two layers. `typeHolder` and `indexHolder` are hidden and disabled and hold the
    // register as letter and number; `field` is what the user sees and may show a name instead.
    // Code that needs the register should read the holders, not the field.
    RegisterRow r;
    r.container = new QWidget(parent);
    auto* layout = new QVBoxLayout(r.container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    r.typeHolder = new QComboBox(r.container);
    r.typeHolder->addItems(types);
    r.typeHolder->setEnabled(false);
    r.typeHolder->hide();
    r.indexHolder = new QSpinBox(r.container);
    // A spin box silently clamps a value outside its range, so indexes have to be compared with
    // this maximum before they are stored.
    r.indexHolder->setRange(int(motionFamily().registers.indexes().minimum), int(motionFamily().registers.indexes().maximum));
    r.indexHolder->setEnabled(false);
    r.indexHolder->hide();
    auto* line = new QHBoxLayout;
    line->addWidget(rowLabel(QStringLiteral("变量:"), 96));
    r.field = new QLineEdit(r.container);
    r.field->setPlaceholderText(QStringLiteral("变量名或寄存器"));
    r.field->setStyleSheet(registerEditStyleSheet());
    line->addWidget(r.field);
    r.pickButton = new QPushButton(QStringLiteral("选择变量"), r.container);
    r.pickButton->setFixedSize(80, 24);
    r.pickButton->setToolTip(QStringLiteral("从当前节点变量中选择已配置的变量"));
    line->addWidget(r.pickButton);
    // The constructor asks for this button on the ratio row alone, and connects it only there.
    if (withManageButton) {
        r.manageButton = new QPushButton(QStringLiteral("⚙️ 管理变量"), r.container);
        r.manageButton->setToolTip(QStringLiteral("打开节点变量管理器，配置和管理变量"));
        line->addWidget(r.manageButton);
    }
    layout->addLayout(line);
    return r;
}

}  // namespace

// Silent by design of the blockers: the caller decides when to report an edit. A letter missing
// from the holder's list leaves the old letter in place while the index still changes, so the list
// must contain each letter that is passed in. The match is exact and respects case.
void RegisterRow::apply(const QString& type, int index) const
{
    const QSignalBlocker typeBlocker(typeHolder);
    const QSignalBlocker indexBlocker(indexHolder);
    const int item = typeHolder->findText(type, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item >= 0)
        typeHolder->setCurrentIndex(item);
    indexHolder->setValue(index);
}

// Goes back to the first letter of the list and index 0, again without signals.
void RegisterRow::reset() const
{
    const QSignalBlocker typeBlocker(typeHolder);
    const QSignalBlocker indexBlocker(indexHolder);
    if (typeHolder->count() > 0)
        typeHolder->setCurrentIndex(0);
    indexHolder->setValue(0);
}

// `axisLimit` is a function rather than a number, so each check sees the limit as it is at that
// moment. The body depends on its order: the controls first, then registration, then the register
// bindings, then the slots, and the stored EtherCAT registers last.
MotionPage::MotionPage(PageContext* context, std::function<int()> axisLimit, QWidget* parent)
    : RecordPage(Motion, context, parent), m_axisLimit(std::move(axisLimit))
{
    const MotionFamily& m = motionFamily();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    spaceLikeParameterGroup(buildBaseRow(layout, QStringLiteral("L"), 1, 1));
    auto* group = new QGroupBox(QStringLiteral("运动参数"), this);
    auto* rows = new QVBoxLayout(group);
    rows->setContentsMargins(10, 10, 10, 10);
    rows->setSpacing(8);
    // The order of the items must match the positions in `modeWidgets`, since updateVisibility
    // compares the index of one with the index of the other.
    modeCombo = describedCombo(group, "mode");
    row(rows, QStringLiteral("运动模式:"), modeCombo);
    const QString listHint = QStringLiteral("输入轴号，如1，2，3");

    // 速度控制
    QVBoxLayout* l = nullptr;
    modeWidgets[0] = modeWidget(group, "motionSpeedControlWidget", &l);
    speedAxisEdit = axisEdit(modeWidgets[0], listHint);
    row(l, QStringLiteral("单/多轴轴号:"), speedAxisEdit);
    speedTypeCombo = darkCombo(modeWidgets[0], "speedType");
    row(l, QStringLiteral("速度类型:"), speedTypeCombo);
    ratioSourceCombo = darkCombo(modeWidgets[0], "ratioMode");
    row(l, QStringLiteral("速度倍率:"), ratioSourceCombo);
    ratioConstantContainer = new QWidget(modeWidgets[0]);
    auto* ratioLine = new QHBoxLayout(ratioConstantContainer);
    ratioLine->setContentsMargins(0, 0, 0, 0);
    // Matches the "1" the axis field starts with; later texts come from the slots of that field.
    ratioLabel = rowLabel(QStringLiteral("轴1常数值:"));
    ratioValueSpin = spinBox(ratioConstantContainer, "ratioValue");
    ratioLine->addWidget(ratioLabel);
    ratioLine->addWidget(ratioValueSpin);
    ratioLine->addStretch();
    l->addWidget(ratioConstantContainer);
    ratioRegister = registerRow(modeWidgets[0], m.ratioRegisters.allLetters(), true);
    l->addWidget(ratioRegister.container);

    // 单轴运动
    modeWidgets[1] = modeWidget(group, "motionSingleAxisMotionWidget", &l);
    singleAxisEdit = axisEdit(modeWidgets[1], QStringLiteral("输入轴号，如1"));
    row(l, QStringLiteral("轴号:"), singleAxisEdit);
    mannerCombo = describedCombo(modeWidgets[1], "manner");
    row(l, QStringLiteral("运动方式:"), mannerCombo);
    directionCombo = describedCombo(modeWidgets[1], "direction");
    row(l, QStringLiteral("运动方向:"), directionCombo);
    dispSourceCombo = describedCombo(modeWidgets[1], "dispMode");
    row(l, QStringLiteral("位移:"), dispSourceCombo);
    dispConstantContainer = new QWidget(modeWidgets[1]);
    auto* dispLine = new QHBoxLayout(dispConstantContainer);
    dispLine->setContentsMargins(0, 0, 0, 0);
    dispValueSpin = spinBox(dispConstantContainer, "dispValue");
    dispLine->addWidget(rowLabel(QStringLiteral("位移值:")));
    dispLine->addWidget(dispValueSpin);
    dispLine->addStretch();
    l->addWidget(dispConstantContainer);
    dispRegister = registerRow(modeWidgets[1], m.displacementRegisters.allLetters());
    l->addWidget(dispRegister.container);

    // 单轴等待
    modeWidgets[2] = modeWidget(group, "motionSingleAxisWaitWidget", &l);
    waitAxisEdit = axisEdit(modeWidgets[2], listHint);
    row(l, QStringLiteral("单/多轴轴号:"), waitAxisEdit);
    axisStateCombo = describedCombo(modeWidgets[2], "axisState");
    row(l, QStringLiteral("等待轴状态:"), axisStateCombo);

    // 单轴操作
    modeWidgets[3] = modeWidget(group, "motionSingleAxisOperationWidget", &l);
    operationAxisEdit = axisEdit(modeWidgets[3], listHint);
    row(l, QStringLiteral("单/多轴轴号:"), operationAxisEdit);
    operationCombo = describedCombo(modeWidgets[3], "operation");
    operationCombo->setStyleSheet(compactFieldStyleSheet());
    operationCombo->setMaximumWidth(180);
    row(l, QStringLiteral("操作:"), operationCombo);
    homingContainer = new QWidget(modeWidgets[3]);
    auto* homing = new QVBoxLayout(homingContainer);
    homing->setContentsMargins(0, 0, 0, 0);
    homing->setSpacing(8);
    homingModeCombo = describedCombo(homingContainer, "homingMode");
    compactHomingCombo(homingModeCombo);
    row(homing, QStringLiteral("操作模式:"), homingModeCombo);
    homingDirectionRow = new QWidget(homingContainer);
    auto* directionLine = new QHBoxLayout(homingDirectionRow);
    directionLine->setContentsMargins(0, 0, 0, 0);
    homingDirectionCombo = describedCombo(homingDirectionRow, "side");
    compactHomingCombo(homingDirectionCombo);
    directionLine->addWidget(rowLabel(QStringLiteral("方向:")));
    directionLine->addWidget(homingDirectionCombo);
    directionLine->addStretch();
    homing->addWidget(homingDirectionRow);
    homingNoteLabel = new QLabel(QStringLiteral("注意：默认回零方向都在正侧"), homingContainer);
    homingNoteLabel->setStyleSheet(QStringLiteral("QLabel {   color: #c0392b;   font-size: 11px;   padding-left: 80px;}"));
    homing->addWidget(homingNoteLabel);
    l->addWidget(homingContainer);

    // 多轴运动
    modeWidgets[4] = modeWidget(group, "motionMultiAxisMotionWidget", &l);
    multiAxisButton = new QPushButton(QStringLiteral("配置相关参数"), modeWidgets[4]);
    multiAxisButton->setObjectName(QStringLiteral("multiAxisConfigButton"));
    multiAxisButton->setStyleSheet(QString::fromUtf8(kGreenButtonStyle));
    multiAxisButton->setFocusPolicy(Qt::StrongFocus);
    // Never shown. It gives the multi-axis value a control that can be registered under a record
    // key like the others, while the button only asks for the configuration through a signal.
    multiAxisEdit = new QLineEdit(modeWidgets[4]);
    multiAxisEdit->hide();
    auto* multiLine = new QHBoxLayout;
    multiLine->addWidget(multiAxisButton);
    multiLine->addStretch();
    l->addLayout(multiLine);
    connect(multiAxisButton, &QPushButton::clicked, this, &MotionPage::multiAxisRequested);

    // EtherCAT运动
    modeWidgets[5] = modeWidget(group, "motionEthercatMotionWidget", &l);
    // A fixed display: the pointer is not kept and the field is not registered, so it does not
    // enter a record.
    auto* ppEdit = new QLineEdit(QStringLiteral("PP模式"), modeWidgets[5]);
    ppEdit->setReadOnly(true);
    ppEdit->setFixedWidth(130);
    ppEdit->setStyleSheet(QString::fromUtf8(kReadOnlyFieldStyle));
    row(l, QStringLiteral("电机控制模式:"), ppEdit);
    ecAxisSpin = spinBox(modeWidgets[5], "ecAxis");
    ecAxisSpin->setFixedWidth(130);
    ecAxisSpin->setStyleSheet(QString::fromUtf8(kSpinStyle));
    row(l, QStringLiteral("轴号:"), ecAxisSpin);
    ecControlCombo = describedCombo(modeWidgets[5], "ecControlMode");
    row(l, QStringLiteral("控制模式:"), ecControlCombo);
    QVBoxLayout* speedRows = nullptr;
    // The speed and position groups each hold a value widget and a register row, and
    // updateVisibility shows one of the two according to the source combo.
    ecSpeedControlWidget = modeWidget(modeWidgets[5], "motionEthercatSpeedControlWidget", &speedRows);
    ecSpeedSourceCombo = describedCombo(ecSpeedControlWidget, "ecSpeedSource");
    row(speedRows, QStringLiteral("速度选择:"), ecSpeedSourceCombo);
    QVBoxLayout* speedValueRows = nullptr;
    ecSpeedValueWidget = modeWidget(ecSpeedControlWidget, "motionEthercatSpeedValueWidget", &speedValueRows);
    ecSpeedSpin = spinBox(ecSpeedValueWidget, "ecSpeed");
    row(speedValueRows, QStringLiteral("目标速度:"), ecSpeedSpin);
    speedRows->addWidget(ecSpeedValueWidget);
    ecSpeedRegister = registerRow(ecSpeedControlWidget, m.ethercatSpeedRegisters.allLetters());
    ecSpeedRegister.container->setObjectName(QStringLiteral("motionEthercatSpeedRegisterWidget"));
    ecSpeedRegister.typeHolder->setObjectName(QStringLiteral("ecSpeedRegType"));
    ecSpeedRegister.indexHolder->setObjectName(QStringLiteral("ecSpeedRegIndex"));
    speedRows->addWidget(ecSpeedRegister.container);
    l->addWidget(ecSpeedControlWidget);
    QVBoxLayout* posRows = nullptr;
    ecPositionControlWidget = modeWidget(modeWidgets[5], "motionEthercatPositionControlWidget", &posRows);
    ecUpdateCombo = describedCombo(ecPositionControlWidget, "ecUpdateMode");
    row(posRows, QStringLiteral("更新模式:"), ecUpdateCombo);
    ecPosCommandCombo = describedCombo(ecPositionControlWidget, "ecPosCommand");
    row(posRows, QStringLiteral("位置指令:"), ecPosCommandCombo);
    ecDirectionCombo = describedCombo(ecPositionControlWidget, "ecDirection");
    row(posRows, QStringLiteral("运动方向:"), ecDirectionCombo);
    ecPosSourceCombo = describedCombo(ecPositionControlWidget, "ecPosSource");
    row(posRows, QStringLiteral("位置选择:"), ecPosSourceCombo);
    QVBoxLayout* posValueRows = nullptr;
    ecPositionValueWidget = modeWidget(ecPositionControlWidget, "motionEthercatPositionValueWidget", &posValueRows);
    ecPositionSpin = spinBox(ecPositionValueWidget, "ecPosition");
    row(posValueRows, QStringLiteral("目标位置:"), ecPositionSpin);
    posRows->addWidget(ecPositionValueWidget);
    ecPosRegister = registerRow(ecPositionControlWidget, m.ethercatPositionRegisters.allLetters());
    ecPosRegister.container->setObjectName(QStringLiteral("motionEthercatPositionRegisterWidget"));
    ecPosRegister.typeHolder->setObjectName(QStringLiteral("ecPosRegType"));
    ecPosRegister.indexHolder->setObjectName(QStringLiteral("ecPosRegIndex"));
    posRows->addWidget(ecPosRegister.container);
    l->addWidget(ecPositionControlWidget);
    // The EtherCAT registers the writer writes: type letters and index.
    ecSpeedRegEdit = new QLineEdit(QStringLiteral("G0"), modeWidgets[5]);
    ecSpeedRegEdit->hide();
    ecPosRegEdit = new QLineEdit(QStringLiteral("W0"), modeWidgets[5]);
    ecPosRegEdit->hide();

    // 慢压指令: a pressing move whose target lies in an index register.
    modeWidgets[6] = modeWidget(group, "motionSlowPressWidget", &l);
    slowPressAxisSpin = spinBox(modeWidgets[6], "spAxis");
    row(l, QStringLiteral("轴号:"), slowPressAxisSpin);
    slowPressDirectionCombo = describedCombo(modeWidgets[6], "spDirection");
    row(l, QStringLiteral("方向:"), slowPressDirectionCombo);
    slowPressRegTypeCombo = describedCombo(modeWidgets[6], "spRegType");
    row(l, QStringLiteral("索引寄存器:"), slowPressRegTypeCombo);
    slowPressRegIndexSpin = spinBox(modeWidgets[6], "spRegIndex");
    row(l, QStringLiteral("寄存器序号:"), slowPressRegIndexSpin);
    // A module line's labelled values after the index register, kept as read.
    slowPressMoreEdit = new QLineEdit(modeWidgets[6]);
    // Registered under "spMore" although the user never sees it, so the text has a place on the
    // page between reading and writing.
    slowPressMoreEdit->hide();

    // All seven widgets stand in the same layout; hidden ones take no room, so the visible one
    // moves to the top.
    for (QWidget* w : modeWidgets)
        rows->addWidget(w);
    // Axes a line names beyond the actuators configured today stay as the
    // line says; the note tells the user.
    axisNote = new QLabel(group);
    axisNote->setStyleSheet(QStringLiteral("QLabel {   color: #c0392b;   font-size: 11px;}"));
    axisNote->hide();
    rows->addWidget(axisNote);
    layout->addWidget(group);
    layout->addStretch();

    // The ratio and displacement rows register their two holders, but the EtherCAT rows register
    // the hidden text and the visible field. This is why apply() fills the visible ratio and
    // displacement fields itself, and has to copy the EtherCAT texts into their holders.
    const std::pair<const char*, QWidget*> fields[] = {
        {"mode", modeCombo},
        {"axes", speedAxisEdit},
        {"speedType", speedTypeCombo},
        {"ratioMode", ratioSourceCombo},
        {"ratioValue", ratioValueSpin},
        {"ratioRegType", ratioRegister.typeHolder},
        {"ratioRegIndex", ratioRegister.indexHolder},
        {"axis", singleAxisEdit},
        {"manner", mannerCombo},
        {"direction", directionCombo},
        {"dispMode", dispSourceCombo},
        {"dispValue", dispValueSpin},
        {"dispRegType", dispRegister.typeHolder},
        {"dispRegIndex", dispRegister.indexHolder},
        {"waitAxes", waitAxisEdit},
        {"axisState", axisStateCombo},
        {"opAxes", operationAxisEdit},
        {"operation", operationCombo},
        {"homingMode", homingModeCombo},
        {"side", homingDirectionCombo},
        {"multiAxis", multiAxisEdit},
        {"ecAxis", ecAxisSpin},
        {"ecControlMode", ecControlCombo},
        {"ecSpeedSource", ecSpeedSourceCombo},
        {"ecSpeed", ecSpeedSpin},
        {"ecSpeedReg", ecSpeedRegEdit},
        {"ecSpeedRegDisplay", ecSpeedRegister.field},
        {"ecUpdateMode", ecUpdateCombo},
        {"ecPosCommand", ecPosCommandCombo},
        {"ecDirection", ecDirectionCombo},
        {"ecPosSource", ecPosSourceCombo},
        {"ecPosition", ecPositionSpin},
        {"ecPosReg", ecPosRegEdit},
        {"ecPosRegDisplay", ecPosRegister.field},
        {"spAxis", slowPressAxisSpin},
        {"spDirection", slowPressDirectionCombo},
        {"spRegType", slowPressRegTypeCombo},
        {"spRegIndex", slowPressRegIndexSpin},
        {"spMore", slowPressMoreEdit},
    };
    // What the line takes from these fields reaches it through the update
    // command; only the register fields' typing and the EtherCAT control and
    // source selectors (below) refresh it by themselves.
    for (const auto& [key, widget] : fields)
        registerUnmarkedField(QString::fromLatin1(key), widget);
    ecSpeedRegister.typeHolder->setObjectName(QStringLiteral("ecSpeedRegType"));
    ecPosRegister.typeHolder->setObjectName(QStringLiteral("ecPosRegType"));
    ecSpeedRegister.indexHolder->setObjectName(QStringLiteral("ecSpeedRegIndex"));
    ecPosRegister.indexHolder->setObjectName(QStringLiteral("ecPosRegIndex"));
    ratioRegister.field->setObjectName(QStringLiteral("ratioRegEdit"));
    dispRegister.field->setObjectName(QStringLiteral("dispRegEdit"));

    // Register fields: what the check accepts lands in the holders.
    const RegisterFieldHost host{context, [this] { emit fieldEdited(); }};
    // Connects one register row to its check and its picker. `state` is the hidden text of an
    // EtherCAT register and null for the ratio and displacement rows, which have their holders
    // only.
    auto bind = [&](const RegisterRow& r, const QStringList& types, const QString& label, QLineEdit* state,
                    MotionRegister which) {
        RegisterFieldRule rule;
        rule.style = RegisterFieldStyle::Motion;
        rule.allowedTypes = types;
        rule.label = label;
        // The row is captured by value, which copies its pointers, so the rule stays usable after
        // this function ends. For EtherCAT speed, G with index 12 goes into the holders, becomes
        // "G12" in the hidden text and is then stored in the context as G and 12.
        rule.apply = [this, r, state](const QString& type, int index) {
            r.apply(type, index);
            if (state) {
                const QSignalBlocker blocker(state);
                state->setText(type + QString::number(index));
                storeEthercatRegister(state);
            }
        };
        // Takes the letter from the text the field was created with: "G0" gives G, so a reset
        // writes "G0" again. It must be read before loadEthercatRegisters() replaces that text, or
        // a reset would return to the stored letter instead.
        const QString initial = state ? state->text().left(1) : QString();
        rule.reset = [this, r, state, initial] {
            r.reset();
            if (state) {
                const QSignalBlocker blocker(state);
                state->setText(initial + QStringLiteral("0"));
                storeEthercatRegister(state);
            }
        };
        // Gives the check the same upper limit as the holder, so that an index it accepts is not
        // clamped afterwards.
        rule.largestIndex = r.indexHolder->maximum();
        bindRegisterField(host, r.field, rule);
        // Typing in the visible field refreshes the line; the blocked setText calls in apply() do
        // not.
        connect(r.field, &QLineEdit::textChanged, this, &RecordPage::fieldEdited);
        // A chosen variable lands where an accepted typed one does; the
        // field shows its alias or name.
        connect(r.pickButton, &QPushButton::clicked, this, [this, r, state, which, apply = rule.apply] {
            // Opens the picker at the register in use, taken from the hidden text where there is
            // one and from the holders otherwise.
            const auto preselect = [r, state](VariablePickerDialog& picker) {
                if (state)
                    picker.preselectText(state->text());
                else
                    picker.preselect(r.typeHolder->currentText().trimmed(), r.indexHolder->value());
            };
            openPagePicker(*this->context(), motionRegisterPicker(which), this, preselect,
                           [this, r, apply](const PagePickerChoice& choice) {
                               // A choice without a variable changes neither the holders nor the
                               // field.
                               if (!choice.hasVariable)
                                   return;
                               // The hidden index holder would clamp a larger index into another register.
                               if (choice.row.index > r.indexHolder->maximum()) {
                                   this->context()->dialogs().warning(
                                       this->context()->dialogParent(), QStringLiteral("输入错误"),
                                       indexBeyondFieldText(choice.row.registerText(), r.indexHolder->maximum()));
                                   return;
                               }
                               // The holders are written before the signal is sent, so a listener
                               // that reads the page finds the new register.
                               apply(choice.row.type, choice.row.index);
                               showPickedVariable(r.field, choice.row, choice.nodeId);
                               emit fieldEdited();
                           });
        });
    };
    // What may be typed or picked is limited by letters(), while the holders were filled from
    // allLetters().
    bind(ratioRegister, m.ratioRegisters.letters(), QStringLiteral("速度倍率寄存器变量"), nullptr,
         MotionRegister::Ratio);
    bind(dispRegister, m.displacementRegisters.letters(), QStringLiteral("位移寄存器变量"), nullptr,
         MotionRegister::Displacement);
    bind(ecSpeedRegister, m.ethercatSpeedRegisters.letters(), QStringLiteral("EtherCAT速度寄存器变量"), ecSpeedRegEdit,
         MotionRegister::EthercatSpeed);
    bind(ecPosRegister, m.ethercatPositionRegisters.letters(), QStringLiteral("EtherCAT位置寄存器变量"), ecPosRegEdit,
         MotionRegister::EthercatPosition);

    // The node's variables, edited without leaving the page (the editor's
    // manager, which shows the register's new alias once accepted).
    connect(ratioRegister.manageButton, &QPushButton::clicked, this, &MotionPage::ratioManageRequested);

    // Axis fields.
    for (QLineEdit* edit : {speedAxisEdit, waitAxisEdit, operationAxisEdit})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { checkAxisList(edit); });
    // Connected after checkAxisList on purpose, because Qt runs slots in the order of connection.
    // By the time the label and, further down, the note are worked out, the field already holds
    // the corrected text.
    connect(speedAxisEdit, &QLineEdit::textChanged, this, &MotionPage::onSpeedAxisTextChanged);
    connect(singleAxisEdit, &QLineEdit::textChanged, this, &MotionPage::onSingleAxisTextChanged);
    connect(speedTypeCombo, &QComboBox::currentIndexChanged, this, [this] {
        speedAxisEdit->setEnabled(true);
        setPlainLabelText(ratioLabel, ratioLabelText(speedAxisEdit->text().trimmed()));
    });

    // The note follows the axes the page holds.
    for (QLineEdit* edit : {speedAxisEdit, singleAxisEdit, waitAxisEdit, operationAxisEdit})
        connect(edit, &QLineEdit::textChanged, this, &MotionPage::updateAxisNote);
    connect(ecAxisSpin, &QSpinBox::valueChanged, this, &MotionPage::updateAxisNote);
    // A homing mode chosen anew starts from the forward side, which the
    // homing at the current position does not show.
    connect(homingModeCombo, &QComboBox::activated, this, [this] {
        // `activated` is sent for a user's choice only, so a side that apply() reads from a line
        // is not overwritten here.
        if (homingModeCombo->currentText() == QStringLiteral("以当前位置为原点"))
            homingDirectionCombo->setCurrentIndex(0);
    });

    // Visibility.
    for (QComboBox* c : {modeCombo, operationCombo, homingModeCombo, ratioSourceCombo, dispSourceCombo})
        connect(c, &QComboBox::currentTextChanged, this, &MotionPage::updateVisibility);
    // Unlike the combos above, these also report an edit, and they do so after the widgets have
    // been switched.
    for (QComboBox* c : {ecControlCombo, ecSpeedSourceCombo, ecPosSourceCombo})
        connect(c, &QComboBox::currentTextChanged, this, [this] {
            updateVisibility();
            emit fieldEdited();
        });
    // Comes after the bindings, which needed the initial texts of the hidden fields.
    loadEthercatRegisters();
    updateVisibility();
}

// Brings the registers kept in the page context into the hidden texts and the holders. The visible
// fields are left as they are, and nothing is reported as an edit.
void MotionPage::loadEthercatRegisters()
{
    const EthercatRegisters& kept = context()->ethercatRegisters();
    const auto load = [](const RegisterRow& r, QLineEdit* state, const QString& type, int index) {
        const QSignalBlocker blocker(state);
        state->setText(type + QString::number(index));
        r.apply(type, index);
    };
    load(ecSpeedRegister, ecSpeedRegEdit, kept.ecSpeedRegType, kept.ecSpeedRegIndex);
    load(ecPosRegister, ecPosRegEdit, kept.ecPosRegType, kept.ecPosRegIndex);
}

// The opposite direction: parses the hidden text and keeps it in the context. Text that is no
// register, or a register without an index, leaves the stored value untouched. Which of the two
// registers is meant is decided by comparing the pointer.
void MotionPage::storeEthercatRegister(QLineEdit* state)
{
    const std::optional<RegisterText> reg = readRegisterText(state->text());
    if (!reg || !reg->index)
        return;
    EthercatRegisters& kept = context()->ethercatRegisters();
    if (state == ecSpeedRegEdit) {
        kept.ecSpeedRegType = reg->letters;
        kept.ecSpeedRegIndex = *reg->index;
    } else if (state == ecPosRegEdit) {
        kept.ecPosRegType = reg->letters;
        kept.ecPosRegIndex = *reg->index;
    }
}

int MotionPage::axisLimit() const
{
    // At least 1, even if the function is not set or returns 0. The corrections below fall back to
    // axis 1, which is therefore within the limit.
    return m_axisLimit ? qMax(1, m_axisLimit()) : 1;
}

void MotionPage::updateVisibility()
{
    // An index of -1 matches no position and hides all mode widgets.
    const int mode = modeCombo->currentIndex();
    for (int i = 0; i < int(std::size(modeWidgets)); ++i)
        modeWidgets[i]->setVisible(i == mode);
    // The choices from here on are recognised by their displayed text. Rewording an item in the
    // page's description without changing it here would leave its rows hidden or show the wrong
    // ones.
    homingContainer->setVisible(operationCombo->currentText() == QStringLiteral("回零"));
    const bool mechanical = homingModeCombo->currentText() == QStringLiteral("机械回零");
    homingDirectionRow->setVisible(mechanical);
    homingNoteLabel->setVisible(mechanical);
    const bool ratioConstant = ratioSourceCombo->currentText() == QStringLiteral("常数值");
    // A two-way choice: whatever is not the constant shows the register row.
    ratioConstantContainer->setVisible(ratioConstant);
    ratioRegister.container->setVisible(!ratioConstant);
    const bool dispConstant = dispSourceCombo->currentText() == QStringLiteral("常数值");
    dispConstantContainer->setVisible(dispConstant);
    dispRegister.container->setVisible(!dispConstant);
    const bool speedControl = ecControlCombo->currentText() == QStringLiteral("速度控制");
    ecSpeedControlWidget->setVisible(speedControl);
    // Tested by its own text instead of as the opposite of speed control, so a third control mode
    // would show neither group.
    ecPositionControlWidget->setVisible(ecControlCombo->currentText() == QStringLiteral("位置控制"));
    const bool speedConstant = ecSpeedSourceCombo->currentText() == QStringLiteral("常数值");
    ecSpeedValueWidget->setVisible(speedConstant);
    ecSpeedRegister.container->setVisible(!speedConstant);
    const bool positionConstant = ecPosSourceCombo->currentText() == QStringLiteral("常数值");
    ecPositionValueWidget->setVisible(positionConstant);
    ecPosRegister.container->setVisible(!positionConstant);
    // The note depends on the mode, because each mode has its own axis field.
    updateAxisNote();
}

void MotionPage::updateAxisNote()
{
    const int limit = axisLimit();
    // The largest axis the current mode names.
    int largest = 0;
    // Splits at full-width commas and whitespace. A part that is no number converts to 0 and does
    // not count. With a limit of 4, "1，3 12" gives 1, 3 and 12, so the note names 12 and 4.
    static const QRegularExpression separators(QStringLiteral("[，\\s]+"));
    auto listed = [&largest](const QString& text) {
        for (const QString& part : text.split(separators, Qt::SkipEmptyParts))
            largest = qMax(largest, part.toInt());
    };
    switch (modeCombo->currentIndex()) {
    case 0:
        listed(speedAxisEdit->text());
        break;
    case 1:
        listed(singleAxisEdit->text());
        break;
    case 2:
        listed(waitAxisEdit->text());
        break;
    case 3:
        listed(operationAxisEdit->text());
        break;
    case 5:
        largest = ecAxisSpin->value();
        break;
    // `largest` stays 0 here, and as the limit is at least 1 the note remains hidden.
    default:
        break;
    }
    if (largest > limit)
        axisNote->setText(QStringLiteral("注意：轴号%1超出当前已配置的运动轴数（%2），指令中的轴号保持不变")
                              .arg(largest)
                              .arg(limit));
    // The text is set only when the note is needed; an older text may remain in the label while it
    // is hidden.
    axisNote->setVisible(largest > limit);
}

// Corrects a list while it is being typed, with at most one kind of correction per change. An
// ASCII comma is replaced first, so "1," turns into "1，" at once, and the digit typed next goes
// through the range check.
void MotionPage::checkAxisList(QLineEdit* field)
{
    if (m_applying)
        return;
    const QString trimmed = field->text().trimmed();
    // An empty field is allowed, otherwise the user could not delete the number to type another
    // one.
    if (trimmed.isEmpty())
        return;
    QString corrected;
    if (trimmed.contains(QLatin1Char(',')))
        corrected = QString(field->text()).replace(QLatin1Char(','), QStringLiteral("，"));
    else if (!axisListInRange(trimmed, axisLimit()))
        corrected = QStringLiteral("1");
    else
        return;
    {
        // Without the blocker, setText would send textChanged and enter this slot again.
        const QSignalBlocker blocker(field);
        field->setText(corrected);
    }
    // The blocked setText does not announce the new text, so the label is updated by hand.
    if (field == speedAxisEdit)
        setPlainLabelText(ratioLabel, ratioLabelText(corrected.trimmed()));
}

// `text` is the text as it was sent and may be older than the field's, since checkAxisList can
// have corrected it in between. It is used only for the empty case; everything else reads the
// field.
void MotionPage::onSpeedAxisTextChanged(const QString& text)
{
    if (text.isEmpty()) {
        ratioLabel->setText(QStringLiteral("常数值:"));
        return;
    }
    // While a record is being read the range does not matter, and the label names the axes the
    // line gives.
    if (m_applying || axisListInRange(speedAxisEdit->text(), axisLimit()))
        setPlainLabelText(ratioLabel, ratioLabelText(speedAxisEdit->text().trimmed()));
}

// Accepts one whole number from 1 to the limit and turns anything else into "1". With a limit of
// 4, "3" stays, while "5" and "1，2" both become "1". An empty field is left for further typing.
void MotionPage::onSingleAxisTextChanged()
{
    if (m_applying)
        return;
    const QString trimmed = singleAxisEdit->text().trimmed();
    if (trimmed.isEmpty())
        return;
    bool ok = false;
    const int axis = trimmed.toInt(&ok);
    if (ok && axis >= 1 && axis <= axisLimit())
        return;
    const QSignalBlocker blocker(singleAxisEdit);
    singleAxisEdit->setText(QStringLiteral("1"));
}

// Fits the axis fields to the current limit. It narrows the EtherCAT range that apply() may have
// widened for a line, so it belongs before apply(); called afterwards it would clamp the line's
// axis.
void MotionPage::refreshAxisRange()
{
    const int limit = axisLimit();
    {
        const QSignalBlocker blocker(ecAxisSpin);
        // Read before setRange, which already clamps the value. With a limit of 4, an axis 6
        // becomes 4.
        const int value = ecAxisSpin->value();
        ecAxisSpin->setRange(1, limit);
        if (value > limit)
            ecAxisSpin->setValue(limit);
    }
    for (QLineEdit* field : {singleAxisEdit, speedAxisEdit, waitAxisEdit, operationAxisEdit}) {
        const AxisListRefresh r = refreshAxisList(field->text(), limit);
        // An empty field stays empty, and for the speed axes the label is left alone as well.
        if (field->text().trimmed().isEmpty())
            continue;
        if (r.rewrite) {
            const QSignalBlocker blocker(field);
            field->setText(r.text);
        }
        // Built from the parsed parts and not from the field: parts 1 and 3 give "轴1，3常数值:".
        if (field == speedAxisEdit)
            setPlainLabelText(ratioLabel, QStringLiteral("轴%1常数值:").arg(r.parts.join(QStringLiteral("，"))));
    }
    // The texts were rewritten with signals blocked, so the note has not followed them yet.
    updateAxisNote();
}

// Sets no field values of its own beyond fitting the axes to the limit; the visibility is worked
// out anew even if the mode did not change.
void MotionPage::applySwitchDefaults()
{
    refreshAxisRange();
    updateVisibility();
}

// Empties the head field and returns to the first mode. The fields of the modes keep their values,
// and a change of mode updates the visibility through the combo's signal.
void MotionPage::clearFields()
{
    headEdit()->clear();
    modeCombo->setCurrentIndex(0);
}

// Reads a record in a fixed order: widen the EtherCAT range, let the base class fill the
// registered fields, then derive what those fields do not cover, namely the visible register
// texts, the holders and context of the EtherCAT registers, the label and the visibility.
void MotionPage::apply(const InstructionRecord& record)
{
    // Stays set while the base class fills the fields. Without it the axis slots would replace an
    // axis beyond the limit by "1" and the line would lose its value.
    m_applying = true;
    // An EtherCAT axis beyond the configured ones is held as the line says.
    if (record.has(QStringLiteral("ecAxis"))) {
        const FieldDef& axes = describedField(Motion, QStringLiteral("ecAxis"));
        const int axis = int(qBound(axes.minimum, qint64(record.number(QStringLiteral("ecAxis"))), axes.maximum));
        // The spin box would clamp a larger axis to its maximum. With a limit of 4 and a record
        // naming axis 6, the maximum is raised to 6 first, provided the described range allows 6.
        if (axis > ecAxisSpin->maximum()) {
            const QSignalBlocker blocker(ecAxisSpin);
            ecAxisSpin->setMaximum(axis);
        }
    }
    {
        // The reader sets the mode quietly; the switch defaults show its widgets.
        const QSignalBlocker blocker(modeCombo);
        RecordPage::apply(record);
    }
    // Cleared only once the fields are filled; the texts set below are silent through their own
    // blockers.
    m_applying = false;
    // A register read from a line is shown in its field.
    auto showRegister = [&](const RegisterRow& r, const char* typeKey, const char* indexKey) {
        // Both halves must be in the record. The text is put together from the holders, so the
        // field shows what they actually took: W and 20 give "W20".
        if (record.has(QString::fromLatin1(typeKey)) && record.has(QString::fromLatin1(indexKey))) {
            const QSignalBlocker blocker(r.field);
            r.field->setText(r.typeHolder->currentText() + QString::number(r.indexHolder->value()));
        }
    };
    // The two source combos word their register choice differently, so each is compared with its
    // own text.
    if (record.value(QStringLiteral("ratioMode")) == QStringLiteral("寄存器模式"))
        showRegister(ratioRegister, "ratioRegType", "ratioRegIndex");
    if (record.value(QStringLiteral("dispMode")) == QStringLiteral("寄存器"))
        showRegister(dispRegister, "dispRegType", "dispRegIndex");
    // The base class has put the register into the hidden text; from there it goes to the context
    // and the holders. A record without the key leaves all of them as they were.
    auto mirror = [this](const RegisterRow& r, QLineEdit* state, const QString& key, const InstructionRecord& rec) {
        if (!rec.has(key))
            return;
        storeEthercatRegister(state);
        if (const auto reg = readRegisterText(state->text()); reg && reg->index)
            r.apply(reg->letters, *reg->index);
        // A display text in the record, such as "ecSpeedRegDisplay", has already been placed in
        // the visible field and is kept. Otherwise the field shows the plain register.
        if (!rec.has(key + QStringLiteral("Display"))) {
            const QSignalBlocker blocker(r.field);
            r.field->setText(state->text());
        }
    };
    mirror(ecSpeedRegister, ecSpeedRegEdit, QStringLiteral("ecSpeedReg"), record);
    mirror(ecPosRegister, ecPosRegEdit, QStringLiteral("ecPosReg"), record);
    if (record.has(QStringLiteral("axes")))
        setPlainLabelText(ratioLabel, ratioLabelText(speedAxisEdit->text().trimmed()));
    // Needed because the mode was set with its signal blocked, so no slot has switched the mode
    // widgets.
    updateVisibility();
}
