/*
 * Checks the text of a register field when its editing finishes and turns it into a register the
 * page can store. bindRegisterField connects the signal to checkRegisterField, which tries the
 * text in a fixed order: empty, plain constant, variable name or alias, register text, register
 * whose variable is missing. A usable register goes to the rule's apply callback, while a refused
 * text is cleared and its warning is queued until the check has returned. Missing variables are
 * created through askAndCreateMissingVariable or, for four registers in a row,
 * ensureTimeRegisterBlock. An empty node id means global scope throughout.
 */
#include "instruction_editor/register_field_check.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "dialogs/user_dialogs.h"
#include "instruction_editor/editor_hooks.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/record_page.h"
#include "language/register_text_check.h"
#include "variables/register_map.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace {

// Writes a text on behalf of the check. With the signals blocked, handlers of the field's text
// changes do not take it for typing, so callers that need the page marked as edited call
// markEdited themselves.
void setTextQuietly(QLineEdit* field, const QString& text)
{
    const QSignalBlocker blocker(field);
    field->setText(text);
}

// A typed register in its usual letter case (g5 -> G5, pA3 -> Pa3).
void normalizeRegisterText(QLineEdit* field)
{
    const QString trimmed = field->text().trimmed();
    const QString normal = normalRegisterText(trimmed);
    if (normal != trimmed)
        setTextQuietly(field, normal);
}

// The node id is obtained through a callback that may be unset. Both an unset callback and an
// empty id end up as an empty string, which the code below reads as "create and look up global
// variables only".
QString currentNodeId(const PageContext& context)
{
    return context.node().nodeId ? context.node().nodeId() : QString();
}

// Why the store will not create `type`+`index`: the controller has no such
// register (the type's block ends before it); empty when it has.
QString outsideControllerText(const QString& type, int index)
{
    // The same range test guards the check and the creation function, so both refuse a register
    // with the same wording.
    if (RegisterMap::holdsIndex(type, index))
        return QString();
    // The three values go into one arg() call, which fills the markers in a single pass; a percent
    // sign inside a value is not taken for another marker.
    return QStringLiteral("%1%2 超出控制器所含的寄存器范围（%3），无法创建该变量。")
        .arg(type, QString::number(index), RegisterMap::indexRangeText(type));
}

// Makes example operands out of type names: G and W become G5 and W5.
QStringList withFive(const QStringList& types)
{
    QStringList out;
    for (const QString& t : types)
        out << t + QLatin1Char('5');
    return out;
}

// Chooses the hint for a refused text. The shared message from the text check is used for
// sequential logic, and for operation and pipe fields when the register is device-owned; the other
// cases build a hint from the rule's types and examples.
QString warningText(const RegisterFieldRule& rule, const QString& sharedMessage, bool deviceOwned)
{
    switch (rule.style) {
    case RegisterFieldStyle::Logic:
        return sharedMessage;
    case RegisterFieldStyle::Operation:
        if (deviceOwned)
            return sharedMessage;
        return QStringLiteral("格式不正确！\n支持寄存器类型：%1\n您可以输入以下任意一种格式：\n  1) 有符号数字常数（如 100、-50、3.14）\n"
                              "  2) 寄存器类型+序号，例如：%2\n  3) 已定义的变量名或别名")
            .arg(rule.allowedTypes.join(QStringLiteral("、")), rule.examples.join(QStringLiteral("、")));
    case RegisterFieldStyle::Motion:
    case RegisterFieldStyle::Selection:
    case RegisterFieldStyle::TimeBlock:
        return QStringLiteral("格式不正确！\n只能输入以下格式：\n  寄存器类型+序号，例如：%1\n")
            .arg(withFive(rule.allowedTypes).join(QStringLiteral("、")));
    case RegisterFieldStyle::TypeList:
    case RegisterFieldStyle::Pipe: {
        if (rule.style == RegisterFieldStyle::Pipe && deviceOwned)
            return sharedMessage;
        // Examples given by the rule win. Without them they are derived from the allowed types, so
        // a field for C alone shows C5.
        const QString examples =
            (rule.examples.isEmpty() ? withFive(rule.allowedTypes) : rule.examples).join(QStringLiteral("、"));
        const QString typesLine = rule.style == RegisterFieldStyle::Pipe ? QStringLiteral("支持寄存器类型：%1")
                                                                         : QStringLiteral("支持类型：%1");
        // The inner arg() fills the types line first; the outer call then puts that line at %1 and
        // the examples at both places marked %2.
        return QStringLiteral("格式不正确！\n%1\n请输入 寄存器类型+序号，例如：%2\n（如：%2 可直接输入；或输入已定义变量名/别名）")
            .arg(typesLine.arg(rule.allowedTypes.join(QStringLiteral("、"))), examples);
    }
    case RegisterFieldStyle::Encode:
        return QStringLiteral("格式不正确！\n只能输入以下格式：\n  1) 正整数常数（如 100、50、1）\n  2) 寄存器类型+序号，例如：%1\n")
            .arg(withFive(rule.allowedTypes).join(QStringLiteral("、")));
    }
    // Each style returns inside the switch, so this line serves a value that is none of the
    // enumerators.
    return sharedMessage;
}

QString warningTitle(const RegisterFieldRule& rule, bool deviceOwned)
{
    // On these pages the label is already a complete title, so nothing is appended to it.
    if (rule.style == RegisterFieldStyle::Operation || rule.style == RegisterFieldStyle::Pipe)
        return rule.label;
    if (rule.style == RegisterFieldStyle::Logic && deviceOwned)
        return QStringLiteral("%1 变量未配置").arg(rule.label);
    return QStringLiteral("%1 输入不合法").arg(rule.label);
}

// The warning is shown from the event loop, after the check has returned,
// and only while the editor is on screen.
void postFieldWarning(PageContext* context, QLineEdit* field, const QString& title, const QString& text)
{
    QWidget* editor = context->dialogParent();
    QPointer<QWidget> editorGuard(editor);
    QPointer<QLineEdit> fieldGuard(field);
    // The editor is the timer's context object, so Qt drops the call when the editor is destroyed
    // first. The guards cover a field deleted on its own and an editor hidden in the meantime. The
    // page context is held by plain pointer and has to live as long as the editor.
    QTimer::singleShot(0, editor, [context, editorGuard, fieldGuard, title, text] {
        if (!editorGuard || !fieldGuard || !editorGuard->isVisible())
            return;
        context->dialogs().warning(editorGuard, title, text);
    });
}

// A constant on a motion field may be a variable's name or alias.
bool findVariableByNameOrAlias(TypedVariableManager* store, const QStringList& types, const QString& text, const QString& nodeId,
                       QString* type, int* index)
{
    if (!store)
        return false;
    // Null entries are removed before sorting because the comparison reads the index of both
    // sides. The sort makes the result independent of the order in which the table stores its
    // variables.
    auto byIndex = [](QList<VariableEntry*> entries) {
        entries.removeAll(nullptr);
        std::stable_sort(entries.begin(), entries.end(),
                         [](const VariableEntry* a, const VariableEntry* b) { return a->index < b->index; });
        return entries;
    };
    // The first match wins, so the search order decides between equal names: types in the rule's
    // order, then global before node-local variables, then the lower index. With a global G7 and a
    // local G3 both named "speed", the result is G7.
    for (const QString& t : types) {
        TypedVariableTable* table = store->getTable(t);
        if (!table)
            continue;
        QList<VariableEntry*> candidates = byIndex(table->getGlobalVariables());
        if (!nodeId.isEmpty())
            candidates += byIndex(table->getLocalVariables(nodeId));
        for (const VariableEntry* entry : candidates) {
            // The comparison is exact, including letter case. Callers pass a non-empty text, so a
            // variable without an alias is not matched by its empty alias.
            if (entry->name == text || entry->alias == text) {
                *type = t;
                *index = entry->index;
                // The outputs are written on a match alone; otherwise the caller's start values
                // stay in place.
                return true;
            }
        }
    }
    return false;
}

// Styles whose text is looked up as a variable name before the register check. Logic, operation
// and encode fields go straight to the shared text check.
bool resolvesNames(RegisterFieldStyle style)
{
    return style == RegisterFieldStyle::Motion || style == RegisterFieldStyle::Selection ||
           style == RegisterFieldStyle::TimeBlock || style == RegisterFieldStyle::TypeList ||
           style == RegisterFieldStyle::Pipe;
}

// The field names this register now: a field with a hidden selection keeps
// the shown text (a name or alias), any other field holds the register text.
void applyRegister(QLineEdit* field, const RegisterFieldRule& rule, const QString& type, int index)
{
    if (rule.apply)
        rule.apply(type, index);
    else
        setTextQuietly(field, type + QString::number(index));
}

void checkRegisterField(const RegisterFieldHost& host, QLineEdit* field, const RegisterFieldRule& rule)
{
    // An editing-finished signal that arrives while this field's own check
    // has a box open is not a second check.
    QSet<QLineEdit*>& inProgress = host.context->registerCheckInProgress();
    if (inProgress.contains(field))
        return;
    inProgress.insert(field);
    // Takes the field out of the set on whichever return ends the check. A field left in the set
    // would have its later checks skipped, and the function has many early returns.
    struct Leave {
        QSet<QLineEdit*>& fields;
        QLineEdit* field;
        ~Leave() { fields.remove(field); }
    } leave{inProgress, field};

    // Accepts 100, -50 and 3.14, but not "+5", ".5" or "3.".
    static const QRegularExpression operationConstant(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    // Has no sign and no decimal point, so 50 passes while -5 goes on to the register check.
    static const QRegularExpression encodeConstant(QStringLiteral("^[0-9]+$"));
    // One or two letters followed by digits, so g5 and Pa3 have the shape of a register and Motor1
    // does not.
    static const QRegularExpression regNormRe(QStringLiteral("^([A-Za-z]{1,2})(\\d+)$"));
    PageContext& context = *host.context;
    const QString text = field->text();
    const QString trimmed = text.trimmed();
    // A field holding nothing but spaces counts as emptied. This is a valid input: the page is
    // told through the cleared callback and no warning appears.
    if (trimmed.isEmpty()) {
        if (rule.cleared)
            rule.cleared();
        return;
    }
    // Constants these pages take as typed; compile judges their range.
    if (rule.style == RegisterFieldStyle::Operation && operationConstant.match(trimmed).hasMatch())
        return;
    // An accepted constant leaves the field untouched, and no callback runs.
    if (rule.style == RegisterFieldStyle::Encode && encodeConstant.match(trimmed).hasMatch())
        return;

    TypedVariableManager* store = TypedVariableManager::getInstance();
    const QString nodeId = currentNodeId(context);
    const bool selects = rule.style == RegisterFieldStyle::Selection || rule.style == RegisterFieldStyle::TimeBlock;
    // Common end of a refused input. The field is emptied first, then the page's selection is
    // reset for the styles that have one, then the page is marked as edited, because the quiet
    // write sent no signal. The warning comes last and is only queued, so the page is already
    // consistent when the box opens.
    auto refuse = [&](const QString& title, const QString& warning) {
        setTextQuietly(field, QString());
        if (rule.reset && (rule.style == RegisterFieldStyle::Motion || selects || rule.style == RegisterFieldStyle::TypeList))
            rule.reset();
        if (host.markEdited)
            host.markEdited();
        if (!warning.isEmpty())
            postFieldWarning(host.context, field, title, warning);
    };
    auto reject = [&](const QString& message, bool deviceOwned) {
        refuse(warningTitle(rule, deviceOwned), warningText(rule, message, deviceOwned));
    };
    // True (and the field refused) when the holder cannot take the index.
    auto beyondHolder = [&](const QString& type, int index) {
        // With a largest index of 999, G999 passes and G1000 is refused. The default of INT_MAX
        // refuses nothing.
        if (index <= rule.largestIndex)
            return false;
        refuse(warningTitle(rule, false), indexBeyondFieldText(type + QString::number(index), rule.largestIndex));
        return true;
    };
    // The hour-minute register is only taken with its three followers.
    auto takeBlock = [&](const QString& type, int index, bool created) {
        // A block that stays incomplete is not a refusal: the field returns to the previous
        // selection through restore, and the user has already answered or seen the boxes of
        // ensureTimeRegisterBlock. The created flag is set when the caller has rewritten the field
        // quietly, so the edit has to be reported here.
        if (!ensureTimeRegisterBlock(context.dialogParent(), context.dialogs(), store, type, index, nodeId)) {
            if (rule.restore)
                rule.restore();
            return;
        }
        applyRegister(field, rule, type, index);
        if (created && host.markEdited)
            host.markEdited();
    };

    // A picker shows the chosen variable's alias or name; confirming that
    // text names the same variable again.
    if (resolvesNames(rule.style) && !regNormRe.match(trimmed).hasMatch()) {
        QString foundType;
        int foundIndex = -1;
        // Text shaped like a register does not get here, so "G5" means the register G5 even if
        // some other variable carries that name. A text that matches no variable continues to the
        // shared check below.
        if (findVariableByNameOrAlias(store, rule.allowedTypes, trimmed, nodeId, &foundType, &foundIndex)) {
            if (beyondHolder(foundType, foundIndex))
                return;
            if (rule.style == RegisterFieldStyle::TimeBlock)
                takeBlock(foundType, foundIndex, false);
            else
                applyRegister(field, rule, foundType, foundIndex);
            return;
        }
    }

    QString message;
    bool mayCreate = false;
    bool deviceOwned = false;
    QString type;
    int index = -1;
    // These are the styles whose title or hint depends on whether the register is device-owned;
    // for the others a null pointer is passed.
    const bool wantsDevice = rule.style == RegisterFieldStyle::Logic || rule.style == RegisterFieldStyle::Operation ||
                             rule.style == RegisterFieldStyle::Pipe;
    // The result has three useful forms: accepted with a type is a register, accepted with an
    // empty type is something other than a register, and not accepted with mayCreate set is a
    // well-formed register whose variable is missing.
    bool accepted = validateLogicRegisterText(text, rule.allowedTypes, store, nodeId, &message, &mayCreate, &type, &index,
                                              wantsDevice ? &deviceOwned : nullptr);
    // A constant that names no variable would leave the selection pointing
    // at a register the field does not show.
    if (accepted && selects && type.isEmpty())
        accepted = false;

    // A register can exist in the variable table and still be too large for the field's index
    // holder. It is refused before anything is applied.
    if (accepted && !type.isEmpty() && beyondHolder(type, index))
        return;
    if (accepted) {
        // The text is normalised before the callbacks run, so a page that reads the field inside
        // apply sees G5 and not g5.
        normalizeRegisterText(field);
        if (!type.isEmpty() && index >= 0) {
            if (rule.style == RegisterFieldStyle::TimeBlock)
                takeBlock(type, index, false);
            else if (rule.apply)
                rule.apply(type, index);
        } else if (rule.style == RegisterFieldStyle::Motion) {
            QString foundType;
            int foundIndex = -1;
            if (findVariableByNameOrAlias(store, rule.allowedTypes, trimmed, nodeId, &foundType, &foundIndex) && rule.apply &&
                !beyondHolder(foundType, foundIndex))
                rule.apply(foundType, foundIndex);
        }
        return;
    }

    if (mayCreate && !type.isEmpty() && index >= 0) {
        // No variable is created that the field could not name.
        if (beyondHolder(type, index))
            return;
        // Nor one the controller has no register for: the store refuses it,
        // so it is not offered.
        if (rule.style != RegisterFieldStyle::TimeBlock) {
            if (const QString outside = outsideControllerText(type, index); !outside.isEmpty()) {
                refuse(warningTitle(rule, false), outside);
                return;
            }
        }
        // The range test above is left out for this style because ensureTimeRegisterBlock tests
        // the whole block: the first register may exist in the controller while a follower does
        // not. The text is set before the block is taken, and restore replaces it if the user
        // declines.
        if (rule.style == RegisterFieldStyle::TimeBlock) {
            setTextQuietly(field, type + QString::number(index));
            takeBlock(type, index, true);
            return;
        }
        // If the user declines or the creation fails, control falls through to reject() below and
        // the field is emptied.
        if (askAndCreateMissingVariable(context.dialogParent(), context.dialogs(), store, type, index, nodeId)) {
            setTextQuietly(field, type + QString::number(index));
            if (rule.apply)
                rule.apply(type, index);
            // The register text was written without a signal, so the page learns of the edit here.
            if (host.markEdited)
                host.markEdited();
            return;
        }
    }
    reject(message, deviceOwned);
}

// Tells whether a page of this node can see a variable with the index: a global one or one of the
// node's own. Variables local to other nodes do not count, and a missing table means no.
bool existsInScope(TypedVariableTable* table, int index, const QString& nodeId)
{
    auto has = [index](const QList<VariableEntry*>& entries) {
        return std::any_of(entries.begin(), entries.end(), [index](const VariableEntry* e) { return e && e->index == index; });
    };
    return table && (has(table->getGlobalVariables()) || (!nodeId.isEmpty() && has(table->getLocalVariables(nodeId))));
}

}  // namespace

// The register pickers use this wording too, so a typed and a picked index are refused with the
// same text. For G1000 and a largest index of 999 the range shown is 0-999.
QString indexBeyondFieldText(const QString& registerText, int largestIndex)
{
    return QStringLiteral("%1 的序号超出本字段的范围（0-%2），未写入。").arg(registerText, QString::number(largestIndex));
}

void bindRegisterField(const RegisterFieldHost& host, QLineEdit* field, const RegisterFieldRule& rule)
{
    if (!field || !host.context)
        return;
    installEnterKeyPressEater(field);
    // The editor is the receiver, so the connection ends with it. Host and rule are captured by
    // value and may be temporaries at the caller; the page context inside the host is still a
    // plain pointer.
    QObject::connect(field, &QLineEdit::editingFinished, host.context->dialogParent(),
                     [host, field, rule] { checkRegisterField(host, field, rule); });
}

// Collects the optional alias and initial value and creates nothing itself; the caller reads both
// edits after the dialog is accepted. The nodeLocal flag affects the scope line alone.
VariableCreationDialog::VariableCreationDialog(const QString& type, int index, bool nodeLocal, QWidget* parent)
    : QDialog(parent)
{
    const QString name = type + QString::number(index);
    setWindowTitle(QStringLiteral("新建变量 %1").arg(name));
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(14);
    // The scope line tells where the variable really goes: without a node
    // it becomes a global variable.
    const QString scope = nodeLocal ? QStringLiteral("优先创建到<span style='color:#2563eb;'>「当前节点」的局部变量</span>")
                                    : QStringLiteral("当前节点 ID 为空，将创建为<span style='color:#2563eb;'>全局变量</span>");
    auto* intro = new QLabel(this);
    intro->setTextFormat(Qt::RichText);
    intro->setWordWrap(true);
    intro->setText(QStringLiteral("<div style='line-height:1.6;'>  <p style='margin:0 0 6px 0;'>即将创建 <b style='color:#2563eb;'>%1</b></p>"
                                  "  <p style='margin:0;color:#666;font-size:12px;'>    · 作用域：%2<br>    · 序号固定为 %3（不可修改）<br>"
                                  "    · 下方两个字段均为 <b>非必填</b>，可直接点「确定」创建  </p></div>")
                       .arg(name, scope, QString::number(index)));
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    form->setSpacing(10);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    aliasEdit = new QLineEdit(this);
    aliasEdit->setObjectName(QStringLiteral("aliasEdit"));
    aliasEdit->setPlaceholderText(QStringLiteral("可选，例如「电机目标速度」"));
    initialValueEdit = new QLineEdit(this);
    initialValueEdit->setObjectName(QStringLiteral("initialValueEdit"));
    initialValueEdit->setPlaceholderText(QStringLiteral("非必填，整数，如 100、-5"));
    // The validator is a child of the edit and is deleted with it.
    initialValueEdit->setValidator(new QIntValidator(INT_MIN, INT_MAX, initialValueEdit));
    form->addRow(QStringLiteral("别名："), aliasEdit);
    form->addRow(QStringLiteral("初始值："), initialValueEdit);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    // With both default flags off, pressing Enter in one of the edits does not click a button and
    // close the dialog halfway through the input.
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);
    aliasEdit->setFocus();
}

// Works in a fixed order: range test, question, dialog, second existence test, creation, initial
// value. A "No" or a cancelled dialog returns false without a further message, while a range,
// table or index problem shows its own warning first.
bool askAndCreateMissingVariable(QWidget* parent, UserDialogs& dialogs, TypedVariableManager* store, const QString& type,
                                 int index, const QString& nodeId)
{
    if (!store)
        return false;
    if (const QString outside = outsideControllerText(type, index); !outside.isEmpty()) {
        dialogs.warning(parent, QStringLiteral("创建失败 - 超出寄存器范围"), outside);
        return false;
    }
    const QString name = type + QString::number(index);
    const QString scope = nodeId.isEmpty() ? QStringLiteral("当前节点 ID 为空，将创建为全局变量")
                                           : QStringLiteral("优先创建到「当前节点」的局部变量");
    const QMessageBox::StandardButton answer = dialogs.question(
        parent, QStringLiteral("变量未找到 - 自动创建"),
        QStringLiteral("%1%2 未在变量表中找到！\n\n是否立即自动创建该变量？\n  · %3\n  · 序号固定为 %2\n  · 别名与初始值均为非必填")
            .arg(type, QString::number(index), scope),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return false;

    QString alias;
    bool hasInitial = false;
    int initial = 0;
    {
        // The dialog lives in this inner block, so the inputs are copied out before it is
        // destroyed.
        VariableCreationDialog dialog(type, index, !nodeId.isEmpty(), parent);
        if (dialogs.exec(dialog) != QDialog::Accepted)
            return false;
        alias = dialog.aliasEdit->text().trimmed();
        const QString value = dialog.initialValueEdit->text().trimmed();
        // An empty input is kept apart from a typed 0: for the former setValue is not called, for
        // the latter 0 is written.
        if (!value.isEmpty()) {
            hasInitial = true;
            initial = value.toInt();
        }
    }

    // The event loop ran while the boxes were open, so the variable may have been created
    // elsewhere by now. That counts as success; the alias and initial value just typed are not
    // applied to the existing variable.
    if (existsInScope(store->getTable(type), index, nodeId)) {
        dialogs.information(parent, QStringLiteral("变量已存在"),
                            QStringLiteral("%1 在您确认创建之前已经被其他操作创建好了，\n无需重复创建，将直接回填到输入框。").arg(name));
        return true;
    }
    TypedVariableTable* table = store->getTable(type);
    if (!table) {
        dialogs.warning(parent, QStringLiteral("创建失败"), QStringLiteral("系统中不存在 %1 类型的变量表，无法创建。").arg(type));
        return false;
    }
    // An empty node id makes the variable global. The result is the position in the table, not the
    // register index, and it is what setValue expects below; a negative value means the table
    // refused the variable.
    const int position = table->addVariable(name, alias, nodeId.isEmpty(), nodeId, index);
    if (position < 0) {
        dialogs.warning(parent, QStringLiteral("创建失败 - 序号冲突"),
                        QStringLiteral("创建 %1 时发生序号冲突（可能该序号已经在对应作用域内被占用），\n本次创建已被取消。\n\n"
                                       "提示：可换一个序号重新输入，或先到变量管理器删除冲突项。")
                            .arg(name));
        return false;
    }
    if (hasInitial)
        table->setValue(position, initial);
    return true;
}

// Returns true without showing a box when the block is already complete. A missing store or table
// returns false without a message.
bool ensureTimeRegisterBlock(QWidget* parent, UserDialogs& dialogs, TypedVariableManager* store, const QString& type,
                             int start, const QString& nodeId)
{
    TypedVariableTable* table = store ? store->getTable(type) : nullptr;
    if (!table)
        return false;
    QList<int> missing;
    // For start 100 this tests 100 to 103. If 101 and 103 are absent, missing holds those two, in
    // rising order.
    for (int k = 0; k < 4; ++k)
        if (!existsInScope(table, start + k, nodeId))
            missing << start + k;
    if (missing.isEmpty())
        return true;

    QStringList missingNames;
    QStringList outside;
    for (int index : missing) {
        missingNames << type + QString::number(index);
        // Registers already in the table are not tested against the controller's range, since
        // nothing has to be created for them.
        if (!RegisterMap::holdsIndex(type, index))
            outside << missingNames.last();
    }
    const QString block = QStringLiteral("%1%2 ~ %1%3（时/分/秒/10毫秒）").arg(type, QString::number(start), QString::number(start + 3));
    // The store creates no register the controller lacks: such a block
    // cannot be completed, so nothing is offered.
    if (!outside.isEmpty()) {
        dialogs.warning(parent, QStringLiteral("寄存器时分 - 超出寄存器范围"),
                        QStringLiteral("寄存器时分模式需要占用 %1。\n\n%2 超出控制器所含的寄存器范围（%3），无法创建。")
                            .arg(block, outside.join(QStringLiteral("、")), RegisterMap::indexRangeText(type)));
        return false;
    }
    // When the whole block is missing the names would repeat the range already shown, so a fixed
    // phrase is used; otherwise the text lists them with their count, such as "G101、G103 共 2 个".
    const QString which = missing.size() == 4
                              ? QStringLiteral("这 4 个变量全部")
                              : QStringLiteral("%1 共 %2 个").arg(missingNames.join(QStringLiteral("、")), QString::number(missing.size()));
    const QString scope = nodeId.isEmpty() ? QStringLiteral("将创建为全局变量") : QStringLiteral("优先创建到「当前节点」的局部变量");
    const QMessageBox::StandardButton answer = dialogs.question(
        parent, QStringLiteral("寄存器时分 - 连续变量缺失"),
        QStringLiteral("寄存器时分模式需要占用 %1。\n\n目前 %2 未在变量表中找到！\n\n是否立即批量自动创建这些缺失变量？\n  · %3\n"
                       "  · 序号固定（不可修改）\n  · 别名与初始值将使用默认值（空别名、初始值0），创建后可到变量管理器中修改")
            .arg(block, which, scope),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return false;

    QStringList refused;
    for (int index : missing) {
        // The question box ran the event loop, so a register may have appeared since the list was
        // made; it is skipped and keeps its value.
        if (existsInScope(table, index, nodeId))
            continue;
        const QString name = type + QString::number(index);
        const int position = table->addVariable(name, QString(), nodeId.isEmpty(), nodeId, index);
        // One refusal does not stop the loop. Registers created in the same run stay in the table,
        // although the function then returns false and the field goes back to its earlier
        // selection.
        if (position < 0)
            refused << name;
        else
            table->setValue(position, 0);
    }
    if (!refused.isEmpty()) {
        dialogs.warning(parent, QStringLiteral("部分变量创建失败"),
                        QStringLiteral("以下变量因序号冲突创建失败：\n%1\n\n可到变量管理器中检查冲突项后重试。")
                            .arg(refused.join(QStringLiteral("、"))));
        return false;
    }
    return true;
}

int scopedVariablePosition(const TypedVariableTable* table, int index, const QString& nodeId)
{
    if (!table)
        return -1;
    const QList<VariableEntry*> all = table->getAllVariables();
    // Remembers the first global match while the search goes on for a local one. With a global G5
    // at position 2 and the node's own G5 at position 6 the result is 6; with an empty node id it
    // is 2.
    int global = -1;
    for (int position = 0; position < all.size(); ++position) {
        const VariableEntry* entry = all.at(position);
        if (!entry || entry->index != index)
            continue;
        // The node's own variable takes precedence, so the search can end here without looking at
        // later entries.
        if (!entry->isGlobal && !nodeId.isEmpty() && entry->nodeId == nodeId)
            return position;
        if (entry->isGlobal && global < 0)
            global = position;
    }
    return global;
}
