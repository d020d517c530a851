/*
 * Lays out the filter controls in one row and reports changes; it filters nothing itself. Typing
 * emits searchTextChanged with the new text, while the lists and boxes share filterChanged, which
 * carries no data, so a listener reads the current state back through the getters.
 */
#include "variable_dialogs/variable_filter_bar.h"

#include "variables/variable_type_codes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

VariableFilterBar::VariableFilterBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("搜索:")));
    m_searchEdit = new QLineEdit;
    m_searchEdit->setPlaceholderText(QStringLiteral("输入变量名、别名或描述..."));
    m_searchEdit->setMinimumWidth(200);
    layout->addWidget(m_searchEdit);

    // Adds a captioned list and returns it. The items go in before the connection is made, so
    // filling the list emits no filterChanged.
    auto addList = [this, layout](const QString& caption, const QStringList& items) {
        layout->addWidget(new QLabel(caption));
        auto* combo = new QComboBox;
        combo->addItems(items);
        layout->addWidget(combo);
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &VariableFilterBar::filterChanged);
        return combo;
    };
    // "全部" is the first item of each list, and clearFilters relies on that when it selects index
    // 0.
    const QString all = QStringLiteral("全部");
    m_scopeCombo = addList(QStringLiteral("作用域:"), {all, QStringLiteral("全局"), QStringLiteral("局部")});
    m_typeCombo = addList(QStringLiteral("类型:"), QStringList{all} + VariableTypeCodes::getAllCodes());
    m_statusCombo = addList(QStringLiteral("状态:"), {all, QStringLiteral("已使用"), QStringLiteral("未使用")});
    layout->addSpacing(20);

    layout->addWidget(new QLabel(QStringLiteral("显示:")));
    const QStringList shows = {QStringLiteral("全局变量"), QStringLiteral("局部变量"), QStringLiteral("未使用")};
    // The position in `shows` is the index that showCheck takes: 0 global, 1 local, 2 unused.
    for (int i = 0; i < 3; ++i) {
        m_showChecks[i] = new QCheckBox(shows.at(i));
        m_showChecks[i]->setChecked(true);
        layout->addWidget(m_showChecks[i]);
        connect(m_showChecks[i], &QCheckBox::stateChanged, this, &VariableFilterBar::filterChanged);
    }
    auto* clear = new QPushButton(QStringLiteral("清除过滤"));
    layout->addWidget(clear);
    layout->addStretch();

    connect(m_searchEdit, &QLineEdit::textChanged, this, &VariableFilterBar::searchTextChanged);
    connect(clear, &QPushButton::clicked, this, &VariableFilterBar::clearFilters);
}

QString VariableFilterBar::searchText() const { return m_searchEdit->text(); }
// An unfiltered list yields "全部", not an empty string, so callers have to compare with that word.
QString VariableFilterBar::scopeText() const { return m_scopeCombo->currentText(); }
QString VariableFilterBar::typeText() const { return m_typeCombo->currentText(); }
QString VariableFilterBar::statusText() const { return m_statusCombo->currentText(); }

// Each control that really changes emits its own signal. With a scope chosen and one box
// unchecked, filterChanged fires twice, the first time while the box is still unchecked.
void VariableFilterBar::clearFilters()
{
    m_searchEdit->clear();
    for (QComboBox* combo : {m_scopeCombo, m_typeCombo, m_statusCombo})
        combo->setCurrentIndex(0);
    for (QCheckBox* check : m_showChecks)
        check->setChecked(true);
}
