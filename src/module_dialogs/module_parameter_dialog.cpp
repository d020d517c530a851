#include "module_dialogs/module_parameter_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <spdlog/spdlog.h>

#include "dialogs/focused_button_enter.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "instruction_editor/instruction_editor.h"
#include "module_dialogs/register_picker.h"
#include "project/parameter_library.h"
#include "variable_dialogs/typed_variable_dialog.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

using namespace moduleinstruction;

namespace {

bool named(const ParameterDef& def, const char* name)
{
    return def.name == QString::fromUtf8(name);
}

int lastRowNamed(const ParameterModule& module, const char* name)
{
    for (int row = module.params.size() - 1; row >= 0; --row)
        if (named(module.params.at(row), name))
            return row;
    return -1;
}

} // namespace

ModuleParameterDialog::ModuleParameterDialog(const QString& moduleId, InstructionEditor* editor,
                                             std::shared_ptr<UserDialogs> dialogs)
    : QDialog(nullptr), m_moduleId(moduleId), m_editor(editor), m_dialogs(std::move(dialogs))
{
    setAttribute(Qt::WA_DeleteOnClose);
    const ParameterModule* found = module();
    const ParameterModule shown = found ? *found : ParameterModule();
    setWindowTitle(QStringLiteral("填入参数 - %1").arg(shown.name));
    window_size::resizeWithinScreen(this, {680, 480});

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("模块: <b>%1</b>   分类: %2").arg(shown.name.toHtmlEscaped(),
                                                                             shown.category.toHtmlEscaped()),
                             this);
    title->setTextFormat(Qt::RichText);
    layout->addWidget(title);
    if (!shown.description.isEmpty()) {
        auto* description = new QLabel(shown.description, this);
        description->setTextFormat(Qt::PlainText);
        description->setWordWrap(true);
        description->setStyleSheet(QStringLiteral("color: #666;"));
        layout->addWidget(description);
    }
    m_table = new QTableWidget(shown.params.size(), 3, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("参数"), QStringLiteral("值"), QStringLiteral("说明")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->setColumnWidth(0, 160);
    m_table->setColumnWidth(2, 220);
    m_table->setAlternatingRowColors(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab walks the form as any other: the rows' fields and "…" buttons in
    // order, then the buttons below, and Shift+Tab walks back. The table's
    // own Tab moved its current cell instead, three a row and round from
    // the last row to the first, so the focus never left it; the table is
    // no stop of its own, its cells being text to read.
    m_table->setTabKeyNavigation(false);
    m_table->setFocusPolicy(Qt::ClickFocus);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { scrollToRowOf(now); });
    layout->addWidget(m_table);
    buildRows(shown);

    attachSelection(TargetSelection::Position, kPositionSelectRow, kTargetPositionRow);
    attachSelection(TargetSelection::Speed, kSpeedSelectRow, kTargetSpeedRow);
    updateVisibility();

    auto* buttons = new QHBoxLayout();
    auto* manage = new QPushButton(QStringLiteral("管理变量"), this);
    manage->setToolTip(QStringLiteral("打开全局变量管理（查看与新增全局寄存器）"));
    auto* insert = new QPushButton(QStringLiteral("插入"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(manage);
    buttons->addStretch();
    buttons->addWidget(insert);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Enter finishes the edit of the field or list that has the focus and
    // nothing else: a dialog presses its default button on Enter, and every
    // push button would otherwise be one (the first row's "…", which opened
    // the picker, or 管理变量). A button takes Enter only while it has the
    // focus, as in any dialog.
    for (QPushButton* button : findChildren<QPushButton*>())
        focused_button_enter::keepFromDefault(button);
    connect(manage, &QPushButton::clicked, this, &ModuleParameterDialog::manageVariables);
    connect(insert, &QPushButton::clicked, this, &ModuleParameterDialog::insertLine);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The form lives no longer than its editor and its module.
    if (editor)
        connect(editor, &QObject::destroyed, this, &QWidget::close);
    connect(ParameterLibrary::getInstance(), &ParameterLibrary::modulesChanged, this, [this] {
        if (!module())
            close();
    });
}

ParameterModule* ModuleParameterDialog::module() const
{
    return ParameterLibrary::getInstance()->findById(m_moduleId);
}

void ModuleParameterDialog::buildRows(const ParameterModule& shown)
{
    for (int i = 0; i < shown.params.size(); ++i) {
        const ParameterDef& def = shown.params.at(i);
        auto* nameItem = new QTableWidgetItem(def.name);
        nameItem->setToolTip(def.desc);
        m_table->setItem(i, 0, nameItem);
        m_table->setItem(i, 2, new QTableWidgetItem(def.desc));

        auto* cell = new QWidget(m_table);
        auto* cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(2, 0, 2, 0);
        cellLayout->setSpacing(2);
        Row row;
        if (def.type == ParameterType::Enum) {
            auto* combo = new QComboBox(cell);
            for (const QString& piece : def.range.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                combo->addItem(piece.trimmed());
                combo->setItemData(combo->count() - 1, Qt::AlignCenter, Qt::TextAlignmentRole);
            }
            const int current = combo->findText(def.defaultValue, Qt::MatchExactly | Qt::MatchCaseSensitive);
            combo->setCurrentIndex(current >= 0 ? current : (combo->count() > 0 ? 0 : -1));
            connect(combo, &QComboBox::currentTextChanged, this, &ModuleParameterDialog::updateVisibility);
            cellLayout->addWidget(combo, 1);
            row.combo = combo;
        } else {
            auto* edit = new QLineEdit(cell);
            edit->setAlignment(Qt::AlignCenter);
            cellLayout->addWidget(edit, 1);
            row.edit = edit;
            if (shown.isBoundValueRow(i)) {
                connect(edit, &QLineEdit::editingFinished, this, [this, i] { writeBackBoundValue(i); });
            } else {
                edit->setText(def.defaultValue);
                if (!pickerTypesFor(def).isEmpty()) {
                    auto* pick = new QPushButton(QStringLiteral("…"), cell);
                    pick->setFixedWidth(24);
                    pick->setToolTip(QStringLiteral("从全局寄存器表选择"));
                    cellLayout->addWidget(pick);
                    row.pickButton = pick;
                    connect(pick, &QPushButton::clicked, this, [this, i] { pickRegisterFor(i); });
                }
                if (named(def, kIndexRegisterRow))
                    connect(edit, &QLineEdit::editingFinished, this,
                            [this, i] { bindIndexRegister(i, m_rows.at(i).edit ? m_rows.at(i).edit->text() : QString()); });
            }
        }
        m_table->setCellWidget(i, 1, cell);
        m_rows.append(row);
    }
    for (int i = 0; i < shown.params.size(); ++i)
        if (shown.isBoundValueRow(i))
            showBoundValue(i);
}

// A field the focus reaches below or above the rows in view is scrolled
// into view with its row.
void ModuleParameterDialog::scrollToRowOf(QWidget* focused)
{
    if (!focused || !m_table->viewport()->isAncestorOf(focused))
        return;
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (QWidget* cell = m_table->cellWidget(row, 1); cell && cell->isAncestorOf(focused)) {
            m_table->scrollTo(m_table->model()->index(row, 1));
            return;
        }
}

QString ModuleParameterDialog::rowValue(int row) const
{
    const Row& r = m_rows.at(row);
    if (r.combo)
        return r.combo->currentText().trimmed();
    if (r.edit)
        return r.edit->text().trimmed();
    return QString();
}

QString ModuleParameterDialog::currentValue(int row) const
{
    const Row& r = m_rows.at(row);
    if (r.combo || r.edit)
        return rowValue(row);
    const ParameterModule* m = module();
    return m && row < m->params.size() ? m->params.at(row).defaultValue.trimmed() : QString();
}

void ModuleParameterDialog::updateVisibility()
{
    const ParameterModule* m = module();
    if (!m)
        return;
    for (int row = 0; row < m_rows.size() && row < m->params.size(); ++row)
        m_table->setRowHidden(row, !isRowShown(*m, row, [this](int j) { return currentValue(j); }));
}

ComposedLine ModuleParameterDialog::composeLine() const
{
    const ParameterModule* m = module();
    if (!m) {
        ComposedLine refused;
        refused.error = QStringLiteral("该模块已不在指令库中，无法插入。");
        return refused;
    }
    QStringList values;
    QList<bool> included;
    for (int row = 0; row < m->params.size(); ++row) {
        values << (row < m_rows.size() ? rowValue(row) : QString());
        included << (row < m_rows.size() && !m_table->isRowHidden(row) && !m->isBoundValueRow(row));
    }
    const int thread = m_editor ? m_editor->getSectionThreadNumber() : 0;
    return composeModuleLine(*m, values, included, thread);
}

bool ModuleParameterDialog::insertLine()
{
    if (!m_editor) {
        m_dialogs->warning(this, QStringLiteral("插入失败"), QStringLiteral("程序编辑器已关闭，无法插入。"));
        close();
        return false;
    }
    const ComposedLine composed = composeLine();
    if (!composed.ok()) {
        m_dialogs->warning(this, QStringLiteral("输入错误"), composed.error);
        return false;
    }
    // The line goes in as composed, whatever the module: whether the
    // controller runs it is the compile's judgement.
    if (!m_editor->insertComposedLine(composed.line, false))
        return false;
    accept();
    return true;
}

void ModuleParameterDialog::pickRegisterFor(int row)
{
    const ParameterModule* m = module();
    if (!m || row < 0 || row >= m->params.size())
        return;
    const ParameterDef def = m->params.at(row);
    const QString name = pickGlobalRegister(this, pickerTypesFor(def), *m_dialogs);
    if (name.isEmpty() || !m_rows.at(row).edit)
        return;
    m_rows.at(row).edit->setText(name);
    if (named(def, kIndexRegisterRow))
        bindIndexRegister(row, name);
}

// The rows after the index row are bound in the library's module and the
// registers take the rows' names as aliases at once; the bindings stay when
// the form closes without a line.
void ModuleParameterDialog::bindIndexRegister(int row, const QString& text)
{
    ParameterModule* m = module();
    const QString registerText = text.trimmed();
    if (!m || row < 0 || row >= m->params.size() || !isIndexRegisterText(registerText))
        return;
    ParameterLibrary* library = ParameterLibrary::getInstance();
    m->params[row].defaultValue = registerText;
    const bool aliasesChanged = library->syncBoundRegisterBindings(m, row, registerText);
    // Every later row now names its register, whatever its type: each that
    // has a text field shows that register's value.
    for (int later = row + 1; later < m_rows.size() && later < m->params.size(); ++later)
        showBoundValue(later);
    // The library reaches a file with the project; save() is where it would
    // write a file of its own.
    if (aliasesChanged)
        library->save();
}

void ModuleParameterDialog::refreshBoundValues()
{
    const ParameterModule* m = module();
    if (!m)
        return;
    for (int row = 0; row < m_rows.size() && row < m->params.size(); ++row)
        if (m->isBoundValueRow(row))
            showBoundValue(row);
}

void ModuleParameterDialog::showBoundValue(int row)
{
    const ParameterModule* m = module();
    QLineEdit* edit = row >= 0 && row < m_rows.size() ? m_rows.at(row).edit : nullptr;
    if (!m || !edit || row >= m->params.size())
        return;
    const QString name = m->params.at(row).defaultValue;
    const VariableEntry* entry = name.isEmpty() ? nullptr : TypedVariableManager::getInstance()->findVariable(name);
    const QSignalBlocker block(edit);
    edit->setText(entry ? boundValueText(entry->value) : QString());
    edit->setEnabled(!name.isEmpty());
    edit->setToolTip(boundValueTooltip(name));
}

void ModuleParameterDialog::writeBackBoundValue(int row)
{
    const ParameterModule* m = module();
    QLineEdit* edit = row >= 0 && row < m_rows.size() ? m_rows.at(row).edit : nullptr;
    if (!m || !edit || row >= m->params.size() || m_reporting)
        return;
    const QString name = m->params.at(row).defaultValue;
    if (name.isEmpty())
        return;
    TypedVariableManager* store = TypedVariableManager::getInstance();
    TypedVariableTable* table = store->getTable(name.left(1));
    if (!table)
        return;
    // Leaving a field that still shows what it was given writes nothing: the
    // register's value, or nothing for a register that does not exist (an
    // empty text is no value to write, and finishing the edit by Enter or by
    // moving on is no edit).
    const VariableEntry* entry = store->findVariable(name);
    if (edit->text().trimmed() == (entry ? boundValueText(entry->value) : QString()))
        return;
    const RegisterValue converted = convertForRegister(name, name.left(1), edit->text());
    if (!converted.ok()) {
        // The register keeps its value; the field shows it again.
        m_reporting = true;
        m_dialogs->warning(this, QStringLiteral("写回失败"), converted.error);
        m_reporting = false;
        showBoundValue(row);
        return;
    }
    if (!table->setValueByName(name, converted.value))
        spdlog::warn("写回寄存器 '{}' 失败（可能只读或不存在）", name.toStdString());
}

void ModuleParameterDialog::attachSelection(TargetSelection which, const char* selectionName, const char* targetName)
{
    const ParameterModule* m = module();
    if (!m)
        return;
    const int selectionRow = lastRowNamed(*m, selectionName);
    const int targetRow = lastRowNamed(*m, targetName);
    if (selectionRow < 0 || targetRow < 0)
        return;
    applySelection(which, selectionRow, targetRow);
    if (QComboBox* combo = m_rows.at(selectionRow).combo)
        connect(combo, &QComboBox::currentTextChanged, this,
                [this, which, selectionRow, targetRow] { applySelection(which, selectionRow, targetRow); });
}

void ModuleParameterDialog::applySelection(TargetSelection which, int selectionRow, int targetRow)
{
    QComboBox* combo = m_rows.at(selectionRow).combo;
    QLineEdit* target = m_rows.at(targetRow).edit;
    if (!combo || !target)
        return;
    const SelectionState state = moduleinstruction::applySelection(which, combo->currentText(), target->text());
    if (state.constantMode)
        target->setValidator(new QIntValidator(0, 2147483647, target));
    else
        target->setValidator(nullptr);
    if (QPushButton* pick = m_rows.at(targetRow).pickButton)
        pick->setVisible(!state.constantMode);
    target->setText(state.targetText);
    target->setToolTip(state.description);
    if (QTableWidgetItem* item = m_table->item(targetRow, 2))
        item->setText(state.description);
    else
        m_table->setItem(targetRow, 2, new QTableWidgetItem(state.description));
}

void ModuleParameterDialog::manageVariables()
{
    TypedVariableDialog manager(TypedVariableDialog::GlobalMode, this);
    manager.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint);
    manager.setSizeGripEnabled(true);
    manager.setUserDialogs(m_dialogs);
    m_dialogs->exec(manager);
    refreshBoundValues();
}
