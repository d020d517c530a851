// The parameter rows of the module library window: one editor per row,
// row visibility, the two target modes, binding rows to registers and the
// register picker. Everything here changes the form's copy of the module.
#include "project_tree/module_library_dialog.h"

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "project/parameter_library.h"
#include "project_tree/module_draft.h"
#include "variables/typed_variable_manager.h"
#include "variables/variable_entry.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

const QString kIndexRegisterRow = QStringLiteral("索引寄存器选择");
const QString kPositionSelectRow = QStringLiteral("位置寄存器选择");
const QString kSpeedSelectRow = QStringLiteral("速度寄存器选择");
const QString kTargetPositionRow = QStringLiteral("目标位置");
const QString kTargetSpeedRow = QStringLiteral("目标速度");
const QString kConstantMode = QStringLiteral("常数值");

// Last row of the given name, or -1.
int lastRowNamed(const ParameterModule& module, const QString& name)
{
    for (int row = int(module.params.size()) - 1; row >= 0; --row)
        if (module.params.at(row).name == name)
            return row;
    return -1;
}

} // namespace

bool ModuleLibraryDialog::draftRowExists(int row) const
{
    return ParameterLibrary::getInstance()->findById(m_currentId) && row >= 0 && row < m_draft.params.size();
}

QWidget* ModuleLibraryDialog::valueCell(int row) const
{
    return m_table->cellWidget(row, 1);
}

void ModuleLibraryDialog::rebuildParamRow(int row)
{
    if (!draftRowExists(row) || row >= m_table->rowCount())
        return;
    QScopedValueRollback<bool> loading(m_loading, true);
    const ParameterDef& def = m_draft.params.at(row);
    m_table->setItem(row, 0, new QTableWidgetItem(def.name));

    auto* cell = new QWidget(m_table);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);

    if (def.type == ParameterType::Enum) {
        auto* combo = new QComboBox(cell);
        combo->setObjectName(QStringLiteral("defaultCombo"));
        for (const QString& part : def.range.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            combo->addItem(part.trimmed());
            combo->setItemData(combo->count() - 1, Qt::AlignCenter, Qt::TextAlignmentRole);
        }
        const int chosen = combo->findText(def.defaultValue, Qt::MatchExactly);
        if (chosen >= 0)
            combo->setCurrentIndex(chosen);
        combo->setEditable(true);
        QLineEdit* shown = combo->lineEdit();
        shown->setReadOnly(true);
        shown->setAlignment(Qt::AlignCenter);
        shown->setFocusPolicy(Qt::NoFocus);
        shown->setContextMenuPolicy(Qt::NoContextMenu);
        connect(combo, &QComboBox::currentTextChanged, this, [this, row](const QString& text) { onOptionChosen(row, text); });
        layout->addWidget(combo, 1);
    } else if (m_draft.isBoundValueRow(row)) {
        auto* edit = new QLineEdit(cell);
        edit->setObjectName(QStringLiteral("boundValueEdit"));
        const QString registerName = def.defaultValue;
        TypedVariableManager* store = TypedVariableManager::getInstance();
        const VariableEntry* entry = !registerName.isEmpty() && store ? store->findVariable(registerName) : nullptr;
        edit->setText(entry ? entry->value.toString() : QString());
        edit->setAlignment(Qt::AlignCenter);
        edit->setEnabled(!registerName.isEmpty());
        edit->setToolTip(registerName.isEmpty()
                             ? QStringLiteral("未绑定寄存器（请先选择索引寄存器）")
                             : QStringLiteral("绑定寄存器: %1（应用后写回该寄存器）").arg(registerName));
        layout->addWidget(edit, 1);
    } else {
        auto* edit = new QLineEdit(def.defaultValue, cell);
        edit->setObjectName(QStringLiteral("defaultEdit"));
        edit->setAlignment(Qt::AlignCenter);
        layout->addWidget(edit, 1);
        auto addPicker = [&](const char* objectName, const QString& tip, const QList<QString>& types) {
            auto* button = new QPushButton(QStringLiteral("…"), cell);
            if (objectName)
                button->setObjectName(QString::fromLatin1(objectName));
            button->setFixedWidth(24);
            button->setToolTip(tip);
            connect(button, &QPushButton::clicked, this, [this, row, types] { pickRegisterForRow(row, types); });
            layout->addWidget(button);
        };
        if (def.name == kIndexRegisterRow) {
            addPicker(nullptr, QStringLiteral("从全局寄存器表选择"), {QStringLiteral("G"), QStringLiteral("W"), QStringLiteral("V")});
            connect(edit, &QLineEdit::textChanged, this, [this, row](const QString& text) { onIndexRegisterEdited(row, text); });
        } else if (def.name == kTargetPositionRow) {
            addPicker("targetPosPickBtn", QStringLiteral("从全局寄存器表选择（仅 W 类型）"), {QStringLiteral("W")});
        } else if (def.name == kTargetSpeedRow) {
            addPicker("targetSpeedPickBtn", QStringLiteral("从全局寄存器表选择（仅 G/W 类型）"),
                      {QStringLiteral("G"), QStringLiteral("W")});
        }
    }
    m_table->setCellWidget(row, 1, cell);
    m_table->setItem(row, 2, new QTableWidgetItem(def.desc));
    if (def.name == kTargetPositionRow)
        applyTargetPositionUiMode();
    else if (def.name == kTargetSpeedRow)
        applyTargetSpeedUiMode();
}

void ModuleLibraryDialog::applyRowVisibility()
{
    for (int row = 0; row < m_draft.params.size() && row < m_table->rowCount(); ++row)
        m_table->setRowHidden(row, !m_draft.isRowVisible(row));
}

void ModuleLibraryDialog::writeFormToModule()
{
    if (!ParameterLibrary::getInstance()->findById(m_currentId))
        return;
    for (int row = 0; row < m_table->rowCount() && row < m_draft.params.size(); ++row) {
        ParameterDef& def = m_draft.params[row];
        if (QTableWidgetItem* name = m_table->item(row, 0))
            def.name = name->text().trimmed();
        if (QWidget* cell = valueCell(row)) {
            if (auto* combo = cell->findChild<QComboBox*>(QStringLiteral("defaultCombo")))
                def.defaultValue = combo->currentText();
            else if (auto* edit = cell->findChild<QLineEdit*>(QStringLiteral("defaultEdit")))
                def.defaultValue = edit->text().trimmed();
        } else if (QTableWidgetItem* value = m_table->item(row, 1)) {
            def.defaultValue = value->text();
        }
        if (QTableWidgetItem* desc = m_table->item(row, 2))
            def.desc = desc->text();
    }
}

void ModuleLibraryDialog::onOptionChosen(int row, const QString& text)
{
    if (m_loading || !draftRowExists(row))
        return;
    m_draft.params[row].defaultValue = text;
    applyRowVisibility();
    const QString name = m_draft.params.at(row).name;
    if (name == kPositionSelectRow)
        applyTargetPositionUiMode();
    else if (name == kSpeedSelectRow)
        applyTargetSpeedUiMode();
}

void ModuleLibraryDialog::applyTargetPositionUiMode()
{
    static const QRegularExpression wRegRx(QStringLiteral("^W\\d+$"));
    static const QString kDescConst = QStringLiteral("位置寄存器选择=常数值时输入数值(0-2147483647)");
    static const QString kDescReg = QStringLiteral("位置寄存器选择=寄存器时仅可选W类型全局变量");
    applyTargetUiMode({kPositionSelectRow, kTargetPositionRow, "targetPosPickBtn", wRegRx, kDescConst, kDescReg});
}

void ModuleLibraryDialog::applyTargetSpeedUiMode()
{
    static const QRegularExpression gwRegRx(QStringLiteral("^[GW]\\d+$"));
    static const QString kDescConst = QStringLiteral("速度寄存器选择=常数值时输入数值(0-2147483647)");
    static const QString kDescReg = QStringLiteral("速度寄存器选择=寄存器时仅可选G/W类型全局变量");
    applyTargetUiMode({kSpeedSelectRow, kTargetSpeedRow, "targetSpeedPickBtn", gwRegRx, kDescConst, kDescReg});
}

void ModuleLibraryDialog::applyTargetUiMode(const TargetMode& target)
{
    if (!ParameterLibrary::getInstance()->findById(m_currentId) || m_draft.params.isEmpty())
        return;
    const int selectionRow = lastRowNamed(m_draft, target.selectionName);
    const int targetRow = lastRowNamed(m_draft, target.targetName);
    if (selectionRow < 0 || targetRow < 0)
        return;
    QString mode = m_draft.params.at(selectionRow).defaultValue.trimmed();
    if (auto* combo = rowEditor<QComboBox>(selectionRow, "defaultCombo"))
        mode = combo->currentText().trimmed();
    auto* edit = rowEditor<QLineEdit>(targetRow, "defaultEdit");
    if (!edit)
        return;
    auto* button = rowEditor<QPushButton>(targetRow, target.buttonName);
    QScopedValueRollback<bool> loading(m_loading, true);
    if (const QValidator* old = edit->validator()) {
        edit->setValidator(nullptr);
        const_cast<QValidator*>(old)->deleteLater();
    }
    QString hint;
    if (mode == kConstantMode) {
        if (button)
            button->hide();
        edit->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), edit));
        bool ok = false;
        edit->text().toInt(&ok);
        if (!ok)
            edit->setText(QStringLiteral("0"));
        hint = target.constantHint;
    } else {
        if (button)
            button->show();
        if (!target.registerPattern.match(edit->text().trimmed()).hasMatch())
            edit->clear();
        hint = target.registerHint;
    }
    edit->setToolTip(hint);
    if (QTableWidgetItem* desc = m_table->item(targetRow, 2))
        desc->setText(hint);
    else
        m_table->setItem(targetRow, 2, new QTableWidgetItem(hint));
    m_draft.params[targetRow].desc = hint;
}

void ModuleLibraryDialog::onIndexRegisterEdited(int row, const QString& text)
{
    static const QRegularExpression regRegex(QStringLiteral("^([A-Za-z]+)(\\d+)$"));
    if (m_loading || !draftRowExists(row))
        return;
    if (regRegex.match(text.trimmed()).hasMatch())
        syncBoundRegisterAliases(row, text.trimmed());
}

void ModuleLibraryDialog::syncBoundRegisterAliases(int row, const QString& registerText)
{
    if (!draftRowExists(row))
        return;
    QScopedValueRollback<bool> loading(m_loading, true);
    // The later rows show their new registers; the registers' aliases
    // follow only on Apply.
    if (!moduledraft::bindFollowingRows(m_draft, row, registerText))
        return;
    for (int later = row + 1; later < m_draft.params.size(); ++later)
        rebuildParamRow(later);
}

void ModuleLibraryDialog::onPickRegister(int row)
{
    pickRegisterForRow(row, {QStringLiteral("G"), QStringLiteral("W"), QStringLiteral("V")});
}

void ModuleLibraryDialog::pickRegisterForRow(int row, const QList<QString>& typeCodes)
{
    if (!draftRowExists(row))
        return;
    TypedVariableManager* store = TypedVariableManager::getInstance();
    if (!store) {
        dialogs().warning(this, QStringLiteral("提示"), QStringLiteral("寄存器管理器尚未初始化"));
        return;
    }
    QList<const VariableEntry*> candidates;
    for (const VariableEntry* entry : store->getAllGlobalVariables())
        if (typeCodes.contains(entry->typeCode))
            candidates << entry;
    const QString typeText = QStringList(typeCodes).join(QLatin1Char('/'));
    if (candidates.isEmpty()) {
        dialogs().information(this, QStringLiteral("提示"),
                              QStringLiteral("全局寄存器表中没有 %1 类型变量。请先在变量管理中添加。").arg(typeText));
        return;
    }

    QDialog picker(this);
    picker.setWindowTitle(QStringLiteral("选择寄存器（仅 %1 类型）").arg(typeText));
    window_size::resizeWithinScreen(&picker, {560, 460});
    auto* layout = new QVBoxLayout(&picker);
    auto* filter = new QLineEdit(&picker);
    filter->setObjectName(QStringLiteral("registerFilter"));
    filter->setPlaceholderText(QStringLiteral("按名称/别名/类型筛选..."));
    layout->addWidget(filter);
    auto* table = new QTableWidget(0, 4, &picker);
    table->setObjectName(QStringLiteral("registerTable"));
    table->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("别名"), QStringLiteral("类型"), QStringLiteral("值")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    layout->addWidget(table, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
    connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
    layout->addWidget(buttons);
    auto fill = [table, candidates](const QString& text) {
        const QString wanted = text.trimmed();
        table->setRowCount(0);
        for (const VariableEntry* entry : candidates) {
            if (!wanted.isEmpty() && !entry->name.contains(wanted, Qt::CaseInsensitive) &&
                !entry->alias.contains(wanted, Qt::CaseInsensitive) &&
                !entry->typeCode.contains(wanted, Qt::CaseInsensitive))
                continue;
            const int r = table->rowCount();
            table->insertRow(r);
            auto* name = new QTableWidgetItem(entry->name);
            name->setData(Qt::UserRole, entry->name);
            table->setItem(r, 0, name);
            table->setItem(r, 1, new QTableWidgetItem(entry->alias));
            table->setItem(r, 2, new QTableWidgetItem(entry->typeCode));
            table->setItem(r, 3, new QTableWidgetItem(entry->value.toString()));
        }
    };
    fill(QString());
    connect(filter, &QLineEdit::textChanged, &picker, fill);
    if (dialogs().exec(picker) != QDialog::Accepted || table->currentRow() < 0)
        return;
    const QString chosen = table->item(table->currentRow(), 0)->data(Qt::UserRole).toString();

    writeFormToModule();
    if (auto* edit = rowEditor<QLineEdit>(row, "defaultEdit")) {
        QScopedValueRollback<bool> loading(m_loading, true);
        edit->setText(chosen);
    }
    const QString name = m_draft.params.at(row).name;
    if (name == kIndexRegisterRow)
        syncBoundRegisterAliases(row, chosen);
    if (name == kTargetPositionRow || name == kTargetSpeedRow)
        m_draft.params[row].defaultValue = chosen;
}
