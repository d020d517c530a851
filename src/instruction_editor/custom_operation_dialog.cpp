/*
 * Lets the user assemble an expression by clicking: operator buttons and double-clicked variables
 * insert their text at the cursor of one line edit, and OK sends the trimmed text out as a signal.
 * The button grid is laid out from one of two constant tables, picked by the family. The variable
 * list is filled once, at the end of construction, so a variable defined later does not show up in
 * a dialog that is already open.
 */
#include "instruction_editor/custom_operation_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/window_size.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace {

// One operator button: its label, grid row, column and column span. The
// "清空" button is the entry with an empty label.
struct OperatorKey {
    const char* label;
    int row;
    int column;
    // Counts grid columns; a button's height is one row whatever its span.
    int span;
};

// Four columns by three rows; the clear entry spans the whole last row.
const OperatorKey kLogicKeys[] = {
    {"+", 0, 0, 1}, {"-", 0, 1, 1}, {"*", 0, 2, 1}, {"/", 0, 3, 1}, {"%", 1, 0, 1},
    {"(", 1, 1, 1}, {")", 1, 2, 1}, {"=", 1, 3, 1}, {"", 2, 0, 4},
};

// The last row is shared: ")" takes column 0, "=" columns 1 and 2, the clear entry column 3, which
// fills the same four columns. A new entry has to fit around these spans, as the grid does not
// stop two buttons from sharing a cell.
const OperatorKey kOperationKeys[] = {
    {"+", 0, 0, 1}, {"-", 0, 1, 1}, {"*", 0, 2, 1}, {"/", 0, 3, 1}, {"%", 1, 0, 1},
    {"#", 1, 1, 1}, {"&", 1, 2, 1}, {"(", 1, 3, 1}, {")", 2, 0, 1}, {"=", 2, 1, 2}, {"", 2, 3, 1},
};

} // namespace

CustomOperationDialog::CustomOperationDialog(CustomOperationFamily family, const QString& nodeId, QWidget* parent)
    : QDialog(parent), m_family(family)
{
    setWindowTitle(QStringLiteral("自定义运算"));
    window_size::resizeWithinScreen(this, {600, 400});
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    expressionEdit = new QLineEdit(this);
    expressionEdit->setPlaceholderText(QStringLiteral("请输入运算表达式，例如：G1 + G2 * G3"));
    expressionEdit->setMinimumHeight(40);
    left->addWidget(expressionEdit);

    auto* grid = new QGridLayout();
    const bool logic = family == CustomOperationFamily::Logic;
    const OperatorKey* keys = logic ? kLogicKeys : kOperationKeys;
    const int keyCount = logic ? int(std::size(kLogicKeys)) : int(std::size(kOperationKeys));
    for (int i = 0; i < keyCount; ++i) {
        const QString label = QString::fromUtf8(keys[i].label);
        auto* button = new QPushButton(label.isEmpty() ? QStringLiteral("清空") : label, this);
        grid->addWidget(button, keys[i].row, keys[i].column, 1, keys[i].span);
        if (label.isEmpty())
            connect(button, &QPushButton::clicked, expressionEdit, &QLineEdit::clear);
        else
            connect(button, &QPushButton::clicked, this, [this, label] { insertIntoExpression(label); });
    }
    left->addLayout(grid);
    left->addStretch();
    columns->addLayout(left, 1);

    auto* group = new QGroupBox(QStringLiteral("可用变量"), this);
    auto* groupLayout = new QVBoxLayout(group);
    variableList = new QListWidget(group);
    variableList->setMinimumWidth(200);
    groupLayout->addWidget(variableList);
    columns->addWidget(group, 1);
    layout->addLayout(columns);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttonBox);
    // OK is not wired to accept(), so the window stays open after the signal. Blank input is sent
    // as an empty string.
    connect(buttonBox, &QDialogButtonBox::accepted, this,
            [this] { emit insertRequested(expressionEdit->text().trimmed()); });
    // The signal goes out before reject() hides the window, so its receivers run first.
    connect(buttonBox, &QDialogButtonBox::rejected, this, [this] {
        emit cancelled();
        reject();
    });
    connect(variableList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { insertIntoExpression(item->data(Qt::UserRole).toString()); });

    fillVariables(nodeId);
}

void CustomOperationDialog::insertIntoExpression(const QString& text)
{
    expressionEdit->insert(text);
    // A clicked button takes the focus; giving it back lets the user go on typing right after the
    // inserted text.
    expressionEdit->setFocus();
}

void CustomOperationDialog::fillVariables(const QString& nodeId)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    const QStringList codes = store->getAllTypeCodes();
    auto add = [this](const VariableEntry* entry, bool local) {
        // Type code G with index 5 gives G5: the row reads "[G5] name", while the item data holds
        // the bare G5 that a double click inserts.
        const QString reg = entry->typeCode + QString::number(entry->index);
        QString text = QStringLiteral("[%1] %2").arg(reg, entry->name);
        if (local)
            text += QStringLiteral(" (局部)");
        auto* item = new QListWidgetItem(text, variableList);
        item->setData(Qt::UserRole, reg);
    };
    // Globals of all types come before the locals, so the two kinds are not mixed per type. A type
    // without a table is skipped.
    for (const QString& code : codes)
        if (TypedVariableTable* table = store->getTable(code))
            for (const VariableEntry* entry : table->getGlobalVariables())
                add(entry, false);
    if (nodeId.isEmpty())
        return;
    for (const QString& code : codes)
        if (TypedVariableTable* table = store->getTable(code))
            for (const VariableEntry* entry : table->getLocalVariables(nodeId))
                add(entry, true);
}
