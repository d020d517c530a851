/*
 * Builds the pages that edit delay, count and combinational count instructions, and moves values
 * between their widgets, an InstructionRecord and the typed variable store. A register is typed or
 * picked in a visible text field, but the line takes its type and index from a hidden combo box
 * and spin box, which the pickers and the rules given to bindRegisterField set. apply() lets
 * RecordPage fill the fields first and then derives the visible mode and register text from them.
 * On the delay page, a change in a register time field is written to its register at once, so code
 * that merely shows a value there must block its signals.
 */
#include "instruction_editor/timing_pages.h"

#include <QCheckBox>
#include "dialogs/user_dialogs.h"
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>
#include <vector>

#include "instruction_editor/editor_hooks.h"
#include "instruction_editor/jump_target_chooser.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/page_pickers.h"
#include "instruction_editor/register_pickers.h"
#include "instruction_editor/register_field_check.h"
#include "instruction_editor/variable_picker_rules.h"
#include "language/family_count.h"
#include "language/family_delay.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace {

const QString kPickerTip = QStringLiteral("从当前节点变量中选择已配置的变量");

// What register k of an hour-minute block holds.
QString timePartName(int k)
{
    // k is the offset from the block's first register and must lie in 0 to 3; k = 2 gives "秒".
    static const QStringList parts{QStringLiteral("时"), QStringLiteral("分"), QStringLiteral("秒"), QStringLiteral("毫秒")};
    return parts.at(k);
}

QWidget* modeContainer(QWidget* parent, QBoxLayout** layout, bool vertical)
{
    // Each mode gets one container, so switching modes takes a single setVisible per mode. The
    // layout comes back through the pointer for the caller to fill.
    auto* w = new QWidget(parent);
    *layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(w)) : static_cast<QBoxLayout*>(new QHBoxLayout(w));
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return w;
}

QSpinBox* rangeSpin(QWidget* parent, int lo, int hi, int value)
{
    auto* spin = new QSpinBox(parent);
    // The range goes first because setValue clamps to the current one: with the default 0 to 99, a
    // start value of 150 would be cut to 99.
    spin->setRange(lo, hi);
    spin->setValue(value);
    return spin;
}

// The hidden selection a register field resolves into: never shown, only
// the writer, the check and the pickers use it.
void makeHiddenSelection(QWidget* parent, const RegisterChoice& registers, QComboBox** combo, QSpinBox** spin)
{
    *combo = new QComboBox(parent);
    (*combo)->addItem(registers.letters().constFirst());
    *spin = rangeSpin(parent, int(registers.indexes().minimum), int(registers.indexes().maximum), 0);
    for (QWidget* w : {static_cast<QWidget*>(*combo), static_cast<QWidget*>(*spin)}) {
        // Code can still set a disabled, hidden widget, but the user cannot reach it by mouse or
        // keyboard.
        w->setEnabled(false);
        w->hide();
    }
}

QLineEdit* newRegisterEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(QStringLiteral("变量名或寄存器"));
    edit->setStyleSheet(registerEditStyleSheet());
    return edit;
}

QPushButton* pickerButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("选择变量"), parent);
    button->setFixedSize(80, 24);
    button->setToolTip(kPickerTip);
    return button;
}

// Four spin boxes "h : m : s : last" without step buttons, up to these maxima.
QList<QSpinBox*> timeSpinRow(QBoxLayout* into, QWidget* parent, const std::array<int, 4>& maxima, QList<QSpinBox*>* spins)
{
    auto* row = addLabelledRow(into, QStringLiteral("延时时间:"), nullptr);
    const int widths[] = {60, 60, 60, 70};
    // The boxes are appended and later addressed by part number, so the list has to arrive empty
    // for index 0 to be the hours.
    for (int k = 0; k < 4; ++k) {
        if (k > 0)
            row->addWidget(new QLabel(QStringLiteral(":"), parent));
        QSpinBox* spin = rangeSpin(parent, 0, maxima[k], 0);
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setFixedWidth(widths[k]);
        row->addWidget(spin);
        *spins << spin;
    }
    row->addStretch();
    return *spins;
}

// The hidden type and index that a register field's line is written from.
void applyRegisterSelection(QComboBox* combo, QSpinBox* spin, const QString& type, int index)
{
    // Change handlers stay silent here, so a caller that needs their effect must ask for it, as
    // selectTimeBlock does by calling loadRegisterTimes itself.
    const QSignalBlocker a(combo), b(spin);
    // findText returns -1 for a type the combo box does not hold; the current type then stays,
    // while the index is still set.
    const int item = combo->findText(type, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item >= 0)
        combo->setCurrentIndex(item);
    spin->setValue(index);
}

void resetQuietly(QComboBox* combo, QSpinBox* spin)
{
    const QSignalBlocker a(combo), b(spin);
    // An empty combo box has no item 0 to return to.
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    spin->setValue(0);
}

QString pageNodeId(const PageContext* context)
{
    const NodeHooks& node = context->node();
    // The hook may be unset; lookups then get an empty node id.
    return node.nodeId ? node.nodeId() : QString();
}

// The display shows the selection's variable, as a picker would.
void showSelectionQuietly(QLineEdit* display, const QComboBox* type, const QSpinBox* index, const QString& nodeId)
{
    // The text is derived from the selection, so listeners on the field must not take it for
    // something the user typed.
    const QSignalBlocker blocker(display);
    display->setText(registerSelectionDisplay(type->currentText(), index->value(), nodeId));
}

// A register read from a line shows the variable it names, with the variable's
// particulars as its tool tip; a register the store does not hold is left
// empty and asks to be configured. Letters that name no table leave it as is.
void showReadRegister(QLineEdit* display, const QComboBox* type, const QSpinBox* index, const QString& nodeId)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    // The table is null both when there is no store and when the type has no table; either way the
    // field is left untouched.
    TypedVariableTable* table = store ? store->getTable(type->currentText()) : nullptr;
    if (!table)
        return;
    const QSignalBlocker blocker(display);
    const VariableEntry* entry = table->getVariable(scopedVariablePosition(table, index->value(), nodeId));
    if (entry && !entry->name.isEmpty()) {
        // The alias is preferred, and the name stands in when the alias is empty.
        display->setText(entry->alias.isEmpty() ? entry->name : entry->alias);
        display->setToolTip(plainToolTip(pickedVariableToolTip(*entry, type->currentText(), index->value())));
        return;
    }
    // Placeholder text is visible only in an empty field, so the old text has to go first.
    display->clear();
    display->setToolTip(QString());
    display->setPlaceholderText(QStringLiteral("变量未定义，请配置变量"));
}

}  // namespace

// An entry is shown by its alias, or by its name if it has no alias. Without a store, table or
// entry the register itself is written out: type X with index 12 gives "X12". That is where it
// differs from showReadRegister, which empties the field for an unknown register.
QString registerSelectionDisplay(const QString& type, int index, const QString& nodeId)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    TypedVariableTable* table = store ? store->getTable(type) : nullptr;
    const VariableEntry* entry = table ? table->getVariable(scopedVariablePosition(table, index, nodeId)) : nullptr;
    if (!entry)
        return type + QString::number(index);
    return entry->alias.isEmpty() ? entry->name : entry->alias;
}

// ---- delay -------------------------------------------------------------------

DelayPage::DelayPage(PageContext* context, QWidget* parent) : RecordPage(Delay, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    buildBaseRow(layout, QStringLiteral("L"), 3, 3);
    auto* group = new QGroupBox(QStringLiteral("延时参数"), this);
    auto* rows = new QVBoxLayout(group);

    // The order of these choices is the mode number, and showMode lists its containers in the same
    // order; a new mode has to be added at the same place in both.
    modeCombo = pageChoiceCombo(group, {QStringLiteral("数值模式"), QStringLiteral("数值时分模式"), QStringLiteral("单寄存器模式"),
                                        QStringLiteral("寄存器时分模式")});
    modeCombo->setMinimumWidth(150);
    modeCombo->setMaximumWidth(200);
    modeCombo->setMaximumHeight(24);
    addLabelledRow(rows, QStringLiteral("延时模式:"), modeCombo)->addStretch();

    // Reused for each container in turn: modeContainer points it at the new layout, so rows must
    // be added before the next call.
    QBoxLayout* l = nullptr;
    valueRow = modeContainer(group, &l, false);
    valueLabel = new QLabel(QStringLiteral("延时值(10ms):"), valueRow);
    const DelayFamily& family = delayFamily();
    valueSpin = rangeSpin(valueRow, int(family.steps.minimum), int(family.steps.maximum), 10);
    l->addWidget(valueLabel);
    l->addWidget(valueSpin);
    l->addStretch();
    rows->addWidget(valueRow);

    timeRow = modeContainer(group, &l, true);
    // A time's parts are durations as long as the line may carry.
    const int part = int(family.timeParts.maximum);
    timeSpinRow(l, timeRow, {part, part, part, part}, &timeSpins);
    timeFormatLabel = new QLabel(QStringLiteral("格式：时：分：秒：10毫秒"), timeRow);
    timeFormatLabel->setStyleSheet(QStringLiteral("QLabel { font-size: 11px; }"));
    l->addWidget(timeFormatLabel);
    rows->addWidget(timeRow);

    regRow = modeContainer(group, &l, true);
    regDisplayEdit = newRegisterEdit(regRow);
    regSelectButton = pickerButton(regRow);
    addLabelledRow(l, QStringLiteral("变量:"), regDisplayEdit, 96)->addWidget(regSelectButton);
    // Created before the fields are registered and bound further down, since those calls take
    // these pointers.
    makeHiddenSelection(this, family.registers, &regTypeCombo, &regIndexSpin);
    rows->addWidget(regRow);

    regTimeRow = modeContainer(group, &l, true);
    regTimeDisplayEdit = newRegisterEdit(regTimeRow);
    regTimeSelectButton = pickerButton(regTimeRow);
    addLabelledRow(l, QStringLiteral("变量:"), regTimeDisplayEdit, 96)->addWidget(regTimeSelectButton);
    // The register times show what the registers hold, as a time of day.
    const PageSchema& schema = pageSchema(Delay);
    std::array<int, 4> shown{};
    const char* const displays[] = {"dispHours", "dispMinutes", "dispSeconds", "dispHundredths"};
    // The result of field() is dereferenced unchecked, so each of the four names must exist in the
    // delay schema.
    for (int k = 0; k < 4; ++k)
        shown[k] = int(schema.field(QString::fromLatin1(displays[k]))->maximum);
    timeSpinRow(l, regTimeRow, shown, &regTimeSpins);
    // A change in these boxes writes to registers, so they stay disabled until a block of
    // registers has been chosen.
    for (QSpinBox* spin : regTimeSpins)
        spin->setEnabled(false);
    auto* regTimeFormat = new QLabel(QStringLiteral("格式：时：分：秒：10毫秒"), regTimeRow);
    regTimeFormat->setStyleSheet(QStringLiteral("QLabel { font-size: 11px; }"));
    l->addWidget(regTimeFormat);
    makeHiddenSelection(this, family.registers, &regTimeTypeCombo, &regTimeIndexSpin);
    rows->addWidget(regTimeRow);


    layout->addWidget(group);
    layout->addStretch();

    registerModeField(QStringLiteral("mode"), modeCombo);
    registerField(QStringLiteral("value"), valueSpin);
    const char* timeKeys[] = {"hours", "minutes", "seconds", "subsecond"};
    const char* regTimeKeys[] = {"dispHours", "dispMinutes", "dispSeconds", "dispHundredths"};
    // Keys and boxes are paired by position, so both key lists must keep the order hours, minutes,
    // seconds, last part.
    for (int k = 0; k < 4; ++k) {
        registerField(QString::fromLatin1(timeKeys[k]), timeSpins.at(k));
        registerField(QString::fromLatin1(regTimeKeys[k]), regTimeSpins.at(k));
        // k is captured by value and becomes the offset from the block's first register, so the
        // third box writes to start + 2.
        connect(regTimeSpins.at(k), &QSpinBox::valueChanged, this, [this, k](int v) { writeRegisterTime(k, v); });
    }
    registerField(QStringLiteral("regType"), regTypeCombo);
    registerField(QStringLiteral("regIndex"), regIndexSpin);
    registerField(QStringLiteral("regDisplay"), regDisplayEdit);
    registerField(QStringLiteral("hmRegType"), regTimeTypeCombo);
    registerField(QStringLiteral("hmRegIndex"), regTimeIndexSpin);
    // This field is not registered under a record key, as regDisplay is, so its edits have to be
    // marked separately.
    markEditsOf(regTimeDisplayEdit);
    connect(modeCombo, &QComboBox::currentIndexChanged, this, &DelayPage::showMode);
    // Only a change of index triggers this reload; paths that set the selection quietly load the
    // values themselves.
    connect(regTimeIndexSpin, &QSpinBox::valueChanged, this, &DelayPage::loadRegisterTimes);
    connect(regSelectButton, &QPushButton::clicked, this, [this] {
        pickIntoSelection(*this->context(), delayRegisterPicker(), this, regTypeCombo, regIndexSpin, regDisplayEdit,
                          [this] { emit fieldEdited(); });
    });
    connect(regTimeSelectButton, &QPushButton::clicked, this, &DelayPage::pickTimeBlock);

    const RegisterFieldHost host{context, [this] { emit fieldEdited(); }};
    RegisterFieldRule single;
    single.style = RegisterFieldStyle::Selection;
    single.allowedTypes = family.registers.letters();
    single.label = QStringLiteral("单寄存器变量");
    single.apply = [this](const QString& type, int index) { applyRegisterSelection(regTypeCombo, regIndexSpin, type, index); };
    single.reset = [this] { resetQuietly(regTypeCombo, regIndexSpin); };
    // The check gets the hidden spin box's own maximum. Past that limit setValue would clamp, and
    // with a maximum of 99 an index of 120 would silently become register 99.
    single.largestIndex = regIndexSpin->maximum();
    bindRegisterField(host, regDisplayEdit, single);

    RegisterFieldRule block;
    block.style = RegisterFieldStyle::TimeBlock;
    block.allowedTypes = family.registers.letters();
    block.label = QStringLiteral("寄存器时分变量");
    block.apply = [this](const QString& type, int index) { selectTimeBlock(type, index); };
    auto disableTimes = [this] {
        for (QSpinBox* spin : regTimeSpins)
            spin->setEnabled(false);
    };
    // reset puts the hidden selection back to its first type and index 0, whereas cleared, set
    // below, only disables the time boxes and keeps the selection.
    block.reset = [this, disableTimes] {
        resetQuietly(regTimeTypeCombo, regTimeIndexSpin);
        disableTimes();
    };
    block.cleared = disableTimes;
    block.largestIndex = regTimeIndexSpin->maximum();
    // Rewrites the text from the hidden selection, so the field again names the register the line
    // is written from.
    block.restore = [this] { showSelectionQuietly(regTimeDisplayEdit, regTimeTypeCombo, regTimeIndexSpin, nodeId()); };
    bindRegisterField(host, regTimeDisplayEdit, block);
    // The combo box already stands at 0 and will not signal that, so the other three rows must be
    // hidden by hand.
    showMode(0);
}

void DelayPage::showMode(int index)
{
    const QList<QWidget*> containers{valueRow, timeRow, regRow, regTimeRow};
    // Exactly one container matches a valid index; an index of -1, a combo box without a
    // selection, hides all four.
    for (int i = 0; i < containers.size(); ++i)
        containers.at(i)->setVisible(i == index);
}

QString DelayPage::nodeId() const
{
    return pageNodeId(context());
}

// Looked up anew on each call, so it follows the currently selected type. The result is null
// without a store or a matching table, and callers have to check for that.
TypedVariableTable* DelayPage::timeTable() const
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    return store ? store->getTable(regTimeTypeCombo->currentText()) : nullptr;
}

// A block is four registers in a row: from start 10, register 10 holds the hours, 11 the minutes,
// 12 the seconds and 13 the last part. Each index is resolved on its own for this node, and a
// register without an entry shows 0.
void DelayPage::loadRegisterTimes()
{
    TypedVariableTable* table = timeTable();
    if (!table)
        return;
    const QString node = nodeId();
    const int start = regTimeIndexSpin->value();
    for (int k = 0; k < 4; ++k) {
        const VariableEntry* entry = table->getVariable(scopedVariablePosition(table, start + k, node));
        // Showing a register's value is no edit of it.
        const QSignalBlocker blocker(regTimeSpins.at(k));
        // The spin box clamps a value outside its range, which is what warnAboutClampedTimes looks
        // for afterwards.
        regTimeSpins.at(k)->setValue(entry ? entry->value.toInt() : 0);
    }
    // The blocked boxes report nothing, so the page signals one edit for the whole block.
    emit fieldEdited();
}

// Runs on each change of a register time box and stores the value in register start + part.
// Without a table or a configured register nothing is written.
void DelayPage::writeRegisterTime(int part, int value)
{
    TypedVariableTable* table = timeTable();
    if (!table)
        return;
    const int position = scopedVariablePosition(table, regTimeIndexSpin->value() + part, nodeId());
    // The order of the test matters: a negative position means the register is not configured, and
    // setValue must not be called with it.
    if (position < 0 || table->setValue(position, value))
        return;
    // A read-only register keeps its value, and the page shows it.
    const VariableEntry* entry = table->getVariable(position);
    // Putting the old value back would otherwise emit valueChanged and call this method again.
    const QSignalBlocker blocker(regTimeSpins.at(part));
    regTimeSpins.at(part)->setValue(entry ? entry->value.toInt() : 0);
}

// Used when a typed block is accepted. The selection is set without signals, so loading is
// requested here, and it must come before the warning, which compares the boxes with the store.
void DelayPage::selectTimeBlock(const QString& type, int index)
{
    applyRegisterSelection(regTimeTypeCombo, regTimeIndexSpin, type, index);
    for (QSpinBox* spin : regTimeSpins)
        spin->setEnabled(true);
    loadRegisterTimes();
    warnAboutClampedTimes();
}

void DelayPage::pickTimeBlock()
{
    pickIntoSelection(*context(), delayRegisterPicker(), this, regTimeTypeCombo, regTimeIndexSpin, regTimeDisplayEdit,
                      [this] { showPickedTimeBlock(); });
}

// Only the variable's name may have changed, not the chosen register, so the new text is set
// without signals.
void DelayPage::showRegisterAfterManaging()
{
    const QSignalBlocker blocker(regDisplayEdit);
    refreshRegisterDisplay(regDisplayEdit, regTypeCombo->currentText(), regIndexSpin->value(), nodeId());
}

// Runs after a pick. The first register must be configured for the boxes to be enabled; gaps among
// the other three only bring a warning, and their boxes show 0.
void DelayPage::showPickedTimeBlock()
{
    TypedVariableTable* table = timeTable();
    const QString type = regTimeTypeCombo->currentText();
    const int start = regTimeIndexSpin->value();
    const QString node = nodeId();
    if (!table || scopedVariablePosition(table, start, node) < 0) {
        // The pick still changed the selection, so it counts as an edit even when there is nothing
        // to load.
        emit fieldEdited();
        return;
    }
    for (QSpinBox* spin : regTimeSpins)
        spin->setEnabled(true);
    QStringList missing;
    // Starts at 1 because the first register was checked above. With type X and start 10, a
    // missing register 12 is listed as "[X]12 (秒)".
    for (int k = 1; k < 4; ++k)
        if (scopedVariablePosition(table, start + k, node) < 0)
            missing << QStringLiteral("[%1]%2 (%3)").arg(type, QString::number(start + k), timePartName(k));
    UserDialogs& dialogs = context()->dialogs();
    if (!missing.isEmpty())
        dialogs.warning(context()->dialogParent(), QStringLiteral("变量配置警告"),
                        QStringLiteral("检测到以下延时时间变量未配置：\n\n%1\n\n建议先在变量管理中配置这些变量。")
                            .arg(missing.join(QLatin1Char('\n'))));
    loadRegisterTimes();
    warnAboutClampedTimes();
    emit fieldEdited();
}

// Must run after loadRegisterTimes, as it detects clamping by comparing each stored value with
// what its box shows.
void DelayPage::warnAboutClampedTimes()
{
    // Choosing shows a register; it never changes one. A value the spin box
    // cannot show is shown clamped, and the user is told.
    TypedVariableTable* table = timeTable();
    if (!table)
        return;
    const QString type = regTimeTypeCombo->currentText();
    const int start = regTimeIndexSpin->value();
    const QString node = nodeId();
    QStringList clamped;
    for (int k = 0; k < 4; ++k) {
        const VariableEntry* entry = table->getVariable(scopedVariablePosition(table, start + k, node));
        const int stored = entry ? entry->value.toInt() : 0;
        // A missing register also shows 0 but was not clamped, so it is left out. A stored 75 in a
        // box that ends at 59 is reported as 75, shown as 59.
        if (entry && stored != regTimeSpins.at(k)->value())
            clamped << QStringLiteral("[%1]%2 (%3) = %4，显示为 %5")
                           .arg(type, QString::number(start + k), timePartName(k), QString::number(stored),
                                QString::number(regTimeSpins.at(k)->value()));
    }
    if (!clamped.isEmpty())
        context()->dialogs().warning(context()->dialogParent(), QStringLiteral("变量值超出范围"),
                                     QStringLiteral("以下延时时间变量的值超出输入范围，页面按范围边界显示，变量本身的值未修改：\n\n%1")
                                         .arg(clamped.join(QLatin1Char('\n'))));
}

void DelayPage::apply(const InstructionRecord& record)
{
    {
        // Filling the page from a line never writes into the registers.
        std::vector<QSignalBlocker> blockers;
        // Room for the four time boxes and the index box.
        blockers.reserve(5);
        for (QSpinBox* spin : regTimeSpins)
            blockers.emplace_back(spin);
        // A change of index would run loadRegisterTimes, which replaces the record's times with
        // the registers' values and reports an edit.
        blockers.emplace_back(regTimeIndexSpin);
        RecordPage::apply(record);
    }
    // Called directly because currentIndexChanged is not emitted when the record keeps the same
    // mode.
    showMode(modeCombo->currentIndex());
    // The register the line names, by the variable this node means.
    if (record.has(QStringLiteral("regIndex")))
        showReadRegister(regDisplayEdit, regTypeCombo, regIndexSpin, nodeId());
    if (record.has(QStringLiteral("hmRegIndex"))) {
        const int start = regTimeIndexSpin->value();
        showSelectionQuietly(regTimeDisplayEdit, regTimeTypeCombo, regTimeIndexSpin, nodeId());
        TypedVariableTable* table = timeTable();
        // The boxes become editable only when all four registers are configured; the loop stops at
        // the first gap, so start 10 with 13 missing disables all of them.
        bool complete = table != nullptr;
        for (int k = 0; complete && k < 4; ++k)
            complete = scopedVariablePosition(table, start + k, nodeId()) >= 0;
        for (QSpinBox* spin : regTimeSpins)
            spin->setEnabled(complete);
    }
}

// Sets only the mode and the value; register choices and times stay as they are. The mode changes
// quietly, so showMode must be called by hand.
void DelayPage::applySwitchDefaults()
{
    const QSignalBlocker a(modeCombo), b(valueSpin);
    modeCombo->setCurrentIndex(0);
    showMode(0);
    // Counted in the current unit: 100 stands for 1000 ms in steps of 10 ms and for 100 ms in
    // steps of 1 ms.
    valueSpin->setValue(100);
}

void DelayPage::clearFields()
{
    RecordPage::clearFields();
    // The page's own fields quietly: a register time field writes its
    // register whenever it changes.
    std::vector<QSignalBlocker> blockers;
    for (QWidget* w : std::initializer_list<QWidget*>{modeCombo, valueSpin, regTypeCombo, regIndexSpin, regDisplayEdit,
                                                      regTimeTypeCombo, regTimeIndexSpin, regTimeDisplayEdit})
        blockers.emplace_back(w);
    for (QSpinBox* spin : timeSpins + regTimeSpins) {
        // Each box is blocked before it is zeroed, otherwise writeRegisterTime would store 0 in
        // the register behind it.
        blockers.emplace_back(spin);
        spin->setValue(0);
    }
    modeCombo->setCurrentIndex(0);
    showMode(0);
    valueSpin->setValue(100);
    // resetQuietly blocks the same widgets again. A QSignalBlocker restores the state it found, so
    // the outer blocking lasts until this method returns.
    resetQuietly(regTypeCombo, regIndexSpin);
    resetQuietly(regTimeTypeCombo, regTimeIndexSpin);
    regDisplayEdit->clear();
    regTimeDisplayEdit->clear();
}

void DelayPage::setDelayUnit(int unitMs)
{
    // Any unit other than 1 is taken as the full step.
    m_unitMs = unitMs == 1 ? 1 : DelayFamily::kStepMs;
    const bool fine = m_unitMs == 1;
    // A line counts steps of 10 ms; in milliseconds the page holds ten times as much.
    const DelayFamily& family = delayFamily();
    // 10 for a unit of 1 ms and 1 for the full step, so a limit of 500 steps becomes 5000 ms in
    // the fine unit.
    const int perStep = DelayFamily::kStepMs / m_unitMs;
    valueLabel->setText(QStringLiteral("延时值(%1ms):").arg(m_unitMs));
    // Only the last part is counted in the unit; hours, minutes and seconds keep their ranges.
    // setRange leaves the number alone if it still fits and clamps it otherwise.
    timeSpins.at(3)->setRange(int(family.timeParts.minimum), int(family.timeParts.maximum) * perStep);
    timeFormatLabel->setText(fine ? QStringLiteral("格式：时：分：秒：毫秒（1ms，不足 10ms 的尾数向下取整）")
                                  : QStringLiteral("格式：时：分：秒：10毫秒"));
    valueSpin->setRange(int(family.steps.minimum), int(family.steps.maximum) * perStep);
}

// ---- count -------------------------------------------------------------------

CountPage::CountPage(PageContext* context, QWidget* parent) : RecordPage(Count, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    buildBaseRow(layout, QStringLiteral("L"), 5, 5);
    auto* group = new QGroupBox(QStringLiteral("计数参数"), this);
    auto* rows = new QVBoxLayout(group);

    // The positions matter: showMode takes 0 for the value row and 1 for the register row.
    modeCombo = pageChoiceCombo(group, {QStringLiteral("数值模式"), QStringLiteral("寄存器模式")});
    addLabelledRow(rows, QStringLiteral("计数模式:"), modeCombo)->addStretch();

    QBoxLayout* l = nullptr;
    valueRow = modeContainer(group, &l, false);
    const CountFamily& family = countFamily();
    valueSpin = rangeSpin(valueRow, int(family.presets.minimum), int(family.presets.maximum), 10);
    valueSpin->setProperty("class", QStringLiteral("darkStyle"));
    l->addWidget(new QLabel(QStringLiteral("计数值:"), valueRow));
    l->addWidget(valueSpin);
    l->addStretch();
    rows->addWidget(valueRow);

    regRow = modeContainer(group, &l, true);
    regDisplayEdit = newRegisterEdit(regRow);
    regSelectButton = pickerButton(regRow);
    addLabelledRow(l, QStringLiteral("变量:"), regDisplayEdit, 96)->addWidget(regSelectButton);
    makeHiddenSelection(regRow, family.sequentialRegisters, &regTypeCombo, &regIndexSpin);
    rows->addWidget(regRow);

    const JumpTargetFields target = addJumpTargetRows(*context, group, rows);
    // The three widgets are kept because apply and applySwitchDefaults put them together again as
    // a JumpTargetFields to use its helpers.
    jumpTargetEdit = target.target;
    otherFrameCheck = target.otherFrame;
    otherFrameSpin = target.otherFrameNumber;
    layout->addWidget(group);
    layout->addStretch();

    registerModeField(QStringLiteral("mode"), modeCombo);
    registerField(QStringLiteral("value"), valueSpin);
    registerField(QStringLiteral("regType"), regTypeCombo);
    registerField(QStringLiteral("regIndex"), regIndexSpin);
    registerField(QStringLiteral("regDisplay"), regDisplayEdit);
    registerJumpTarget(target);
    connect(modeCombo, &QComboBox::currentIndexChanged, this, &CountPage::showMode);
    connect(regSelectButton, &QPushButton::clicked, this, [this] {
        pickIntoSelection(*this->context(), countRegisterPicker(), this, regTypeCombo, regIndexSpin, regDisplayEdit,
                          [this] { emit fieldEdited(); });
    });

    RegisterFieldRule rule;
    rule.style = RegisterFieldStyle::Selection;
    rule.allowedTypes = family.sequentialRegisters.letters();
    rule.label = QStringLiteral("计数寄存器变量");
    rule.apply = [this](const QString& type, int index) { applyRegisterSelection(regTypeCombo, regIndexSpin, type, index); };
    rule.reset = [this] { resetQuietly(regTypeCombo, regIndexSpin); };
    // As on the delay page, the limit comes from the hidden spin box, so an accepted index fits
    // without clamping.
    rule.largestIndex = regIndexSpin->maximum();
    bindRegisterField(RegisterFieldHost{context, [this] { emit fieldEdited(); }}, regDisplayEdit, rule);
    // No signal comes for the initial mode, so the register row is hidden here.
    showMode(0);
}

void CountPage::showMode(int index)
{
    valueRow->setVisible(index == 0);
    regRow->setVisible(index == 1);
}

void CountPage::apply(const InstructionRecord& record)
{
    RecordPage::apply(record);
    // Runs after RecordPage::apply, so that it works on the jump target and frame values the
    // record has just supplied.
    JumpTargetFields{jumpTargetEdit, otherFrameCheck, otherFrameSpin}.syncFrameSpin();
    showMode(modeCombo->currentIndex());
    // Needs the hidden type and index already filled; a record without a register index leaves the
    // text as RecordPage set it.
    if (record.has(QStringLiteral("regIndex")))
        showReadRegister(regDisplayEdit, regTypeCombo, regIndexSpin, pageNodeId(context()));
}

void CountPage::applySwitchDefaults()
{
    const QSignalBlocker a(modeCombo), b(valueSpin);
    modeCombo->setCurrentIndex(0);
    // The blocked combo box does not call showMode, so the rows are switched here.
    showMode(0);
    valueSpin->setValue(10);
    JumpTargetFields{jumpTargetEdit, otherFrameCheck, otherFrameSpin}.applySwitchDefaults();
}

void CountPage::clearFields()
{
    RecordPage::clearFields();
    // The page's own fields quietly, as the delay page's.
    const QSignalBlocker a(valueSpin), b(jumpTargetEdit), c(regDisplayEdit);
    valueSpin->setValue(10);
    jumpTargetEdit->clear();
    regDisplayEdit->clear();
    // The tool tip describes the variable shown before and would otherwise stay on the empty
    // field.
    regDisplayEdit->setToolTip(QString());
}

// ---- combinational count -------------------------------------------------------

CombCountPage::CombCountPage(PageContext* context, QWidget* parent) : RecordPage(CombCount, context, parent)
{
    auto* layout = new QVBoxLayout(this);
    buildBaseRow(layout, QStringLiteral("C"), 5, 5);
    auto* group = new QGroupBox(QStringLiteral("计数参数"), this);
    auto* rows = new QVBoxLayout(group);

    modeCombo = new QComboBox(group);
    modeCombo->addItem(QStringLiteral("寄存器模式"));
    modeCombo->setMinimumWidth(150);
    modeCombo->setMaximumWidth(200);
    modeCombo->setMaximumHeight(24);
    modeCombo->setStyleSheet(QStringLiteral("QComboBox {   padding: 1px 4px;   font-size: 11px;   height: 20px;}"
                                            "QComboBox::drop-down {   width: 16px;}QComboBox QAbstractItemView {   font-size: 11px;}"));
    modeCombo->setFocusPolicy(Qt::StrongFocus);
    // There is one mode and nothing to choose. The combo box is not registered as a field either,
    // so it plays no part in the record.
    modeCombo->setEnabled(false);
    addLabelledRow(rows, QStringLiteral("计数模式:"), modeCombo)->addStretch();

    QBoxLayout* l = nullptr;
    regRow = modeContainer(group, &l, true);
    regDisplayEdit = newRegisterEdit(regRow);
    regSelectButton = pickerButton(regRow);
    addLabelledRow(l, QStringLiteral("寄存器:"), regDisplayEdit, 96)->addWidget(regSelectButton);
    const RegisterChoice& registers = countFamily().combinationalRegisters;
    makeHiddenSelection(this, registers, &regTypeCombo, &regIndexSpin);
    rows->addWidget(regRow);
    layout->addWidget(group);
    layout->addStretch();

    registerField(QStringLiteral("regType"), regTypeCombo);
    registerField(QStringLiteral("regIndex"), regIndexSpin);
    // A changed register is an edit of the line, whether typed or picked.
    markEditsOf(regDisplayEdit);
    connect(regSelectButton, &QPushButton::clicked, this, [this] {
        // No callback is passed here, unlike on the other pages; a pick is noticed through the
        // text field marked above.
        pickIntoSelection(*this->context(), combCountRegisterPicker(), this, regTypeCombo, regIndexSpin, regDisplayEdit);
    });

    RegisterFieldRule rule;
    rule.style = RegisterFieldStyle::TypeList;
    rule.allowedTypes = registers.letters();
    rule.label = QStringLiteral("组合逻辑计数寄存器");
    rule.apply = [this](const QString& type, int index) { applyRegisterSelection(regTypeCombo, regIndexSpin, type, index); };
    rule.reset = [this] { clearRegisterSelection(); };
    // Emptying the text also puts the hidden selection back to its start, so no earlier register
    // remains selected behind an empty field.
    rule.cleared = rule.reset;
    rule.largestIndex = regIndexSpin->maximum();
    bindRegisterField(RegisterFieldHost{context, [this] { emit fieldEdited(); }}, regDisplayEdit, rule);
}

// Returns to the first allowed type and index 0. makeHiddenSelection put that same letter into the
// combo box, so the lookup by text finds it.
void CombCountPage::clearRegisterSelection()
{
    applyRegisterSelection(regTypeCombo, regIndexSpin, countFamily().combinationalRegisters.letters().constFirst(), 0);
}

// A register without an entry is written out, such as "X5" for type X and index 5, where the other
// two pages empty the field and ask for configuration.
void CombCountPage::apply(const InstructionRecord& record)
{
    RecordPage::apply(record);
    if (record.has(QStringLiteral("regIndex")))
        showSelectionQuietly(regDisplayEdit, regTypeCombo, regIndexSpin, pageNodeId(context()));
}
