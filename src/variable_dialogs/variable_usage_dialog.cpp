/*
 * Shows one variable's data as it stood when the dialog was built. setupUi creates the caption and
 * value labels from two tables of cells and records each value label in m_fields; loadUsageData
 * then writes the texts into them. Nothing reloads them later, so a change to the entry does not
 * appear in an open dialog.
 */
#include "variable_dialogs/variable_usage_dialog.h"

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "variable_dialogs/variable_table_model.h"
#include "variables/variable_entry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VariableUsageDialog::VariableUsageDialog(VariableEntry* variable, QWidget* parent)
    : QDialog(parent), m_variable(variable)
{
    // setupUi has to come first: m_fields holds null pointers until it has created the labels that
    // loadUsageData writes to.
    setupUi();
    loadUsageData();
    setWindowTitle(QStringLiteral("变量使用情况 - %1").arg(m_variable->name));
    window_size::resizeWithinScreen(this, {500, 400});
}

void VariableUsageDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    m_dialogs.set(std::move(dialogs));
}

void VariableUsageDialog::setupUi()
{
    struct Cell {
        Field field;
        const char* caption;
        int row, column;
    };
    // The two tables together must name every Field below FieldCount: a field left out would keep
    // a null label, which loadUsageData dereferences.
    static const Cell basicCells[] = {{Name, "变量名:", 0, 0}, {Alias, "别名:", 0, 2}, {Type, "类型:", 1, 0},
                                      {Value, "当前值:", 1, 2}, {Address, "地址:", 2, 0}};
    static const Cell statisticCells[] = {{References, "引用次数:", 0, 0},
                                          {Accesses, "访问次数:", 0, 2},
                                          {FirstUse, "首次使用:", 1, 0},
                                          {LastUse, "最后使用:", 1, 2}};
    auto fill = [this](QGridLayout* grid, const Cell* begin, const Cell* end) {
        // A cell takes two grid columns, the caption in its own and the value in the next. Alias
        // at row 0, column 2 puts its caption in column 2 and its value in column 3, which is why
        // cells start at 0 or 2. The grid already belongs to its group box, so addWidget makes the
        // box the parent of the labels.
        for (const Cell* c = begin; c != end; ++c) {
            grid->addWidget(new QLabel(QString::fromUtf8(c->caption)), c->row, c->column);
            m_fields[c->field] = new QLabel;
            grid->addWidget(m_fields[c->field], c->row, c->column + 1);
        }
    };

    auto* layout = new QVBoxLayout(this);
    auto* basic = new QGroupBox(QStringLiteral("基本信息"));
    fill(new QGridLayout(basic), std::begin(basicCells), std::end(basicCells));
    layout->addWidget(basic);
    auto* statistics = new QGroupBox(QStringLiteral("统计信息"));
    fill(new QGridLayout(statistics), std::begin(statisticCells), std::end(statisticCells));
    layout->addWidget(statistics);
    auto* nodes = new QGroupBox(QStringLiteral("使用节点"));
    (new QVBoxLayout(nodes))->addWidget(new QWidget);
    layout->addWidget(nodes);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* exportButton = new QPushButton(QStringLiteral("导出报告"));
    auto* dependencyButton = new QPushButton(QStringLiteral("查看依赖"));
    auto* closeButton = new QPushButton(QStringLiteral("关闭"));
    buttons->addWidget(exportButton);
    buttons->addWidget(dependencyButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(exportButton, &QPushButton::clicked, this, &VariableUsageDialog::onExportReport);
    connect(dependencyButton, &QPushButton::clicked, this, &VariableUsageDialog::onViewDependency);
    // The button ends the dialog with the Accepted result, whereas Escape gives Rejected.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void VariableUsageDialog::loadUsageData()
{
    const VariableEntry& v = *m_variable;
    m_fields[Name]->setText(v.name);
    m_fields[Alias]->setText(v.alias.isEmpty() ? QStringLiteral("-") : v.alias);
    m_fields[Type]->setText(v.typeCode);
    m_fields[Value]->setText(v.value.toString());
    // This is the entry's stored address in hexadecimal, not the register text the variable table
    // builds from type and index.
    m_fields[Address]->setText(VariableTableModel::formatAddress(v.address));
    m_fields[References]->setText(QString::number(v.referenceCount));
    m_fields[Accesses]->setText(QStringLiteral("0"));
    m_fields[FirstUse]->setText(QStringLiteral("-"));
    m_fields[LastUse]->setText(QStringLiteral("-"));
}

void VariableUsageDialog::onExportReport()
{
    dialogs().information(this, QStringLiteral("提示"), QStringLiteral("导出报告功能待实现"));
}

void VariableUsageDialog::onViewDependency()
{
    dialogs().information(this, QStringLiteral("提示"), QStringLiteral("查看依赖功能待实现"));
}
