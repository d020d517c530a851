/*
 * Implements three record editor pages on top of RecordPage: frame loop, pipe and clock. Their
 * constructors build the widgets, register them under record keys and then connect the signals. On
 * the frame loop and pipe pages a mode combo decides which group of rows is visible, and apply()
 * fills fields that depend on one another in a set order around the base class call. The clock
 * page has no modes; its six cron fields feed a summary that is refreshed on edits and by a timer.
 */
#include "instruction_editor/data_pages.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "language/clock_schedule.h"
#include "language/family_frame_loop.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/register_field_check.h"
#include "instruction_editor/register_pickers.h"
#include "language/family_pipe.h"

namespace {

// Makes a container without margins and hands its layout out through the second parameter. Rows
// added to that layout can then be shown or hidden together through the returned widget.
QWidget* part(QWidget* parent, QVBoxLayout** layout)
{
    auto* w = new QWidget(parent);
    *layout = new QVBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return w;
}

QSpinBox* spinBox(QWidget* parent, int lo, int hi)
{
    auto* spin = new QSpinBox(parent);
    // The range goes first: a new QSpinBox spans 0 to 99 and setValue clamps to the range in
    // force, so a larger minimum would be cut down.
    spin->setRange(lo, hi);
    spin->setValue(lo);
    return spin;
}

// One row widget "label field" (the label at least 80 pixels wide).
QWidget* rowWidget(QWidget* parent, const QString& label, QWidget* field)
{
    auto* row = new QWidget(parent);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label, row);
    text->setMinimumWidth(80);
    l->addWidget(text);
    // Callers may pass a field made without a parent. The row adopts it here, so hiding or
    // deleting the row takes the field along.
    field->setParent(row);
    l->addWidget(field);
    l->addStretch();
    return row;
}

// The flags the pipe page lists for shifted bits and flag ports.
QStringList flagBits()
{
    return pageSchema(Pipe).field(QStringLiteral("startBit"))->items;
}

// The items of a pipe page field, from its family.
QStringList pipeItems(const char* key)
{
    // The key must name a field of the pipe schema, since the lookup result is dereferenced
    // directly.
    return pageSchema(Pipe).field(QString::fromLatin1(key))->items;
}

QComboBox* bitCombo(QWidget* parent, const QString& tip)
{
    auto* combo = new QComboBox(parent);
    // Editable, so that a bit outside the listed flags can be typed as well.
    combo->setEditable(true);
    combo->addItems(flagBits());
    combo->setProperty("class", QStringLiteral("darkStyle"));
    if (!tip.isEmpty())
        combo->setToolTip(tip);
    return combo;
}

// Sets the text without emitting textChanged, so handlers such as the pipe id digit filter do not
// run for values the page itself puts in.
void setQuietly(QLineEdit* edit, const QString& text)
{
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

const QString kPipeIdTip = QStringLiteral("设置管道ID，默认值为1，不能为0");

}  // namespace

// ---- frame loop ----------------------------------------------------------------

FrameLoopPage::FrameLoopPage(PageContext* context, QWidget* parent) : RecordPage(FrameLoop, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    buildBaseRow(layout, QStringLiteral("L"), 1, 1);
    auto* group = new QGroupBox(QStringLiteral("帧环参数"), this);
    auto* rows = new QVBoxLayout(group);

    // The first mode waits or detects: it is named after the kind it writes.
    const FrameLoopFamily& family = frameLoopFamily();
    // The positions matter: 0 waits or detects, 1 jumps, 2 controls. showMode and
    // updateRelationRow test these indexes, so a new mode must not shift them.
    modeCombo = pageChoiceCombo(nullptr, {family.modeOfKind(QStringLiteral("等待")), family.modeOfKind(QStringLiteral("跳转")),
                                          family.modeOfKind(QStringLiteral("控制"))});
    rows->addWidget(rowWidget(group, QStringLiteral("帧环模式:"), modeCombo));
    QVBoxLayout* area = nullptr;
    QWidget* modeArea = part(group, &area);
    rows->addWidget(modeArea);

    targetRow = new QWidget(modeArea);
    auto* target = new QHBoxLayout(targetRow);
    target->setContentsMargins(0, 0, 0, 0);
    targetThreadSpin = spinBox(targetRow, int(family.threads.minimum), int(family.threads.maximum));
    targetFrameSpin = spinBox(targetRow, int(family.frames.minimum), int(family.frames.maximum));
    // Two boxes side by side at the dialog theme's width make the page wider
    // than the node dialog's column: where the column is narrower they may
    // narrow to the width the base row gives the same numbers, so the whole
    // page stays in view instead of scrolling sideways.
    for (QSpinBox* spin : {targetThreadSpin, targetFrameSpin})
        spin->setMinimumWidth(100);
    auto* threadLabel = new QLabel(QStringLiteral("线程号:"), targetRow);
    threadLabel->setMinimumWidth(80);
    target->addWidget(threadLabel);
    target->addWidget(targetThreadSpin);
    target->addWidget(new QLabel(QStringLiteral("帧号:"), targetRow));
    target->addWidget(targetFrameSpin);
    target->addStretch();
    area->addWidget(targetRow);

    relationCombo = pageChoiceCombo(nullptr, family.relations.texts());
    relationRow = rowWidget(modeArea, QStringLiteral("逻辑关系:"), relationCombo);
    area->addWidget(relationRow);

    QVBoxLayout* control = nullptr;
    controlPart = part(modeArea, &control);
    operationCombo = pageChoiceCombo(nullptr, {});
    // The operation's code travels as item data. codeOf is dereferenced without a check because
    // the texts come from the same family table.
    for (const QString& operation : family.operations.texts())
        operationCombo->addItem(operation, *family.operations.codeOf(operation));
    control->addWidget(rowWidget(controlPart, QStringLiteral("操作模式:"), operationCombo));
    // Made without a parent; rowWidget adopts it in the next step.
    singleThreadSpin = spinBox(nullptr, int(family.threads.minimum), int(family.threads.maximum));
    singleThreadRow = rowWidget(controlPart, QStringLiteral("线程号:"), singleThreadSpin);
    control->addWidget(singleThreadRow);
    QVBoxLayout* multi = nullptr;
    multiThreadPart = part(controlPart, &multi);
    startThreadSpin = spinBox(nullptr, int(family.threads.minimum), int(family.threads.maximum));
    endThreadSpin = spinBox(nullptr, int(family.threads.minimum), int(family.threads.maximum));
    multi->addWidget(rowWidget(multiThreadPart, QStringLiteral("起始线程号:"), startThreadSpin));
    multi->addWidget(rowWidget(multiThreadPart, QStringLiteral("结束线程号:"), endThreadSpin));
    control->addWidget(multiThreadPart);
    controlModeCombo = pageChoiceCombo(nullptr, family.actions.texts());
    controlModeRow = rowWidget(controlPart, QStringLiteral("控制模式:"), controlModeCombo);
    control->addWidget(controlModeRow);
    area->addWidget(controlPart);
    layout->addWidget(group);
    layout->addStretch();

    registerField(QStringLiteral("mode"), modeCombo);
    registerField(QStringLiteral("targetThread"), targetThreadSpin);
    registerField(QStringLiteral("targetFrame"), targetFrameSpin);
    registerField(QStringLiteral("relation"), relationCombo);
    registerField(QStringLiteral("opMode"), operationCombo);
    registerField(QStringLiteral("opThread"), singleThreadSpin);
    registerField(QStringLiteral("startThread"), startThreadSpin);
    registerField(QStringLiteral("endThread"), endThreadSpin);
    registerField(QStringLiteral("control"), controlModeCombo);
    // Connected after all rows exist, because the handlers touch them. Filling a combo already
    // emits currentIndexChanged when its first item arrives.
    connect(modeCombo, &QComboBox::currentIndexChanged, this, &FrameLoopPage::showMode);
    connect(operationCombo, &QComboBox::currentIndexChanged, this, &FrameLoopPage::showOperation);
    // A head typed with C detects, any other waits (a read line names the
    // mode after its own kind afterwards).
    connect(headEdit(), &QLineEdit::textChanged, this, &FrameLoopPage::followHead);

    // No mode change has been signalled yet, so the starting state is set by hand: the first mode
    // is selected under its waiting name, which leaves just the target row in view.
    relationRow->hide();
    controlPart->hide();
    singleThreadRow->hide();
    multiThreadPart->hide();
    controlModeRow->hide();
}

// Position 0 does not tell waiting from detecting, only the item's text does. This therefore has
// to run after a rename as well as after a mode change.
void FrameLoopPage::updateRelationRow()
{
    // Only a detection is joined to its rung by a relation.
    relationRow->setVisible(modeCombo->currentIndex() == 0 &&
                            modeCombo->itemText(0) == frameLoopFamily().modeOfKind(QStringLiteral("检测")));
}

// Modes 0 and 1 share the target thread and frame row; mode 2 replaces it with the control part.
void FrameLoopPage::showMode(int index)
{
    targetRow->setVisible(index != 2);
    controlPart->setVisible(index == 2);
    if (index == 2) {
        relationRow->hide();
        // The rows inside the control part were hidden at construction, and the operation combo
        // may not have changed since. Without this call the part would open without the row for
        // the selected operation.
        showOperation(operationCombo->currentIndex());
    } else {
        updateRelationRow();
    }
}

// Operation 0 asks for one thread and operation 1 for a first and a last thread. With another
// index neither is shown and the control mode row stands alone.
void FrameLoopPage::showOperation(int index)
{
    singleThreadRow->setVisible(index == 0);
    multiThreadPart->setVisible(index == 1);
    controlModeRow->show();
}

void FrameLoopPage::setCombinational(bool combinational)
{
    nameFirstMode(frameLoopFamily().modeOfKind(combinational ? QStringLiteral("检测") : QStringLiteral("等待")));
}

// A head such as "C10" or "c10" gives the detecting name. "L1" and an empty head give the waiting
// one.
void FrameLoopPage::followHead()
{
    setCombinational(headEdit()->text().startsWith(QLatin1Char('C'), Qt::CaseInsensitive));
}

void FrameLoopPage::nameFirstMode(const QString& mode)
{
    if (modeCombo->itemText(0) != mode)
        modeCombo->setItemText(0, mode);
    // Renaming an item leaves the current index as it is, so showMode is not triggered and the
    // relation row has to be updated here.
    updateRelationRow();
}

void FrameLoopPage::apply(const InstructionRecord& record)
{
    // Waiting and detecting are both the first mode, named after the kind a
    // line read carries, so that it keeps its kind in either section.
    const QString mode = record.value(QStringLiteral("mode"));
    const FrameLoopFamily& family = frameLoopFamily();
    const bool first = mode == family.modeOfKind(QStringLiteral("等待")) || mode == family.modeOfKind(QStringLiteral("检测"));
    // The first item may carry the other of the two names at this moment, so looking the mode up
    // by its text could miss. It is taken out of the copy given to the base class and selected by
    // position below.
    InstructionRecord rest = record;
    if (first)
        rest.fields.remove(QStringLiteral("mode"));
    RecordPage::apply(rest);
    // Comes after the base call, since a changed head runs followHead, which may rename the first
    // item. Naming it last lets the record win: a detecting line under an L head stays detecting.
    if (first) {
        nameFirstMode(mode);
        modeCombo->setCurrentIndex(0);
    }
    // Called directly because selecting the index that is already current emits no signal, and the
    // rows must match the record in that case too.
    showMode(modeCombo->currentIndex());
}

void FrameLoopPage::applySwitchDefaults()
{
    for (QSpinBox* spin : {sequenceSpin(), threadSpin(), frameSpin()}) {
        // The blocker lives for one pass of the loop, so each spin box is silent just while it is
        // reset and reports later edits normally.
        const QSignalBlocker blocker(spin);
        spin->setValue(1);
    }
    followHead();
    modeCombo->setCurrentIndex(0);
    // If the combo already stood at 0, the line above emitted nothing; this puts the rows right in
    // both cases.
    showMode(0);
    targetThreadSpin->setValue(1);
    targetFrameSpin->setValue(1);
    operationCombo->setCurrentIndex(0);
    relationCombo->setCurrentIndex(0);
    updateRelationRow();
}

// ---- pipe ---------------------------------------------------------------------

PipePage::PipePage(PageContext* context, QWidget* parent) : RecordPage(Pipe, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    buildBaseRow(layout, QStringLiteral("L"), 1, 1);
    auto* group = new QGroupBox(QStringLiteral("管道参数"), this);
    auto* rows = new QVBoxLayout(group);
    rows->setContentsMargins(10, 10, 10, 10);
    rows->setSpacing(8);
    modeCombo = pageChoiceCombo(group, pipeItems("mode"));
    addLabelledRow(rows, QStringLiteral("模式:"), modeCombo)->addStretch();
    // Creates the hidden container for one mode and points the caller's layout pointer at it.
    auto modeGroup = [&](QVBoxLayout** l) {
        QWidget* w = part(group, l);
        (*l)->setSpacing(8);
        rows->addWidget(w);
        w->hide();
        return w;
    };
    auto sized = [](QComboBox* combo) {
        combo->setMinimumWidth(120);
        combo->setMaximumWidth(180);
        combo->setMaximumHeight(24);
        return combo;
    };

    // This one pointer serves all four groups and is moved on by modeGroup, so rows have to be
    // added before the next group is created or they land in the wrong one.
    QVBoxLayout* l = nullptr;
    shiftGroup = modeGroup(&l);
    shiftDirectionCombo = sized(pageChoiceCombo(shiftGroup, pipeItems("direction")));
    auxStartBitCombo = bitCombo(shiftGroup, QStringLiteral("设置辅助起始位，可以选择B0-B9或手动输入"));
    endStartBitCombo = bitCombo(shiftGroup, QStringLiteral("设置结束起始位，可以选择B0-B9或手动输入"));
    addLabelledRow(l, QStringLiteral("移位方向:"), shiftDirectionCombo)->addStretch();
    addLabelledRow(l, QStringLiteral("辅助起始位:"), auxStartBitCombo)->addStretch();
    addLabelledRow(l, QStringLiteral("结束起始位:"), endStartBitCombo)->addStretch();

    transferGroup = modeGroup(&l);
    dataRegisterEdit = new QLineEdit(transferGroup);
    dataRegisterEdit->setFixedWidth(120);
    dataRegisterEdit->setPlaceholderText(QStringLiteral("选择数据寄存器"));
    dataRegisterButton = new QPushButton(QStringLiteral("选择变量"), transferGroup);
    dataRegisterButton->setFixedSize(60, 22);
    QHBoxLayout* dataRow = addLabelledRow(l, QStringLiteral("数据寄存器:"), dataRegisterEdit);
    dataRow->addWidget(dataRegisterButton);
    dataRow->addStretch();
    stateTypeCombo = sized(pageChoiceCombo(transferGroup, pipeItems("stateType")));
    portStartCombo = bitCombo(transferGroup, QString());
    portEndCombo = bitCombo(transferGroup, QString());
    addLabelledRow(l, QStringLiteral("状态类型:"), stateTypeCombo)->addStretch();
    addLabelledRow(l, QStringLiteral("端口起始位:"), portStartCombo)->addStretch();
    addLabelledRow(l, QStringLiteral("端口结束位:"), portEndCombo)->addStretch();

    // The new widgets are stored through the addresses of the page's members, so the members are
    // valid once the call returns.
    auto registerRow = [&](QWidget* owner, QVBoxLayout* into, const QString& label, QLineEdit** edit, QPushButton** button) {
        *edit = new QLineEdit(owner);
        (*edit)->setPlaceholderText(QStringLiteral("变量名或寄存器"));
        (*edit)->setStyleSheet(registerEditStyleSheet());
        *button = new QPushButton(QStringLiteral("选择变量"), owner);
        (*button)->setFixedSize(80, 24);
        (*button)->setToolTip(QStringLiteral("从当前节点变量中选择已配置的变量"));
        addLabelledRow(into, label, *edit, 96)->addWidget(*button);
    };
    auto idRow = [&](QWidget* owner, QVBoxLayout* into) {
        // Starts with the same value that the digit filter connected below falls back to.
        auto* edit = new QLineEdit(QStringLiteral("1"), owner);
        edit->setFixedWidth(80);
        edit->setToolTip(kPipeIdTip);
        addLabelledRow(into, QStringLiteral("管道ID:"), edit)->addStretch();
        return edit;
    };
    inGroup = modeGroup(&l);
    registerRow(inGroup, l, QStringLiteral("入管寄存器:"), &inRegisterEdit, &inSelectButton);
    inIdEdit = idRow(inGroup, l);
    outGroup = modeGroup(&l);
    outIdEdit = idRow(outGroup, l);
    registerRow(outGroup, l, QStringLiteral("出管寄存器:"), &outRegisterEdit, &outSelectButton);
    layout->addWidget(group);
    layout->addStretch();

    // The state type combo was filled before its signal is connected, so the port lists are
    // matched to its first choice by hand.
    fillPorts();
    registerField(QStringLiteral("mode"), modeCombo);
    registerField(QStringLiteral("startBit"), auxStartBitCombo);
    registerField(QStringLiteral("direction"), shiftDirectionCombo);
    registerField(QStringLiteral("endBit"), endStartBitCombo);
    registerField(QStringLiteral("dataRegister"), dataRegisterEdit);
    registerField(QStringLiteral("stateType"), stateTypeCombo);
    registerField(QStringLiteral("startPort"), portStartCombo);
    registerField(QStringLiteral("endPort"), portEndCombo);
    registerField(QStringLiteral("inRegister"), inRegisterEdit);
    registerField(QStringLiteral("inPipeId"), inIdEdit);
    registerField(QStringLiteral("outRegister"), outRegisterEdit);
    registerField(QStringLiteral("outPipeId"), outIdEdit);

    connect(modeCombo, &QComboBox::currentIndexChanged, this, &PipePage::showModeGroup);
    connect(stateTypeCombo, &QComboBox::currentIndexChanged, this, &PipePage::fillPorts);
    const std::pair<QPushButton*, std::pair<QLineEdit*, RegisterPickerTexts>> pickers[] = {
        {dataRegisterButton, {dataRegisterEdit, pipeDataRegisterPicker()}},
        {inSelectButton, {inRegisterEdit, pipeInRegisterPicker()}},
        {outSelectButton, {outRegisterEdit, pipeOutRegisterPicker()}}};
    for (const auto& [button, target] : pickers) {
        // The edit and the texts are copied into the lambda by init-capture: the array is local to
        // the constructor and gone by the time a button is clicked.
        connect(button, &QPushButton::clicked, this, [this, field = target.first, texts = target.second] {
            pickIntoText(*this->context(), texts, field, false, [this] { emit fieldEdited(); });
        });
    }
    for (QLineEdit* id : {inIdEdit, outIdEdit}) {
        // A pipe id is a positive number; the controller has no pipe 0.
        connect(id, &QLineEdit::textChanged, this, [id](const QString& typed) {
            // Static, so the pattern is compiled once and not on each keystroke.
            static const QRegularExpression notDigit(QStringLiteral("[^0-9]"));
            QString digits = typed;
            digits.remove(notDigit);
            bool ok = false;
            // "a12" becomes "12", while "00" and an emptied field become "1". A number too large
            // for int makes toInt return 0 with ok false; the test of ok keeps it from being taken
            // for zero, so its digits stay.
            if (digits.isEmpty() || (digits.toInt(&ok) == 0 && ok))
                digits = QStringLiteral("1");
            // setText emits textChanged again and re-enters this handler. The second pass finds
            // nothing to change, which ends the recursion.
            if (digits != typed)
                id->setText(digits);
        });
    }
    // Each field takes the registers its picker lists: a type outside them
    // is refused as such before the register is looked for.
    const auto withFive = [](const QStringList& types) {
        // Builds one sample register for each allowed type: type G gives the example G5.
        QStringList examples;
        for (const QString& t : types)
            examples << t + QLatin1Char('5');
        return examples;
    };
    const QStringList inTypes = pipeInRegisterPicker().types;
    const QStringList outTypes = pipeOutRegisterPicker().types;
    attachRegisterFieldCheck(inRegisterEdit, inTypes, QStringLiteral("管道入管寄存器 输入不合法"), withFive(inTypes));
    attachRegisterFieldCheck(outRegisterEdit, outTypes, QStringLiteral("管道出管寄存器 输入不合法"), withFive(outTypes));
    // The four groups stay hidden until the page is switched to or filled
    // from a line, which shows the group of the mode then chosen.
}

// Compares texts and not positions, because setCombinational rebuilds the mode list and a mode's
// index can change. With a text that matches none, all four groups are hidden.
void PipePage::showModeGroup()
{
    const QString mode = modeCombo->currentText();
    shiftGroup->setVisible(mode == QStringLiteral("状态移位"));
    transferGroup->setVisible(mode == QStringLiteral("数据转位"));
    inGroup->setVisible(mode == QStringLiteral("数据入管"));
    outGroup->setVisible(mode == QStringLiteral("数据出管"));
}

// Rebuilds both port lists for the state type and drops the ports chosen so far: outputs start at
// DO0.0, flags at B0. Code that has ports to set must do so after this call.
void PipePage::fillPorts()
{
    const bool outputs = stateTypeCombo->currentText() == QStringLiteral("输出");
    for (QComboBox* combo : {portStartCombo, portEndCombo}) {
        // Clearing and refilling would otherwise report index changes for entries the user never
        // chose.
        const QSignalBlocker blocker(combo);
        combo->clear();
        if (outputs) {
            populateDoComboWithAliases(combo, context()->devices());
            setSignalIdPreferData(combo, QStringLiteral("DO0.0"));
        } else {
            combo->addItems(flagBits());
            combo->setCurrentText(QStringLiteral("B0"));
        }
    }
}

void PipePage::attachRegisterFieldCheck(QLineEdit* field, const QStringList& allowedTypes, const QString& title,
                                        const QStringList& examples)
{
    // The rule is collected here so that both checked fields differ in types, title and examples
    // alone. The host passes a callback through which the check can emit fieldEdited on this page.
    RegisterFieldRule rule;
    rule.style = RegisterFieldStyle::Pipe;
    rule.allowedTypes = allowedTypes;
    rule.label = title;
    rule.examples = examples;
    bindRegisterField(RegisterFieldHost{context(), [this] { emit fieldEdited(); }}, field, rule);
}

// The port combos can list outputs with their aliases, so the shown text is not the one to store.
// Both ports go through canonicalFromDoCombo, the other keys through the base class.
QString PipePage::fieldText(const QString& key) const
{
    if (key == QLatin1String("startPort"))
        return canonicalFromDoCombo(portStartCombo);
    if (key == QLatin1String("endPort"))
        return canonicalFromDoCombo(portEndCombo);
    return RecordPage::fieldText(key);
}

void PipePage::apply(const InstructionRecord& record)
{
    InstructionRecord rest = record;
    // The port lists follow the state type, so it goes first.
    if (record.has(QStringLiteral("stateType"))) {
        setFieldText(QStringLiteral("stateType"), record.value(QStringLiteral("stateType")));
        // Setting the type the combo already shows emits no change, so the lists are rebuilt
        // directly. This also puts both ports back to their defaults when the record names none.
        fillPorts();
    }
    // These three are handled here. Left in the copy, the state type would be set a second time,
    // and the ports would be written by the base class instead of setSignalIdPreferData.
    for (const char* key : {"stateType", "startPort", "endPort"})
        rest.fields.remove(QString::fromLatin1(key));
    RecordPage::apply(rest);
    const std::pair<const char*, QComboBox*> ports[] = {{"startPort", portStartCombo}, {"endPort", portEndCombo}};
    // Runs after the lists are rebuilt; a port set earlier would be wiped by fillPorts.
    for (const auto& [key, combo] : ports)
        if (record.has(QString::fromLatin1(key)))
            setSignalIdPreferData(combo, record.value(QString::fromLatin1(key)));
    // A record whose mode equals the current one triggers no signal, and at first use all groups
    // are still hidden.
    showModeGroup();
}

void PipePage::setCombinational(bool combinational)
{
    // Read before the list is cleared, as clearing loses the selection.
    const QString previous = modeCombo->currentText();
    // Each editor offers the modes whose forms stand in its sections.
    const PipeFamily& pipe = pipeFamily();
    QStringList modes;
    // sections is a set of bit flags, so a form that carries both bits is offered in both kinds of
    // section.
    for (const InstructionForm* form : {&pipe.shift, &pipe.toBits, &pipe.into, &pipe.outOf})
        if (form->sections & (combinational ? CombinationalSection : SequentialSection))
            modes << form->name;
    {
        // Keeps showModeGroup from running on the half-filled list while it is rebuilt.
        const QSignalBlocker blocker(modeCombo);
        modeCombo->clear();
        modeCombo->addItems(modes);
        // Keeps the previous mode if the new list still has it. Otherwise indexOf returns -1 and
        // qMax turns that into 0, the first mode offered.
        modeCombo->setCurrentIndex(qMax(0, int(modes.indexOf(previous))));
    }
    // The signal was blocked during the rebuild, so the visible group is brought into line here.
    showModeGroup();
}

void PipePage::applySwitchDefaults()
{
    for (QSpinBox* spin : {sequenceSpin(), threadSpin(), frameSpin()}) {
        const QSignalBlocker blocker(spin);
        spin->setValue(1);
    }
    // Rebuilds the mode list for the head in use. The mode is not reset: it survives if the new
    // section offers it.
    setCombinational(context()->headPrefix() == QLatin1String("C"));
    // Set silently, so emptying the registers does not set off their textChanged handlers.
    setQuietly(inRegisterEdit, QString());
    setQuietly(outRegisterEdit, QString());
    setQuietly(inIdEdit, QStringLiteral("1"));
    setQuietly(outIdEdit, QStringLiteral("1"));
}

// ---- clock --------------------------------------------------------------------

namespace {

struct CronField {
    const char* name;
    const char* initial;
    // An initializer_list does not own its elements. Here they last as long as the namespace-scope
    // table; a CronField filled in by later assignment would be left pointing at dead ones.
    std::initializer_list<std::pair<const char*, const char*>> presets;  // menu text, value
};

// The order second, minute, hour, day, month, week is shared by the template values, the record
// keys in the constructor and the parts in refreshSummary, which are matched by index. A change of
// order has to be made in all of them. The initial texts together read 0 0 * * * *, which is every
// full hour.
const CronField kCronFields[] = {
    {"秒", "0", {{"每秒 *", "*"}, {"0 秒", "0"}, {"每5秒", "*/5"}, {"每10秒", "*/10"}, {"每30秒", "*/30"}}},
    {"分", "0",
     {{"每分 *", "*"}, {"0 分", "0"}, {"30 分", "30"}, {"每5分钟", "*/5"}, {"每10分钟", "*/10"}, {"每15分钟", "*/15"},
      {"每30分钟", "*/30"}}},
    {"时", "*",
     {{"每小时 *", "*"}, {"每2小时", "*/2"}, {"每6小时", "*/6"}, {"9-18点", "9-18"}, {"8点", "8"}, {"12点", "12"}, {"0点", "0"}}},
    {"日", "*", {{"每天 *", "*"}, {"1号", "1"}, {"15号", "15"}, {"每2天", "*/2"}, {"1-15号", "1-15"}}},
    {"月", "*", {{"每月 *", "*"}, {"1月", "1"}, {"6月", "6"}, {"12月", "12"}, {"1-6月", "1-6"}}},
    {"周", "*",
     {{"每天 *", "*"}, {"工作日 1-5", "1-5"}, {"周末 6,7", "6,7"}, {"周一 1", "1"}, {"周五 5", "5"}, {"周日 7", "7"}}},
};

struct CronTemplate {
    const char* button;
    // One value per row of kCronFields, in the same order.
    const char* values[6];
};

const CronTemplate kCronTemplates[] = {
    {"工作日 8:30", {"0", "30", "8", "*", "*", "1-5"}},
    {"每整点", {"0", "0", "*", "*", "*", "*"}},
    {"每30分钟", {"0", "*/30", "*", "*", "*", "*"}},
};

// The combo always shows "预设…". It keeps its width, as the fields keep
// theirs: a column narrower than the page scrolls instead.
const char* const kClockComboStyle =
    "QComboBox {   border: 1px solid #ccc;   border-radius: 3px;   padding: 4px 8px;   font-size: 13px;   height: 28px;   "
    "min-width: 180px;}QComboBox:focus {   border-color: #3498db;}QComboBox::drop-down {   border: none;   width: 20px;}"
    "QComboBox QAbstractItemView {   selection-background-color: #3498db;   selection-color: white;   font-size: 13px;   "
    "min-height: 80px;   max-height: 200px;}";

// One cron field row: its bold name, its line edit and its preset menu.
void addCronFieldRow(QVBoxLayout* into, QWidget* group, const CronField& f, QLineEdit** edit, QComboBox** presets)
{
    auto* row = new QHBoxLayout;
    auto* name = new QLabel(QString::fromUtf8(f.name) + QStringLiteral("："), group);
    name->setFixedWidth(40);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    *edit = new QLineEdit(QString::fromUtf8(f.initial), group);
    (*edit)->setPlaceholderText(QString::fromUtf8(f.initial));
    (*edit)->setMinimumWidth(180);
    *presets = new QComboBox(group);
    (*presets)->addItem(QStringLiteral("预设…"), QString());
    // The caption added above is item 0 with an empty value, so the real presets start at index 1.
    // The handler in ClockPage counts on this.
    for (const auto& [text, value] : f.presets)
        (*presets)->addItem(QString::fromUtf8(text), QString::fromUtf8(value));
    (*presets)->setMinimumWidth(150);
    (*presets)->setMaximumWidth(200);
    (*presets)->setMaximumHeight(32);
    (*presets)->setStyleSheet(QString::fromUtf8(kClockComboStyle));
    row->addWidget(name);
    row->addWidget(*edit, 1);
    row->addWidget(*presets);
    into->addLayout(row);
}

QLabel* summaryLabel(QWidget* parent, const QString& style)
{
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setFixedHeight(25);
    label->setStyleSheet(style);
    // The labels show what was typed into the fields. Plain text stops QLabel from detecting
    // markup in it and rendering it as rich text.
    label->setTextFormat(Qt::PlainText);
    // A long expression or meaning is cut inside its box instead of
    // widening the page past the node dialog's column.
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    return label;
}

}  // namespace

ClockPage::ClockPage(PageContext* context, QWidget* parent) : RecordPage(Clock, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    buildBaseRow(layout, QStringLiteral("C"), 3, 3);
    auto* group = new QGroupBox(QStringLiteral("时钟参数（cron 表达式）"), this);
    auto* rows = new QVBoxLayout(group);

    // Passes no field widget; the template buttons are added to the returned row layout instead.
    auto* templates = addLabelledRow(rows, QStringLiteral("常用模板:"), nullptr);
    QList<QPushButton*> templateButtons;
    for (const CronTemplate& t : kCronTemplates) {
        auto* button = new QPushButton(QString::fromUtf8(t.button), group);
        templates->addWidget(button);
        templateButtons << button;
    }
    templates->addStretch();

    auto* fieldRows = new QVBoxLayout;
    fieldRows->setSpacing(6);
    for (const CronField& f : kCronFields) {
        QLineEdit* edit = nullptr;
        QComboBox* presets = nullptr;
        addCronFieldRow(fieldRows, group, f, &edit, &presets);
        // Both lists grow in table order, so one index finds the edit, the preset menu, the record
        // key and the template value of the same field.
        fieldEdits << edit;
        presetCombos << presets;
    }
    rows->addLayout(fieldRows);
    expressionLabel = summaryLabel(group, QStringLiteral("background-color: white; padding: 2px 5px; font-family: Consolas, monospace;"));
    meaningLabel = summaryLabel(group, QStringLiteral("background-color: white; padding: 2px 5px;"));
    addLabelledRow(rows, QStringLiteral("表达式:"), expressionLabel);
    addLabelledRow(rows, QStringLiteral("含义:"), meaningLabel);
    layout->addWidget(group);
    layout->addStretch();

    const char* keys[] = {"second", "minute", "hour", "day", "month", "week"};
    for (int i = 0; i < fieldEdits.size(); ++i) {
        QLineEdit* edit = fieldEdits.at(i);
        registerField(QString::fromLatin1(keys[i]), edit);
        connect(edit, &QLineEdit::textChanged, this, &ClockPage::refreshSummary);
        QComboBox* presets = presetCombos.at(i);
        connect(presets, &QComboBox::currentIndexChanged, this, [edit, presets](int index) {
            // Index 0 is the caption and -1 means no selection; neither carries a value to copy.
            if (index <= 0)
                return;
            const QString value = presets->itemData(index).toString();
            if (!value.isEmpty())
                edit->setText(value);
            // The menu always offers its presets again.
            const QSignalBlocker blocker(presets);
            presets->setCurrentIndex(0);
        });
    }
    for (int t = 0; t < templateButtons.size(); ++t) {
        // The lambda keeps just the template's index, which stays valid because the table is a
        // constant. Fields whose text changes refresh the summary one by one, so it passes through
        // mixed states before the sixth value is in.
        connect(templateButtons.at(t), &QPushButton::clicked, this, [this, t] {
            for (int i = 0; i < fieldEdits.size(); ++i)
                fieldEdits.at(i)->setText(QString::fromUtf8(kCronTemplates[t].values[i]));
        });
    }
    // A second way to refresh beside textChanged: text put into a field while its signals are
    // blocked reaches the summary at the next tick, within about a second.
    summaryTimer = new QTimer(this);
    summaryTimer->setInterval(1000);
    connect(summaryTimer, &QTimer::timeout, this, &ClockPage::refreshSummary);
    summaryTimer->start();
    // Fills the labels at once instead of leaving them blank until the first tick.
    refreshSummary();
}

// Builds a new schedule from the current texts on each call and keeps no state between calls, so
// it may run at any time after the constructor has made the edits and labels.
void ClockPage::refreshSummary()
{
    ClockSchedule schedule;
    // Pointers to the schedule's members in the order of fieldEdits, so the loop can fill them by
    // index. The texts are passed on as typed, without trimming or checking here.
    QString* parts[] = {&schedule.second, &schedule.minute, &schedule.hour, &schedule.day, &schedule.month, &schedule.weekday};
    for (int i = 0; i < fieldEdits.size(); ++i)
        *parts[i] = fieldEdits.at(i)->text();
    expressionLabel->setText(schedule.expression());
    meaningLabel->setText(schedule.meaning());
}
