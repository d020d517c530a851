/*
 * Builds the editor pages for wait, trigger, condition and if instructions and moves their values
 * to and from an InstructionRecord. On these pages the object type decides what the signal list
 * holds, and for objects and some device types the chosen signal decides the state or action list.
 * Reading a record therefore goes type, signal, state, since a value set too early would be lost
 * in the next refill. Refills of the signal lists run with the combo's signals blocked, and the
 * code that blocks them fills the dependent list itself. SignalChoices is created for each use, so
 * the lists follow the node and the devices as they are at that moment.
 */
#include "instruction_editor/signal_pages.h"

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
#include "language/family_condition.h"
#include "language/family_if.h"
#include "language/family_trigger.h"
#include "language/family_wait.h"
#include "language/page_rules.h"
#include "instruction_editor/signal_choices.h"

namespace {

const char* const kPageComboStyle =
    "QComboBox {   border: 1px solid #ccc;   border-radius: 3px;   padding: 4px 20px 4px 12px;   min-width: 130px;   "
    "font-size: 11px;}QComboBox:focus {   border-color: #3498db;}QComboBox::drop-down {   border: none;   width: 16px;}"
    "QComboBox QAbstractItemView {   selection-background-color: #3498db;   selection-color: white;   font-size: 11px;}";

// These words are compared with the text of the type combos, so they must equal the type words of
// the instruction families. A word that differs would send its type into the free text branch.
const QString kInput = QStringLiteral("输入");
const QString kOutput = QStringLiteral("输出");
const QString kFlag = QStringLiteral("标志");
const QString kSensor = QStringLiteral("传感器");
const QString kObject = QStringLiteral("对象");
const QString kAction = QStringLiteral("动作");
const QString kActuator = QStringLiteral("执行器");
const QString kNoSensor = QStringLiteral("没有传感器");
const QString kNoObject = QStringLiteral("没有检测到对象");

QComboBox* darkCombo(QWidget* parent, const QStringList& items = {})
{
    auto* combo = new QComboBox(parent);
    combo->setProperty("class", QStringLiteral("darkStyle"));
    combo->addItems(items);
    combo->setMinimumHeight(28);
    return combo;
}

QComboBox* styledCombo(QWidget* parent, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setStyleSheet(QString::fromUtf8(kPageComboStyle));
    // StrongFocus takes the focus by tab or click but not by the mouse wheel.
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->setMinimumHeight(28);
    return combo;
}

// The row ends in a stretch, and the layout is returned so that a caller can insert more widgets
// in front of that last item.
QHBoxLayout* row(QVBoxLayout* into, QWidget* label, QWidget* field)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(label);
    line->addWidget(field);
    line->addStretch();
    into->addLayout(line);
    return line;
}

// The list never ends up empty: without items the placeholder becomes its only entry, and
// currentText() returns that placeholder. Code that asks about the chosen object has to expect it.
// Signals are not blocked here, so a caller that wants no handlers to run must hold a blocker.
void refill(QComboBox* combo, const QStringList& items, const QString& placeholder)
{
    combo->clear();
    combo->addItems(items.isEmpty() ? QStringList{placeholder} : items);
    combo->setCurrentIndex(0);
}

// The types whose signal lists are the IO points or the flags.
bool isIdListType(const QString& type)
{
    return type == kInput || type == kOutput || type == kFlag;
}

void makeFixedList(QComboBox* combo)
{
    if (combo->isEditable())
        combo->setEditable(false);
}

// The id or text of a signal combo, as the writer takes it.
QString signalValue(const QString& type, QComboBox* combo)
{
    if (type == kInput)
        return canonicalFromDiCombo(combo);
    if (type == kOutput)
        return canonicalFromDoCombo(combo);
    if (type == kFlag)
        return canonicalFromFlagCombo(combo);
    return combo->currentText();
}

// The counterpart of signalValue. Editable combos and the id types take the value as a signal id,
// while a fixed list takes it as one of its texts.
void setSignalValue(const QString& type, QComboBox* combo, const QString& value)
{
    if (combo->isEditable() || type == kInput || type == kOutput || type == kFlag)
        setSignalIdPreferData(combo, value);
    else
        selectOrKeepText(combo, value);
}

void canonicalize(const QString& type, QComboBox* combo)
{
    if (type == kOutput)
        canonicalizeDoComboDisplay(combo);
    else if (type == kInput)
        canonicalizeDiComboDisplay(combo);
    else if (type == kFlag)
        canonicalizeFlagComboDisplay(combo);
}

// Accepts "DO1.3" and "DO1.3 pump" but neither "DO1" nor "DO1.3x": after the number there must be
// white space or the end. The expression is compiled once, on first use.
const QRegularExpression& outputPattern()
{
    static const QRegularExpression re(QStringLiteral("^DO\\d+\\.\\d+(\\s.*)?$"));
    return re;
}

// The same rule for flags: "B12" and "B12 ready" match, "B12x" does not.
const QRegularExpression& flagPattern()
{
    static const QRegularExpression re(QStringLiteral("^B\\d+(\\s.*)?$"));
    return re;
}


// Cuts the id off a flag text, so "B12 ready" gives "B12". A text that does not start with B and a
// digit, such as "DO0.0", gives an empty string.
QString leadingFlag(const QString& text)
{
    static const QRegularExpression flag(QStringLiteral("^(B\\d+)"));
    const QRegularExpressionMatch m = flag.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Moves the index without telling the handlers. A caller whose other widgets depend on the combo
// must run the matching handler itself afterwards.
void blockedIndex(QComboBox* combo, int index)
{
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
}

}  // namespace

void fillSensorStates(QComboBox* sensorCombo, QComboBox* stateCombo, const SignalChoices& choices)
{
    if (!sensorCombo || !stateCombo)
        return;
    // The state is read before the list is cleared and selected again if the new sensor has it
    // too, else the first state is taken. sensorStates always returns at least one entry, so index
    // 0 exists.
    const QString previous = stateCombo->currentText();
    const QStringList states = choices.sensorStates(sensorCombo->currentText());
    stateCombo->clear();
    stateCombo->addItems(states);
    const int index = stateCombo->findText(previous, Qt::MatchExactly | Qt::MatchCaseSensitive);
    stateCombo->setCurrentIndex(index >= 0 ? index : 0);
}

// ---- wait -------------------------------------------------------------------

WaitPage::WaitPage(PageContext* context, QWidget* parent) : RecordPage(Wait, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(8, 8, 8, 8);
    buildBaseRow(layout, QStringLiteral("L"), 1, 1);

    auto* group = new QGroupBox(QStringLiteral("等待参数"), this);
    auto* rows = new QVBoxLayout(group);
    rows->setSpacing(6);
    rows->setContentsMargins(8, 8, 8, 8);
    const WaitFamily& family = waitFamily();
    // 状态 waits for a node state; lines name it, the page does not offer it.
    objectTypeCombo = darkCombo(group, family.objectTypes.allTexts());
    // A sensor wait is read and kept, the page offers none.
    setItemOffered(objectTypeCombo, int(family.objectTypes.allTexts().indexOf(kSensor)), false);
    for (const QString& older : family.objectTypes.allTexts())
        if (!family.objectTypes.offers(older))
            setItemOffered(objectTypeCombo, int(family.objectTypes.allTexts().indexOf(older)), false);
    row(rows, new QLabel(QStringLiteral("对象类型:"), group), objectTypeCombo);
    signalLabel = new QLabel(QStringLiteral("信号序号:"), group);
    signalCombo = darkCombo(group);
    signalCombo->setEditable(true);
    row(rows, signalLabel, signalCombo);
    stateLabel = new QLabel(QStringLiteral("信号状态:"), group);
    stateCombo = darkCombo(group, family.states.texts());
    row(rows, stateLabel, stateCombo);
    timeoutLabel = new QLabel(QStringLiteral("超时时间 (10ms):"), group);
    timeoutSpin = new QSpinBox(group);
    timeoutSpin->setRange(int(family.timeouts.minimum), int(family.timeouts.maximum));
    timeoutSpin->setMinimumHeight(28);
    timeoutSpin->setToolTip(QStringLiteral("设置超时时间，单位为10ms，0表示无超时"));
    row(rows, timeoutLabel, timeoutSpin);
    warningCheck = new QCheckBox(QStringLiteral("警告标志:"), group);
    warningCheck->setChecked(true);
    warningFlagCombo = darkCombo(group);
    warningFlagCombo->setEditable(true);
    warningFlagCombo->setToolTip(QStringLiteral("设置警告标志，可选择 B 类别名或 B0-B999"));
    row(rows, warningCheck, warningFlagCombo);
    relationCheck = new QCheckBox(QStringLiteral("逻辑关系:"), group);
    relationCombo = darkCombo(group, family.relations.texts());
    row(rows, relationCheck, relationCombo);
    layout->addWidget(group);
    layout->addStretch();
    // Every input of this page stands 28 pixels high, the base row's too.
    for (QWidget* input : std::initializer_list<QWidget*>{headEdit(), sequenceSpin(), threadSpin(), frameSpin(),
                                                          warningCheck, relationCheck})
        input->setMinimumHeight(28);

    registerField(QStringLiteral("objectType"), objectTypeCombo);
    registerField(QStringLiteral("signal"), signalCombo);
    registerField(QStringLiteral("state"), stateCombo);
    registerField(QStringLiteral("timeout"), timeoutSpin);
    registerField(QStringLiteral("useFlag"), warningCheck);
    registerField(QStringLiteral("flag"), warningFlagCombo);
    registerField(QStringLiteral("useRelation"), relationCheck);
    registerField(QStringLiteral("relation"), relationCombo);

    // The lists are filled before the handlers below are connected. The later call of
    // onObjectTypeChanged then sets the labels and the visible rows for the first type.
    updateSignalOptions();
    connect(objectTypeCombo, &QComboBox::currentIndexChanged, this, [this] { onObjectTypeChanged(); });
    // Only objects and sensors have states of their own, so for other types a change of the signal
    // leaves the state list alone. The constructor parameter hides the method context(), hence
    // this->context() in the lambda.
    connect(signalCombo, &QComboBox::currentTextChanged, this, [this] {
        const QString t = objectTypeCombo->currentText();
        if (t == kObject)
            updateObjectStateOptions();
        else if (t == kSensor)
            fillSensorStates(signalCombo, stateCombo, SignalChoices(this->context()->node(), this->context()->devices()));
    });
    connect(warningCheck, &QCheckBox::toggled, this, [this] { applyRowVisibility(); });
    connect(relationCheck, &QCheckBox::toggled, this, [this] { applyRowVisibility(); });
    onObjectTypeChanged();
    updateSignalOptions();
    applyRowVisibility();
}

void WaitPage::nodeAttached()
{
    // May be called repeatedly: the flag lets the page register one watcher only. As long as the
    // hook is not set the flag stays false, and a later call can still register.
    const NodeHooks& node = context()->node();
    if (m_watchingStates || !node.watchStates)
        return;
    m_watchingStates = true;
    // The states of the own node, shown as an object, follow its edits.
    node.watchStates(this, [this] {
        const SignalChoices choices(context()->node(), context()->devices());
        // The title test is needed because a node that is gone has an empty title, which would
        // otherwise match an empty signal field.
        if (objectTypeCombo->currentText() == kObject && !choices.nodeTitle().isEmpty() &&
            signalCombo->currentText() == choices.nodeTitle())
            updateObjectStateOptions();
    });
}

void WaitPage::applyRowVisibility()
{
    // 动作 hides every parameter row. The flag and relation combos need their check box ticked as
    // well, which is why both check boxes call this method when toggled.
    const bool shown = objectTypeCombo->currentText() != kAction;
    for (QWidget* w : std::initializer_list<QWidget*>{signalLabel, signalCombo, stateLabel, stateCombo, timeoutLabel,
                                                      timeoutSpin, warningCheck, relationCheck})
        w->setVisible(shown);
    warningFlagCombo->setVisible(shown && warningCheck->isChecked());
    relationCombo->setVisible(shown && relationCheck->isChecked());
}

void WaitPage::onObjectTypeChanged()
{
    const QString t = objectTypeCombo->currentText();
    applyRowVisibility();
    signalLabel->setText(t == kSensor ? QStringLiteral("传感器名称:") : QStringLiteral("信号序号:"));
    stateLabel->setText(t == kObject || t == kSensor ? QStringLiteral("状态:") : QStringLiteral("信号状态:"));
    stateCombo->setVisible(objectTypeCombo->currentText() != kAction && t != QStringLiteral("状态"));
    // isVisibleTo tells whether the combo would show once the page does. isVisible would be false
    // for as long as the page itself is hidden, and the label would vanish with it.
    stateLabel->setVisible(stateCombo->isVisibleTo(this));
    updateSignalOptions();
}

// Rebuilds the signal list for the current type and then the state list that goes with it. The
// shown values are read first, because filling the combos overwrites them. The warning flag list
// is refreshed on every call, whatever the type, since it depends on the node and its variables
// only.
void WaitPage::updateSignalOptions()
{
    const SignalChoices choices(context()->node(), context()->devices());
    QString previous = canonicalFromDoCombo(signalCombo);
    if (previous.isEmpty())
        previous = canonicalFromDiCombo(signalCombo);
    const QString previousState = stateCombo->currentText();
    const QString nodeId = choices.nodeId();

    {
        const QString flag = warningFlagCombo->currentText();
        const QSignalBlocker blocker(warningFlagCombo);
        populateFlagComboWithAliases(warningFlagCombo, nodeId, context()->variables());
        setComboEditableNoValidator(warningFlagCombo);
        if (!flag.isEmpty())
            setSignalIdPreferData(warningFlagCombo, flag);
        else
            selectFlagComboIndex(warningFlagCombo, 0);
    }

    const QString t = objectTypeCombo->currentText();
    // Held to the end of the method, so the currentTextChanged handler stays quiet and each branch
    // below has to fill the states itself.
    const QSignalBlocker blocker(signalCombo);
    // The id lists replace the items themselves (and keep them when unchanged).
    if (!isIdListType(t))
        signalCombo->clear();
    // Puts the family's own states back, which is needed after an object or sensor had replaced
    // them with its own names.
    auto onOff = [this](const QString& preferred) {
        const QSignalBlocker stateBlocker(stateCombo);
        stateCombo->clear();
        stateCombo->addItems(waitFamily().states.texts());
        stateCombo->setCurrentText(preferred);
    };
    const bool keepState = previousState == QStringLiteral("通") || previousState == QStringLiteral("断");
    if (t == kInput || t == kOutput) {
        const QString prefix = t == kInput ? QStringLiteral("DI") : QStringLiteral("DO");
        setComboEditableNoValidator(signalCombo);
        if (t == kInput)
            populateDiComboWithAliases(signalCombo, context()->devices());
        else
            populateDoComboWithAliases(signalCombo, context()->devices());
        // An id survives only if it suits the new type: a previous "DI0.3" stays for 输入, while for
        // 输出 it lacks the prefix "DO" and "DO0.0" is taken.
        setSignalIdPreferData(signalCombo, previous.startsWith(prefix, Qt::CaseInsensitive) ? previous : prefix + QStringLiteral("0.0"));
        onOff(keepState ? previousState : QStringLiteral("断"));
    } else if (t == kFlag) {
        setComboEditableNoValidator(signalCombo);
        populateFlagComboWithAliases(signalCombo, nodeId, context()->variables());
        // A flag may have been shown by its alias with the id in brackets, so the two bracket
        // forms count as flags besides a text starting with B. Anything else falls back to the
        // first flag.
        if (!previous.isEmpty() && (previous.startsWith(QLatin1Char('B'), Qt::CaseInsensitive) ||
                                    previous.contains(QStringLiteral("(全局B")) || previous.contains(QStringLiteral("(局部B"))))
            setSignalIdPreferData(signalCombo, previous);
        else
            selectFlagComboIndex(signalCombo, 0);
        // Unlike the input and output branch, a flag always starts at 断 and does not keep the
        // previous state.
        onOff(QStringLiteral("断"));
    } else if (t == kSensor) {
        makeFixedList(signalCombo);
        refill(signalCombo, choices.sensorNames(), kNoSensor);
        const QSignalBlocker stateBlocker(stateCombo);
        // The state combo has not been cleared here, so fillSensorStates can still read the shown
        // state and keep it if the sensor has it.
        fillSensorStates(signalCombo, stateCombo, choices);
    } else if (t == kObject) {
        makeFixedList(signalCombo);
        refill(signalCombo, choices.objectTitles(true), kNoObject);
        const QSignalBlocker stateBlocker(stateCombo);
        // Reads the title that refill has just selected, so it must come after it.
        updateObjectStateOptions();
    } else {
        setComboEditableNoValidator(signalCombo);
    }
}

void WaitPage::updateObjectStateOptions()
{
    const SignalChoices choices(context()->node(), context()->devices());
    // Without the node there is no object to ask.
    if (choices.nodeId().isEmpty())
        return;
    // The states the object map holds for that title come first; the own
    // node's states stand in only when the map has none.
    const QString object = signalCombo->currentText();
    // The names come as the map holds them, brackets included, whereas ownStates removes brackets.
    // The first entry is selected after each refill; the previous state is not kept.
    QStringList states = choices.mappedObjectStates(object);
    if (states.isEmpty() && !object.isEmpty() && object == choices.nodeTitle())
        states = choices.ownStates();
    refill(stateCombo, states, QStringLiteral("该对象没有状态"));
}

// Renews the sensor or object list without losing the choice. The other types are left alone, as
// their lists do not come from sensors or linked nodes.
void WaitPage::refillKeepingText()
{
    const QString t = objectTypeCombo->currentText();
    if (t != kSensor && t != kObject)
        return;
    const QString shown = signalCombo->currentText();
    updateSignalOptions();
    // The combo is not editable here, so a text that has left the list is ignored and the first
    // entry stays. updateSignalOptions has released its blocker by now, so moving to another entry
    // runs the handler and the states follow.
    signalCombo->setCurrentText(shown);
}

void WaitPage::canonicalizeSignalDisplay()
{
    canonicalize(objectTypeCombo->currentText(), signalCombo);
}

InstructionRecord WaitPage::record() const
{
    InstructionRecord r = RecordPage::record();
    // The combos may show aliases, so signal and flag are set again from their canonical values.
    r.set(QStringLiteral("signal"), signalValue(objectTypeCombo->currentText(), signalCombo));
    r.set(QStringLiteral("flag"), canonicalFromFlagCombo(warningFlagCombo));
    return r;
}

void WaitPage::apply(const InstructionRecord& record)
{
    applyBasics(record);
    if (record.has(QStringLiteral("objectType")))
        selectOrKeepText(objectTypeCombo, record.value(QStringLiteral("objectType")));
    // Called even if the type combo fired its handler, because no signal comes when the record has
    // the type already shown. The list must match the type before the signal is looked up in it.
    updateSignalOptions();
    const QString t = objectTypeCombo->currentText();
    if (record.has(QStringLiteral("signal")))
        setSignalValue(t, signalCombo, record.value(QStringLiteral("signal")));
    // Comes after the signal: for an object or a sensor a new signal refills the states, which
    // would reset a state set earlier. A key the record lacks leaves its field as the refill made
    // it.
    if (record.has(QStringLiteral("state")))
        selectOrKeepText(stateCombo, record.value(QStringLiteral("state")));
    if (record.has(QStringLiteral("timeout")))
        timeoutSpin->setValue(record.number(QStringLiteral("timeout")));
    if (record.has(QStringLiteral("flag")))
        setSignalIdPreferData(warningFlagCombo, record.value(QStringLiteral("flag")));
    if (record.has(QStringLiteral("relation")))
        selectOrKeepText(relationCombo, record.value(QStringLiteral("relation")));
    if (record.has(QStringLiteral("useFlag")))
        warningCheck->setChecked(record.flag(QStringLiteral("useFlag")));
    if (record.has(QStringLiteral("useRelation")))
        relationCheck->setChecked(record.flag(QStringLiteral("useRelation")));
    // The check boxes emit toggled only on a change, so the rows are brought in line once more at
    // the end.
    applyRowVisibility();
}

void WaitPage::applySwitchDefaults()
{
    blockedIndex(relationCombo, 0);
    // With all three combos blocked no handler runs on the way. The blockers inside
    // updateSignalOptions restore the state they found, so these stay blocked until the method
    // returns.
    const QSignalBlocker a(signalCombo), b(stateCombo), c(objectTypeCombo);
    onObjectTypeChanged();
    updateSignalOptions();
    applyRowVisibility();
}

void WaitPage::clearFields()
{
    RecordPage::clearFields();
    objectTypeCombo->setCurrentIndex(0);
    // Follows the type, because a type change refills the combo and would put a default signal
    // back.
    signalCombo->setEditText(QString());
    stateCombo->setCurrentIndex(0);
}

// ---- trigger ----------------------------------------------------------------

TriggerPage::TriggerPage(PageContext* context, QWidget* parent) : RecordPage(Trigger, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    buildBaseRow(layout, QStringLiteral("L"), 2, 2);
    auto* group = new QGroupBox(QStringLiteral("触发参数"), this);
    auto* rows = new QVBoxLayout(group);
    // 执行器 and 动作 come only from read lines.
    objectTypeCombo = styledCombo(group, triggerFamily().objectTypes.texts());
    setItemOffered(objectTypeCombo, objectTypeCombo->findText(kAction), false);
    // The first entry is current right after filling, so this call only marks the item. It does
    // not reach onObjectTypeChanged, which uses widgets that are created further down.
    hideActuatorType();
    row(rows, new QLabel(QStringLiteral("对象类型:"), group), objectTypeCombo);

    portModeRow = new QWidget(group);
    auto* portLine = new QHBoxLayout(portModeRow);
    portLine->setContentsMargins(0, 0, 0, 0);
    portModeCombo = styledCombo(portModeRow, pageSchema(Trigger).field(QStringLiteral("portMode"))->items);
    portLine->addWidget(new QLabel(QStringLiteral("端口模式:"), portModeRow));
    portLine->addWidget(portModeCombo);
    portLine->addStretch();
    rows->addWidget(portModeRow);

    singlePortBox = new QWidget(group);
    auto* single = new QVBoxLayout(singlePortBox);
    single->setContentsMargins(0, 0, 0, 0);
    objectLabel = new QLabel(QStringLiteral("对象:"), singlePortBox);
    objectCombo = darkCombo(singlePortBox);
    objectCombo->setEditable(true);
    row(single, objectLabel, objectCombo);
    signalLabel = new QLabel(QStringLiteral("信号:"), singlePortBox);
    signalCombo = darkCombo(singlePortBox);
    signalCombo->setEditable(true);
    row(single, signalLabel, signalCombo);
    rows->addWidget(singlePortBox);

    multiPortBox = new QWidget(group);
    auto* multi = new QVBoxLayout(multiPortBox);
    multi->setContentsMargins(0, 0, 0, 0);
    startObjectCombo = darkCombo(multiPortBox);
    startObjectCombo->setEditable(true);
    row(multi, new QLabel(QStringLiteral("起始对象:"), multiPortBox), startObjectCombo);
    endObjectCombo = darkCombo(multiPortBox);
    endObjectCombo->setEditable(true);
    row(multi, new QLabel(QStringLiteral("结束对象:"), multiPortBox), endObjectCombo);
    rangeOperationCombo = darkCombo(multiPortBox);
    rangeOperationCombo->setEditable(true);
    rangeOperationCombo->addItems(onOffStates());
    rangeOperationCombo->setCurrentIndex(0);
    row(multi, new QLabel(QStringLiteral("信号:"), multiPortBox), rangeOperationCombo);
    rows->addWidget(multiPortBox);
    // Whether the line read named its type word (it is written back so).
    typeWordEdit = new QLineEdit(group);
    typeWordEdit->hide();
    layout->addWidget(group);
    layout->addStretch();
    portModeRow->hide();
    multiPortBox->hide();

    registerField(QStringLiteral("objectType"), objectTypeCombo);
    registerField(QStringLiteral("portMode"), portModeCombo);
    registerField(QStringLiteral("object"), objectCombo);
    registerField(QStringLiteral("signal"), signalCombo);
    registerField(QStringLiteral("rangeStart"), startObjectCombo);
    registerField(QStringLiteral("rangeEnd"), endObjectCombo);
    registerField(QStringLiteral("rangeSignal"), rangeOperationCombo);
    registerField(QStringLiteral("typeWord"), typeWordEdit);

    updateObjectOptions();
    connect(objectTypeCombo, &QComboBox::currentIndexChanged, this, [this] { onObjectTypeChanged(); });
    connect(portModeCombo, &QComboBox::currentIndexChanged, this, [this](int mode) { onPortModeChanged(mode); });
    // For outputs and flags the operations are the same for every id, so only an object or an
    // actuator needs a new signal list when the name changes.
    connect(objectCombo, &QComboBox::currentTextChanged, this, [this] {
        const QString t = objectTypeCombo->currentText();
        if (t == kObject || t == kActuator)
            updateSignalOptions();
    });
    // Every edit of the head withdraws the actuator entry again and moves a page showing it back
    // to the first type.
    connect(headEdit(), &QLineEdit::textChanged, this, [this] { hideActuatorType(); });
    onObjectTypeChanged();
    updateObjectOptions();
}

void TriggerPage::hideActuatorType()
{
    setItemOffered(objectTypeCombo, 2, false);
    if (objectTypeCombo->currentIndex() == 2) {
        // The index moves silently and the handler is called by hand, so the dependent lists are
        // rebuilt exactly once.
        blockedIndex(objectTypeCombo, 0);
        onObjectTypeChanged();
    }
}

QStringList TriggerPage::operations() const
{
    // The words depend on the page's head prefix, so the operation lists are built again on each
    // refill and not stored.
    return triggerFamily().operationWords(false, context()->headPrefix() == QLatin1String("C"));
}

void TriggerPage::onObjectTypeChanged()
{
    // Typed text of the old type must not stay behind in the new one. Fixed lists have no edit
    // text and are replaced by the refills below.
    for (QComboBox* c : {objectCombo, signalCombo, startObjectCombo, endObjectCombo})
        if (c->isEditable())
            c->setEditText(QString());
    const QString t = objectTypeCombo->currentText();
    const bool ports = t == kOutput || t == kFlag;
    portModeRow->setVisible(ports);
    // Only outputs and flags have a range mode. Other types return to index 0 silently, and the
    // next call then applies whichever mode is left.
    if (!ports)
        blockedIndex(portModeCombo, 0);
    onPortModeChanged(portModeCombo->currentIndex());
    objectLabel->setText(t == kActuator ? QStringLiteral("执行器名称:") : QStringLiteral("对象:"));
    signalLabel->setText(t == kObject ? QStringLiteral("动作:") : QStringLiteral("信号:"));
    // The single-port object starts from its default in either mode.
    updateObjectOptions();
}

// Mode 1 shows the range box and any other value the single port box. Leaving range mode refills
// the single object, which sets it back to its default.
void TriggerPage::onPortModeChanged(int mode)
{
    singlePortBox->setVisible(mode != 1);
    multiPortBox->setVisible(mode == 1);
    if (mode != 1) {
        updateObjectOptions();
        return;
    }
    updateMultiPortObjectOptions();
    const QString t = objectTypeCombo->currentText();
    if (t != kOutput && t != kFlag)
        return;
    const QSignalBlocker blocker(rangeOperationCombo);
    // updateMultiPortObjectOptions has just filled this combo with 通 and 断; for outputs and flags
    // the family's operations take their place.
    rangeOperationCombo->setEditable(false);
    rangeOperationCombo->clear();
    rangeOperationCombo->addItems(operations());
    rangeOperationCombo->setCurrentIndex(0);
}

void TriggerPage::updateObjectOptions()
{
    const SignalChoices choices(context()->node(), context()->devices());
    const QString t = objectTypeCombo->currentText();
    {
        // With the handler blocked, the signal list is built once at the end, from the object
        // finally selected, and not at every step of the refill.
        const QSignalBlocker blocker(objectCombo);
        if (!isIdListType(t))
            objectCombo->clear();
        if (t == kOutput) {
            installPrefixValidator(objectCombo, QStringLiteral("DO"), outputPattern());
            populateDoComboWithAliases(objectCombo, context()->devices());
            setSignalIdPreferData(objectCombo, QStringLiteral("DO0.0"));
        } else if (t == kFlag) {
            installPrefixValidator(objectCombo, QStringLiteral("B"), flagPattern());
            populateFlagComboWithAliases(objectCombo, choices.nodeId(), context()->variables());
            selectFlagComboIndex(objectCombo, 0);
        } else if (t == kActuator) {
            makeFixedList(objectCombo);
            refill(objectCombo, choices.actuatorNames(), QStringLiteral("暂无执行器"));
        } else if (t == kObject) {
            makeFixedList(objectCombo);
            // The own node is left out, in contrast to the wait and condition pages: objectActions
            // looks only at linked nodes, so the own title would find no actions unless a linked
            // node shared it.
            refill(objectCombo, choices.objectTitles(false), kNoObject);
        } else {
            setComboEditableNoValidator(objectCombo);
        }
        const QSignalBlocker signalBlocker(signalCombo);
        // Must follow the object refill, because the actions or states offered belong to the
        // object now shown.
        updateSignalOptions();
    }
}

void TriggerPage::updateSignalOptions()
{
    const SignalChoices choices(context()->node(), context()->devices());
    {
        const QSignalBlocker blocker(signalCombo);
        signalCombo->clear();
    }
    const QString t = objectTypeCombo->currentText();
    const QString object = objectCombo->currentText();
    // Actions are free text: the combo stays empty and editable and no list is offered.
    if (t == kAction) {
        setComboEditableNoValidator(signalCombo);
        return;
    }
    makeFixedList(signalCombo);
    if (t == kOutput || t == kFlag)
        refill(signalCombo, operations(), QString());
    else if (t == kActuator)
        refill(signalCombo, choices.actuatorStates(object), QStringLiteral("该执行器未配置状态"));
    else if (t == kObject)
        refill(signalCombo, object == kNoObject ? QStringList() : choices.objectActions(object), QStringLiteral("该对象暂无动作"));
}

void TriggerPage::updateMultiPortObjectOptions()
{
    const QString t = objectTypeCombo->currentText();
    const QString nodeId = SignalChoices(context()->node(), context()->devices()).nodeId();
    // Both ends of the range get the same list and the same default, so a fresh output range runs
    // from DO0.0 to DO0.0.
    for (QComboBox* combo : {startObjectCombo, endObjectCombo}) {
        const QSignalBlocker blocker(combo);
        if (!isIdListType(t))
            combo->clear();
        if (t == kFlag) {
            installPrefixValidator(combo, QStringLiteral("B"), flagPattern());
            populateFlagComboWithAliases(combo, nodeId, context()->variables());
            selectFlagComboIndex(combo, 0);
        } else if (t == kOutput) {
            installPrefixValidator(combo, QStringLiteral("DO"), outputPattern());
            populateDoComboWithAliases(combo, context()->devices());
            setSignalIdPreferData(combo, QStringLiteral("DO0.0"));
        } else {
            setComboEditableNoValidator(combo);
        }
    }
    const QSignalBlocker blocker(rangeOperationCombo);
    rangeOperationCombo->setEditable(false);
    rangeOperationCombo->clear();
    // The fallback for every type; onPortModeChanged replaces it for outputs and flags, so it has
    // to run after this method.
    rangeOperationCombo->addItems(onOffStates());
}

void TriggerPage::canonicalizeObjectDisplay()
{
    const QString t = objectTypeCombo->currentText();
    if (t == kOutput || t == kFlag)
        canonicalize(t, objectCombo);
}

InstructionRecord TriggerPage::record() const
{
    InstructionRecord r = RecordPage::record();
    const QString t = objectTypeCombo->currentText();
    // The single object and both range ends are stored whatever the port mode is. Each is read by
    // the current type, so an alias on screen becomes its id.
    r.set(QStringLiteral("object"), signalValue(t, objectCombo));
    r.set(QStringLiteral("rangeStart"), signalValue(t, startObjectCombo));
    r.set(QStringLiteral("rangeEnd"), signalValue(t, endObjectCombo));
    return r;
}

void TriggerPage::apply(const InstructionRecord& record)
{
    // Comes before the type: a change of the head runs hideActuatorType, which would throw out a
    // 执行器 selected earlier.
    applyBasics(record);
    {
        // Type and port mode first, then the lists of that type and mode once.
        const QSignalBlocker typeBlocker(objectTypeCombo);
        const QSignalBlocker modeBlocker(portModeCombo);
        if (record.has(QStringLiteral("objectType")))
            selectOrKeepText(objectTypeCombo, record.value(QStringLiteral("objectType")));
        if (record.has(QStringLiteral("portMode")))
            selectOrKeepText(portModeCombo, record.value(QStringLiteral("portMode")));
    }
    // Called by hand because the blockers silenced the combos. It also sets the port mode back to
    // 0 if the type has no ranges, and it overwrites all objects with defaults, so the record's
    // values can only follow now.
    onObjectTypeChanged();
    const QString t = objectTypeCombo->currentText();
    if (record.has(QStringLiteral("object")))
        setSignalValue(t, objectCombo, record.value(QStringLiteral("object")));
    // Has to come after the object, whose change refills the signal list for objects and
    // actuators.
    if (record.has(QStringLiteral("signal")))
        selectOrKeepText(signalCombo, record.value(QStringLiteral("signal")));
    if (record.has(QStringLiteral("rangeStart")))
        setSignalValue(t, startObjectCombo, record.value(QStringLiteral("rangeStart")));
    if (record.has(QStringLiteral("rangeEnd")))
        setSignalValue(t, endObjectCombo, record.value(QStringLiteral("rangeEnd")));
    if (record.has(QStringLiteral("rangeSignal")))
        selectOrKeepText(rangeOperationCombo, record.value(QStringLiteral("rangeSignal")));
    if (record.has(QStringLiteral("typeWord")))
        typeWordEdit->setText(record.value(QStringLiteral("typeWord")));
}

void TriggerPage::applySwitchDefaults()
{
    const QSignalBlocker blocker(objectTypeCombo);
    // Otherwise the type word of a line read before would be carried into the next instruction.
    typeWordEdit->clear();
    hideActuatorType();
    objectTypeCombo->setCurrentIndex(0);
    // The type combo is blocked and may already stand at 0, so the refill is asked for directly.
    onObjectTypeChanged();
    for (QComboBox* c : {objectCombo, signalCombo, startObjectCombo, endObjectCombo, rangeOperationCombo})
        if (c->isEditable()) {
            const QSignalBlocker b(c);
            c->setEditText(QString());
        }
    // Gives the single object its default again after the texts were cleared. The range ends are
    // not refilled here.
    updateObjectOptions();
}

void TriggerPage::clearFields()
{
    RecordPage::clearFields();
    objectTypeCombo->setCurrentIndex(0);
    // Comes after the type change, which would fill the lists again. Here the items go as well,
    // not just the text.
    objectCombo->clear();
    signalCombo->clear();
}

// ---- condition and if -----------------------------------------------------------

SignalTestPage::SignalTestPage(int type, PageContext* context, QWidget* parent) : RecordPage(type, context, parent) {}

QString SignalTestPage::objectPlaceholder() const
{
    return type() == Condition ? kNoObject : QStringLiteral("没有对象");
}

void SignalTestPage::onObjectTypeChanged()
{
    signalLabel->setText(objectTypeCombo->currentText() == kSensor ? QStringLiteral("传感器名称:")
                                                                  : QStringLiteral("信号序号:"));
    // The derived page supplies this refill: a condition tries to keep what was shown, an if
    // starts from defaults.
    updateSignalOptions();
}

void SignalTestPage::applySensorEntryRule(const QString& head)
{
    // The sensor entry is addressed by index 3, so a type list with three entries or fewer has
    // nothing to switch.
    if (objectTypeCombo->count() <= 3)
        return;
    const bool offered = sensorOffered(head);
    setItemOffered(objectTypeCombo, 3, offered);
    // A page that stands on the withdrawn entry moves to the first type. The index changes
    // silently and the handler runs once by hand.
    if (!offered && objectTypeCombo->currentIndex() == 3) {
        blockedIndex(objectTypeCombo, 0);
        onObjectTypeChanged();
    }
}

QString SignalTestPage::previousSignal() const
{
    QString previous = canonicalFromDiCombo(signalCombo);
    if (previous.isEmpty())
        previous = canonicalFromDoCombo(signalCombo);
    return previous;
}

// Fills the signal combo for inputs, outputs and flags and returns false for other types, which
// the caller then handles. Nothing is blocked here, so the caller must hold a blocker on
// signalCombo. A previous id is kept only if it fits: "DO1.2" stays for 输出 but becomes "DI0.0" for
// 输入, and an empty one always gives the default.
bool SignalTestPage::fillIdSignals(const QString& t, const QString& previous, bool prefixValidatorForOutputs)
{
    if (t == kInput) {
        setComboEditableNoValidator(signalCombo);
        populateDiComboWithAliases(signalCombo, context()->devices());
        setSignalIdPreferData(signalCombo, previous.startsWith(QStringLiteral("DI"), Qt::CaseInsensitive) ? previous
                                                                                                    : QStringLiteral("DI0.0"));
    } else if (t == kOutput) {
        if (prefixValidatorForOutputs)
            installPrefixValidator(signalCombo, QStringLiteral("DO"), outputPattern());
        else
            setComboEditableNoValidator(signalCombo);
        populateDoComboWithAliases(signalCombo, context()->devices());
        setSignalIdPreferData(signalCombo, previous.startsWith(QStringLiteral("DO"), Qt::CaseInsensitive) ? previous
                                                                                                    : QStringLiteral("DO0.0"));
    } else if (t == kFlag) {
        setComboEditableNoValidator(signalCombo);
        populateFlagComboWithAliases(signalCombo, SignalChoices(context()->node(), context()->devices()).nodeId(),
                                     context()->variables());
        // Only the id part is looked up, so text after it, as in "B12 ready", does not disturb the
        // search.
        const QString flag = leadingFlag(previous);
        if (!flag.isEmpty())
            setSignalIdPreferData(signalCombo, flag);
        else
            selectFlagComboIndex(signalCombo, 0);
    } else {
        return false;
    }
    return true;
}

// Selects the preferred state if the new list has it, else the first; an empty preference
// therefore means the first, unless an entry is empty. The signals of stateCombo are blocked
// throughout.
void SignalTestPage::fillStates(const QStringList& states, const QString& preferred)
{
    const QSignalBlocker blocker(stateCombo);
    stateCombo->clear();
    stateCombo->addItems(states);
    const int index = stateCombo->findText(preferred);
    stateCombo->setCurrentIndex(index >= 0 ? index : 0);
}

void SignalTestPage::canonicalizeSignalDisplay()
{
    canonicalize(objectTypeCombo->currentText(), signalCombo);
}

InstructionRecord SignalTestPage::record() const
{
    InstructionRecord r = RecordPage::record();
    r.set(QStringLiteral("signal"), signalValue(objectTypeCombo->currentText(), signalCombo));
    return r;
}

void SignalTestPage::apply(const InstructionRecord& record)
{
    applyBasics(record);
    if (record.has(QStringLiteral("objectType"))) {
        const QSignalBlocker blocker(objectTypeCombo);
        selectOrKeepText(objectTypeCombo, record.value(QStringLiteral("objectType")));
    }
    // Run by hand after the blocked change, so the lists are built once, also when the record
    // names the type already shown or none.
    onObjectTypeChanged();
    if (record.has(QStringLiteral("signal")))
        setSignalValue(objectTypeCombo->currentText(), signalCombo, record.value(QStringLiteral("signal")));
    // Set after the signal, since choosing an object can refill the states.
    if (record.has(QStringLiteral("state")))
        selectOrKeepText(stateCombo, record.value(QStringLiteral("state")));
    // The relation is looked up by its key, so a page without such a combo simply skips it.
    if (auto* relation = qobject_cast<QComboBox*>(fieldWidget(QStringLiteral("relation"))); relation && record.has(QStringLiteral("relation")))
        selectOrKeepText(relation, record.value(QStringLiteral("relation")));
}

// ---- condition ----------------------------------------------------------------

namespace {

// The 跳转目标 row with its chooser buttons, and the 选其他帧号 row, laid
// out and styled as the other rows of the signal pages.
JumpTargetFields buildTargetRows(QWidget* group, QVBoxLayout* rows, PageContext* context)
{
    JumpTargetFields t;
    t.target = new QLineEdit(QStringLiteral("A1"), group);
    installJumpTargetValidator(t.target, 1);
    auto* line = row(rows, new QLabel(QStringLiteral("跳转目标:"), group), t.target);
    for (const bool actions : {false, true}) {
        auto* button = new QPushButton(actions ? QStringLiteral("选动作") : QStringLiteral("选状态"), group);
        // The last item of the row is its stretch. With label, field and stretch the first button
        // goes in at 2 and the second at 3, which gives 选状态, 选动作 and then the stretch.
        line->insertWidget(line->count() - 1, button);
        QLineEdit* target = t.target;
        // The lambda copies the pointers because t is a local that is gone when a button is
        // clicked. Using group as the receiver ends the connection together with the widgets.
        QObject::connect(button, &QPushButton::clicked, group, [context, target, actions] {
            const QString name = chooseJumpTargetName(*context, actions);
            // An empty name means nothing was chosen, and the target already entered stays.
            if (!name.isEmpty())
                target->setText(name);
        });
    }
    t.otherFrame = new QCheckBox(QStringLiteral("选其他帧号:"), group);
    t.otherFrameNumber = new QSpinBox(group);
    t.otherFrameNumber->setRange(1, 999);
    t.otherFrameNumber->setValue(1);
    t.otherFrameNumber->setEnabled(false);
    t.otherFrameNumber->setProperty("class", QStringLiteral("darkStyle"));
    row(rows, t.otherFrame, t.otherFrameNumber);
    QSpinBox* frame = t.otherFrameNumber;
    QObject::connect(t.otherFrame, &QCheckBox::toggled, frame, [frame](bool on) { frame->setEnabled(on); });
    return t;
}

}  // namespace

ConditionPage::ConditionPage(PageContext* context, QWidget* parent) : SignalTestPage(Condition, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    buildBaseRow(layout, QStringLiteral("L"), 4, 4);
    auto* group = new QGroupBox(QStringLiteral("条件参数"), this);
    auto* rows = new QVBoxLayout(group);
    const ConditionFamily& family = conditionFamily();
    objectTypeCombo = styledCombo(group, family.objectTypes.texts());
    row(rows, new QLabel(QStringLiteral("对象类型:"), group), objectTypeCombo);
    signalLabel = new QLabel(QStringLiteral("信号序号:"), group);
    signalCombo = darkCombo(group);
    signalCombo->setEditable(true);
    row(rows, signalLabel, signalCombo);
    // Only 通 and 断: the controller cannot test an edge in a condition.
    stateCombo = styledCombo(group, family.states.texts());
    row(rows, new QLabel(QStringLiteral("信号状态:"), group), stateCombo);
    const JumpTargetFields target = buildTargetRows(group, rows, context);
    jumpTargetEdit = target.target;
    otherFrameCheck = target.otherFrame;
    otherFrameSpin = target.otherFrameNumber;
    layout->addWidget(group);
    layout->addStretch();

    registerField(QStringLiteral("objectType"), objectTypeCombo);
    registerField(QStringLiteral("signal"), signalCombo);
    registerField(QStringLiteral("state"), stateCombo);
    registerJumpTarget(target);

    updateSignalOptions();
    // The list follows the type at once, so that a line read right after
    // finds its signal among the type's choices.
    connect(objectTypeCombo, &QComboBox::currentIndexChanged, this, [this] { onObjectTypeChanged(); });
    connect(signalCombo, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        const QString t = objectTypeCombo->currentText();
        if (t == kObject)
            onObjectChanged();
        else if (t == kSensor)
            fillSensorStates(signalCombo, stateCombo, SignalChoices(this->context()->node(), this->context()->devices()));
        else if (t == kFlag && text.isEmpty())
            setSignalIdPreferData(signalCombo, QStringLiteral("B0"));
    });
    connect(headEdit(), &QLineEdit::textChanged, this, [this](const QString& head) { applySensorEntryRule(head); });
    onObjectTypeChanged();
    updateSignalOptions();
}

bool ConditionPage::sensorOffered(const QString& head) const
{
    // The rule is the reverse of IfPage: with a head of "C1" a condition offers sensors and an if
    // does not; with "L1" it is the other way round.
    return head.startsWith(QLatin1Char('C'), Qt::CaseInsensitive);
}

void ConditionPage::updateSignalOptions()
{
    const SignalChoices choices(context()->node(), context()->devices());
    const QString previous = previousSignal();
    // The id and the shown text are both kept: input, output and flag lists are matched by id,
    // sensor and object lists by the text on screen.
    const QString previousShown = signalCombo->currentText();
    const QString previousState = stateCombo->currentText();
    const QString t = objectTypeCombo->currentText();
    const QString keptState = previousState == QStringLiteral("通") || previousState == QStringLiteral("断")
                                  ? previousState
                                  : QStringLiteral("断");
    // The blocker lasts to the end, so the sensor and object branches must fill the states
    // themselves.
    const QSignalBlocker blocker(signalCombo);
    if (!isIdListType(t))
        signalCombo->clear();
    if (fillIdSignals(t, previous, false)) {
        fillStates(conditionFamily().states.texts(), keptState);
    } else if (t == kSensor) {
        makeFixedList(signalCombo);
        refill(signalCombo, choices.sensorNames(), kNoSensor);
        const int kept = signalCombo->findText(previousShown, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (kept >= 0)
            signalCombo->setCurrentIndex(kept);
        const QSignalBlocker stateBlocker(stateCombo);
        fillSensorStates(signalCombo, stateCombo, choices);
    } else if (t == kObject) {
        makeFixedList(signalCombo);
        const QStringList titles = choices.objectTitles(true);
        refill(signalCombo, titles, kNoObject);
        const int kept = titles.indexOf(previousShown);
        // Without the previous title the second entry is preferred, as the node's own title, when
        // it has one, comes first. From "M", "A", "B" a new object test starts at "A"; with a
        // single title or the placeholder it starts at 0.
        signalCombo->setCurrentIndex(kept >= 0 ? kept : (titles.size() >= 2 ? 1 : 0));
        onObjectChanged();
    }
}

void ConditionPage::onObjectChanged()
{
    const SignalChoices choices(context()->node(), context()->devices());
    if (choices.nodeId().isEmpty())
        return;
    const QString object = signalCombo->currentText();
    QStringList states;
    if (object == kNoObject)
        states << QStringLiteral("无对象");
    else if (!object.isEmpty() && object == choices.nodeTitle())
        states = choices.ownStates();
    else
        states = choices.mappedObjectStates(object);
    if (states.isEmpty())
        states << QStringLiteral("该对象没有状态");
    // The shown state is passed as the preference, so it survives a change of object when the new
    // object has a state of the same name.
    fillStates(states, stateCombo->currentText());
}

void ConditionPage::apply(const InstructionRecord& record)
{
    SignalTestPage::apply(record);
    if (record.has(QStringLiteral("target")))
        jumpTargetEdit->setText(record.value(QStringLiteral("target")));
    if (record.has(QStringLiteral("otherFrameNumber")))
        otherFrameSpin->setValue(record.number(QStringLiteral("otherFrameNumber")));
    if (record.has(QStringLiteral("otherFrame")))
        otherFrameCheck->setChecked(record.flag(QStringLiteral("otherFrame")));
    // The check box emits toggled only on a change, so the frame spin box is brought in line
    // directly. The braces take target, check box and spin box in that order.
    JumpTargetFields{jumpTargetEdit, otherFrameCheck, otherFrameSpin}.syncFrameSpin();
}

void ConditionPage::applySwitchDefaults()
{
    // Uses the head prefix of the context, not the text of the head field, so the sensor entry is
    // right even if that field has not changed.
    applySensorEntryRule(context()->headPrefix());
    JumpTargetFields{jumpTargetEdit, otherFrameCheck, otherFrameSpin}.applySwitchDefaults();
}

void ConditionPage::clearFields()
{
    RecordPage::clearFields();
    objectTypeCombo->setCurrentIndex(0);
    // Cleared after the type, whose change would put a default id back.
    signalCombo->setEditText(QString());
    stateCombo->setCurrentIndex(0);
    jumpTargetEdit->clear();
}

// ---- if -------------------------------------------------------------------------

IfPage::IfPage(PageContext* context, QWidget* parent) : SignalTestPage(If, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    buildBaseRow(layout, QStringLiteral("C"), 7, 7);
    auto* group = new QGroupBox(QStringLiteral("如果参数"), this);
    auto* rows = new QVBoxLayout(group);
    const IfFamily& family = ifFamily();
    objectTypeCombo = darkCombo(group, family.objectTypes.texts());
    row(rows, new QLabel(QStringLiteral("对象类型:"), group), objectTypeCombo);
    signalLabel = new QLabel(QStringLiteral("信号序号:"), group);
    signalCombo = darkCombo(group);
    signalCombo->setEditable(true);
    row(rows, signalLabel, signalCombo);
    stateCombo = darkCombo(group, family.states.texts());
    row(rows, new QLabel(QStringLiteral("信号状态:"), group), stateCombo);
    relationCombo = darkCombo(group, family.relations.texts());
    row(rows, new QLabel(QStringLiteral("逻辑关系:"), group), relationCombo);
    layout->addWidget(group);
    layout->addStretch();

    registerField(QStringLiteral("objectType"), objectTypeCombo);
    registerField(QStringLiteral("signal"), signalCombo);
    registerField(QStringLiteral("state"), stateCombo);
    registerField(QStringLiteral("relation"), relationCombo);

    connect(objectTypeCombo, &QComboBox::currentIndexChanged, this, [this] { onObjectTypeChanged(); });
    updateSignalOptions();
    connect(signalCombo, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (objectTypeCombo->currentText() == kObject)
            refillObjectStates(text, false);
    });
    connect(headEdit(), &QLineEdit::textChanged, this, [this](const QString& head) { applySensorEntryRule(head); });
    onObjectTypeChanged();
    updateSignalOptions();
}

bool IfPage::sensorOffered(const QString& head) const
{
    return !head.startsWith(QLatin1Char('C'), Qt::CaseInsensitive);
}

void IfPage::updateSignalOptions()
{
    const SignalChoices choices(context()->node(), context()->devices());
    const QStringList allStates = ifFamily().states.texts();
    const QString t = objectTypeCombo->currentText();
    const QSignalBlocker blocker(signalCombo);
    if (!isIdListType(t))
        signalCombo->clear();
    // The if page starts every type from its defaults.
    if (fillIdSignals(t, QString(), true)) {
        fillStates(allStates, QStringLiteral("断"));
    } else if (t == kSensor) {
        makeFixedList(signalCombo);
        refill(signalCombo, choices.sensorNames(), kNoSensor);
        // Sensor states come from the if family and not from the sensor's configuration, so a
        // change of sensor needs no refill.
        fillStates(ifFamily().sensorStates.texts(), QStringLiteral("断"));
    } else if (t == kObject) {
        makeFixedList(signalCombo);
        refill(signalCombo, choices.objectTitles(true), objectPlaceholder());
        refillObjectStates(signalCombo->currentText(), true);
        const int off = stateCombo->findText(QStringLiteral("断"));
        if (off >= 0) {
            const QSignalBlocker stateBlocker(stateCombo);
            stateCombo->setCurrentIndex(off);
        }
    }
}

// Tells an unknown object from one without states. For an unknown one the list is replaced only if
// whenUnknown is set, else it stays; a known node with no states gets 通 and 断. So the state combo
// is never left empty.
void IfPage::refillObjectStates(const QString& object, bool whenUnknown)
{
    const SignalChoices choices(context()->node(), context()->devices());
    const std::optional<QStringList> states = choices.objectStates(object);
    if (!states && !whenUnknown)
        return;
    fillStates(states && !states->isEmpty() ? *states : onOffStates(), QString());
}

void IfPage::applySwitchDefaults()
{
    applySensorEntryRule(context()->headPrefix());
    const QSignalBlocker blocker(relationCombo);
    // The combo is not editable, so this selects the entry with that text and would change nothing
    // if the family had none.
    relationCombo->setCurrentText(QStringLiteral("与"));
    relationCombo->show();
}
