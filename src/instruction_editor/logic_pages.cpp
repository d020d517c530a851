/*
 * Builds one form for two instruction types and lets null pointers mark the controls that a type
 * lacks. The constructor creates nested containers, registers the controls under record keys,
 * binds register checks and pickers from a table, and connects the selector combos last. From then
 * on updateVisibility derives what is shown from the combo indexes alone, so the item order in the
 * families must match the indexes tested there. Reading a record goes through the base class first
 * and then through updateVisibility.
 */
#include "instruction_editor/logic_pages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "instruction_editor/operand_pickers.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/register_field_check.h"
#include "language/family_logic.h"

namespace {

// Groups rows that are shown or hidden together. The margins are zero so that nested groups line
// up with the rows around them; the new layout is handed back through `layout`, which must not be
// null.
QWidget* container(QWidget* parent, QVBoxLayout** layout)
{
    auto* w = new QWidget(parent);
    *layout = new QVBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return w;
}

// Adding the line to a layout that belongs to a widget makes that widget the parent of the label
// and the control. A combo created with the group box as parent therefore moves into its container
// and hides with it. The line is returned so that a caller can append to it, as registerEdit does
// with its button.
QHBoxLayout* row(QVBoxLayout* into, const QString& label, QWidget* control)
{
    auto* line = new QHBoxLayout;
    auto* text = new QLabel(label);
    text->setMinimumWidth(96);
    line->addWidget(text);
    line->addWidget(control);
    into->addLayout(line);
    return line;
}

// With `itemData` each text is stored a second time as the item's data; the two operator lists ask
// for this. StrongFocus takes focus by click and Tab, but not by the mouse wheel.
QComboBox* combo(QWidget* parent, const QStringList& items, bool itemData = false)
{
    auto* c = new QComboBox(parent);
    for (const QString& item : items)
        itemData ? c->addItem(item, item) : c->addItem(item);
    c->setStyleSheet(pageComboStyleSheet());
    c->setFocusPolicy(Qt::StrongFocus);
    return c;
}

// The prompt of an operand picker; %1 is the node's title.
QString operandPrompt(bool combinational, const QStringList& types)
{
    const QString prompt = combinational
                               ? QStringLiteral("当前节点: %1\n选择用于运算指令的寄存器变量（支持 %2 类型）")
                               : QStringLiteral("当前节点: %1\n选择用于逻辑指令的寄存器变量（支持 %2 类型）\n（包括全局和当前节点的局部变量）");
    // Fills in %2 and leaves %1 in the text. QString::arg would not do here, because it replaces
    // the lowest-numbered marker first and would put the types where the title belongs. Types G
    // and W, for example, give "支持 G、W 类型".
    return QString(prompt).replace(QStringLiteral("%2"), types.join(QStringLiteral("、")));
}

// The items a field of this page's type offers, from its family.
QStringList itemsOf(int type, const char* key)
{
    // A key the page's description does not know gives an empty list, and so an empty combo rather
    // than a failure.
    const FieldDef* field = pageSchema(type).field(QString::fromLatin1(key));
    return field ? field->items : QStringList();
}

}  // namespace

VariablePickerOptions combLogicComparePicker(const QString& title)
{
    // The constructor checks both comparison fields against this same list, so the picker and the
    // check agree on the types.
    const QStringList& types = operationFamily().offeredComparisonOperands;
    return operandPicker(title, operandPrompt(true, types), types);
}

// The order of the steps matters: the controls must exist before the field table is built, and the
// pick buttons must be in `pickButtons` before the checks look them up by key.
LogicPage::LogicPage(int type, PageContext* context, QWidget* parent) : RecordPage(type, context, parent)
{
    const bool comb = type == CombLogic;
    const QString placeholder = comb ? QStringLiteral("变量名或寄存器或常数") : QStringLiteral("变量名或寄存器");
    auto* layout = new QVBoxLayout(this);
    buildBaseRow(layout, comb ? QStringLiteral("C") : QStringLiteral("L"), 9, 9);
    auto* group = new QGroupBox(QStringLiteral("逻辑参数"), this);
    auto* rows = new QVBoxLayout(group);

    // A register field with its picker button.
    auto registerEdit = [&](QVBoxLayout* into, const QString& label, const char* key) {
        auto* edit = new QLineEdit(group);
        edit->setPlaceholderText(placeholder);
        edit->setReadOnly(false);
        edit->setStyleSheet(registerEditStyleSheet());
        auto* pick = new QPushButton(QStringLiteral("选择变量"), group);
        pick->setFixedSize(80, 24);
        row(into, label, edit)->addWidget(pick);
        // The key must equal the one in the check table below, since the button is found again
        // through it when its picker is connected.
        pickButtons.insert(QString::fromLatin1(key), pick);
        return edit;
    };

    // updateVisibility reads the index of this combo: 0 shows the assignment, 1 the comparison, 2
    // the expression.
    modeCombo = combo(group, itemsOf(type, "mode"));
    // Custom operations are composed in their own dialog; a read one shows
    // here with its expression.
    setItemOffered(modeCombo, modeCombo->findText(QStringLiteral("自定义运算")), false);
    row(rows, QStringLiteral("逻辑模式:"), modeCombo);

    QVBoxLayout* assign = nullptr;
    m_assignContainer = container(group, &assign);
    subModeCombo = combo(group, itemsOf(type, "subMode"));
    row(assign, QStringLiteral("模式选择:"), subModeCombo);
    // Here the assignment field sits above both the operation and the function rows, so the two
    // ways share it. The other page gives each of them a field of its own.
    if (comb)
        assignEdit = registerEdit(assign, QStringLiteral("赋值寄存器:"), "assign");
    QVBoxLayout* operation = nullptr;
    // Nested in the assignment container, so hiding that one hides these rows whatever the sub
    // mode says.
    m_operationContainer = container(m_assignContainer, &operation);
    if (!comb)
        assignEdit = registerEdit(operation, QStringLiteral("赋值寄存器:"), "assign");
    param1Edit = registerEdit(operation, QStringLiteral("参数1寄存器:"), "param1");
    operatorCombo = combo(group, itemsOf(type, "operator"), true);
    row(operation, QStringLiteral("逻辑操作:"), operatorCombo);
    param2Edit = registerEdit(operation, QStringLiteral("参数2寄存器:"), "param2");
    auto* customLine = new QHBoxLayout;
    customLine->addStretch();
    customOperationButton = new QPushButton(QStringLiteral("自定义运算"), group);
    customOperationButton->setFixedSize(100, 24);
    customLine->addWidget(customOperationButton);
    operation->addLayout(customLine);
    connect(customOperationButton, &QPushButton::clicked, this, &LogicPage::customOperationRequested);
    assign->addWidget(m_operationContainer);

    QVBoxLayout* function = nullptr;
    m_functionContainer = container(m_assignContainer, &function);
    if (!comb)
        funcAssignEdit = registerEdit(function, QStringLiteral("赋值寄存器:"), "funcAssign");
    // The multiplier is edited on both pages; it starts at 1, the factor
    // the controller applies when none is given.
    factorEdit = new QLineEdit(QStringLiteral("1"), group);
    factorEdit->setPlaceholderText(comb ? QStringLiteral("倍率通道") : QStringLiteral("请输入倍率*/通道"));
    if (comb)
        factorEdit->setStyleSheet(registerEditStyleSheet(QStringLiteral("#f0f0f0")));
    row(function, comb ? QStringLiteral("倍率通道:") : QStringLiteral("倍率*/通道:"), factorEdit);
    functionCombo = combo(group, itemsOf(type, "function"));
    row(function, QStringLiteral("函数名:"), functionCombo);
    funcParam2Edit = registerEdit(function, QStringLiteral("参数2寄存器:"), "funcParam2");
    assign->addWidget(m_functionContainer);
    rows->addWidget(m_assignContainer);

    QVBoxLayout* compare = nullptr;
    m_compareContainer = container(group, &compare);
    baseEdit = registerEdit(compare, QStringLiteral("基础寄存器:"), "base");
    cmpOperatorCombo = combo(group, itemsOf(type, "cmpOperator"), true);
    row(compare, QStringLiteral("逻辑操作:"), cmpOperatorCombo);
    compareEdit = registerEdit(compare, QStringLiteral("比较寄存器:"), "compare");
    if (comb) {
        relationCombo = combo(group, itemsOf(type, "relation"));
        row(compare, QStringLiteral("逻辑关系:"), relationCombo);
    } else {
        enableCombo = combo(group, itemsOf(type, "enableMode"));
        row(compare, QStringLiteral("启用模式:"), enableCombo);
        QVBoxLayout* flag = nullptr;
        m_flagRow = container(m_compareContainer, &flag);
        flagCombo = combo(m_flagRow, itemsOf(type, "flagMap"));
        // Editable, so the field can hold a flag that is not among the offered items.
        flagCombo->setEditable(true);
        row(flag, QStringLiteral("标志映射:"), flagCombo);
        compare->addWidget(m_flagRow);
        QVBoxLayout* jump = nullptr;
        m_frameJumpRow = container(m_compareContainer, &jump);
        frameJumpCombo = combo(m_frameJumpRow, itemsOf(type, "frameJump"));
        frameJumpCombo->setEditable(true);
        installPositiveIntValidatorForComboBox(frameJumpCombo, 1);
        installComboBoxWheelFix(frameJumpCombo);
        row(jump, QStringLiteral("当前线程帧号:"), frameJumpCombo);
        compare->addWidget(m_frameJumpRow);
    }
    rows->addWidget(m_compareContainer);
    QVBoxLayout* expression = nullptr;
    m_expressionRow = container(group, &expression);
    expressionEdit = new QLineEdit(m_expressionRow);
    row(expression, QStringLiteral("自定义运算:"), expressionEdit);
    rows->addWidget(m_expressionRow);
    layout->addWidget(group);
    layout->addStretch();

    const std::pair<const char*, QWidget*> fields[] = {
        {"mode", modeCombo},         {"subMode", subModeCombo},        {"assign", assignEdit},
        {"param1", param1Edit},      {"operator", operatorCombo},      {"param2", param2Edit},
        {"funcAssign", funcAssignEdit}, {"factor", factorEdit},        {"function", functionCombo},
        {"funcParam2", funcParam2Edit}, {"base", baseEdit},            {"cmpOperator", cmpOperatorCombo},
        {"compare", compareEdit},    {"enableMode", enableCombo},      {"flagMap", flagCombo},
        {"frameJump", frameJumpCombo}, {"relation", relationCombo},    {"expression", expressionEdit},
    };
    // The multiplier, the function, the flag map and the jump frame reach the
    // line through the update command only; every other field refreshes it.
    const QList<QWidget*> unmarked{factorEdit, functionCombo, flagCombo, frameJumpCombo};
    for (const auto& [key, widget] : fields) {
        // Null are the controls of the other type: funcAssign, enableMode, flagMap and frameJump
        // on the operation page, relation on the logic page.
        if (!widget)
            continue;
        if (unmarked.contains(widget))
            registerUnmarkedField(QString::fromLatin1(key), widget);
        else
            registerField(QString::fromLatin1(key), widget);
    }

    // Register checks and pickers, each field with the letters its family
    // lets it name.
    const LogicFamily& logic = logicFamily();
    const OperationFamily& ops = operationFamily();
    // The callback captures the page, and through it a register field reports an edit as the
    // page's own signal.
    const RegisterFieldHost host{context, [this] { emit fieldEdited(); }};
    struct Check {
        QLineEdit* field;
        const char* key;
        QStringList types;
        const char* label;
        const char* pickerTitle;
        QStringList promptTypes;  // the types the picker's prompt names
    };
    // A hint gives no sensor as an example, and an assignment picker's
    // prompt names the types it lists before the sensors.
    const QStringList& combAssign = ops.offeredAssignOperands;
    const QStringList& combCompare = ops.offeredComparisonOperands;
    const QStringList& seqAssign = logic.offeredAssignTargets;
    const QStringList seqOperands = logic.assignOperands.letters();
    const QStringList seqCompare = logic.compareOperands.letters();
    // One entry for each register field. `types` feeds both the check and the picker, so a change
    // there moves the two together; `promptTypes` only changes the wording of the prompt.
    const QList<Check> checks =
        comb ? QList<Check>{{assignEdit, "assign", combAssign, "运算指令-赋值寄存器 输入不合法", "选择赋值寄存器变量",
                             withoutSensors(combAssign)},
                            {param1Edit, "param1", combAssign, "运算指令-参数1寄存器 输入不合法", "选择参数1寄存器变量",
                             withoutSensors(combAssign)},
                            {param2Edit, "param2", combAssign, "运算指令-参数2寄存器 输入不合法", "选择参数2寄存器变量",
                             withoutSensors(combAssign)},
                            {funcParam2Edit, "funcParam2", combAssign, "运算指令-函数参数2寄存器 输入不合法",
                             "选择参数2寄存器变量", withoutSensors(combAssign)},
                            {baseEdit, "base", combCompare, "运算指令-基础寄存器 输入不合法", "选择基础寄存器变量",
                             combCompare},
                            {compareEdit, "compare", combCompare, "运算指令-比较寄存器 输入不合法", "选择比较寄存器变量",
                             combCompare}}
             : QList<Check>{{assignEdit, "assign", seqAssign, "赋值寄存器", "选择赋值寄存器变量", withoutSensors(seqAssign)},
                            {param1Edit, "param1", seqOperands, "参数1寄存器", "选择参数1寄存器变量", seqOperands},
                            {param2Edit, "param2", seqOperands, "参数2寄存器", "选择参数2寄存器变量", seqOperands},
                            {funcAssignEdit, "funcAssign", seqAssign, "赋值寄存器(函数)", "选择赋值寄存器变量",
                             withoutSensors(seqAssign)},
                            {funcParam2Edit, "funcParam2", seqOperands, "参数2寄存器(函数)", "选择参数2寄存器变量",
                             seqOperands},
                            {baseEdit, "base", seqCompare, "基础寄存器", "选择参数1寄存器变量", seqCompare},
                            {compareEdit, "compare", seqCompare, "比较寄存器", "选择参数2寄存器变量", seqCompare}};
    for (const Check& c : checks) {
        RegisterFieldRule rule;
        rule.style = comb ? RegisterFieldStyle::Operation : RegisterFieldStyle::Logic;
        rule.allowedTypes = c.types;
        rule.label = QString::fromUtf8(c.label);
        // Each example is the type letter followed by 5: G and W give G5 and W5.
        for (const QString& t : withoutSensors(c.types))
            rule.examples << t + QLatin1Char('5');
        bindRegisterField(host, c.field, rule);
        // The operation page's comparison pickers are the editor's own
        // (one opener for both fields); every other picker is bound to the
        // field beside its button. Each offers exactly the types that
        // field's check accepts.
        if (comb && (c.field == baseEdit || c.field == compareEdit)) {
            // Nothing is written to the field here; whoever receives the signal opens the picker
            // and delivers the result.
            connect(pickButtons.value(QString::fromLatin1(c.key)), &QPushButton::clicked, this,
                    c.field == baseEdit ? &LogicPage::compareBasePickRequested : &LogicPage::comparePickRequested);
            continue;
        }
        connectOperandPicker(pickButtons.value(QString::fromLatin1(c.key)), c.field, context,
                             operandPicker(QString::fromUtf8(c.pickerTitle), operandPrompt(comb, c.promptTypes), c.types));
    }

    // enableCombo is null on the operation page, hence the test before connecting.
    for (QComboBox* c : {modeCombo, subModeCombo, enableCombo})
        if (c)
            connect(c, &QComboBox::currentIndexChanged, this, &LogicPage::updateVisibility);
    // The combos were filled before the connections were made, so the first state has to be worked
    // out by hand.
    updateVisibility();
}

// Each container gets its own flag, but a nested one appears only when its parent does too. With
// mode 1 and sub mode 0 the operation rows are flagged visible and still stay hidden, because the
// assignment container around them is. An index of -1, with nothing selected, hides all three mode
// groups.
void LogicPage::updateVisibility()
{
    const int mode = modeCombo->currentIndex();
    m_assignContainer->setVisible(mode == 0);
    m_compareContainer->setVisible(mode == 1);
    m_expressionRow->setVisible(mode == 2);
    m_operationContainer->setVisible(subModeCombo->currentIndex() == 0);
    m_functionContainer->setVisible(subModeCombo->currentIndex() == 1);
    // The flag and frame rows are created in the same branch as enableCombo, so this one test
    // covers all three pointers. Index 0 shows neither row.
    if (enableCombo) {
        m_flagRow->setVisible(enableCombo->currentIndex() == 1);
        m_frameJumpRow->setVisible(enableCombo->currentIndex() == 2);
    }
}

void LogicPage::apply(const InstructionRecord& record)
{
    RecordPage::apply(record);
    // Worked out from the final combo values, so the result does not depend on which signals were
    // sent while the record was read.
    updateVisibility();
}

void LogicPage::applySwitchDefaults()
{
    // Without a relation combo there is nothing to preset, and the logic page keeps its fields.
    if (!relationCombo)
        return;
    // The relation is a field that refreshes the line; blocking its signal keeps this preset from
    // counting as a user's edit.
    const QSignalBlocker blocker(relationCombo);
    relationCombo->setCurrentIndex(0);   // 与
}

void LogicPage::clearFields()
{
    RecordPage::clearFields();
    modeCombo->setCurrentIndex(0);
    // These three fields exist on both pages and need no null test. A field of one page only, such
    // as funcAssignEdit, would need one if it were added here.
    for (QLineEdit* field : {assignEdit, param1Edit, param2Edit})
        field->clear();
    operatorCombo->setCurrentIndex(0);
}
