#include "resource_dialogs/state_config_preview.h"

#include "resource_dialogs/state_config_rules.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kShownStates = 5;

} // namespace

StateConfigPreview::StateConfigPreview(QWidget* parent) : QWidget(parent)
{
    setupUI();
}

void StateConfigPreview::setupUI()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    m_summaryLabel = new QLabel(QStringLiteral("未配置状态"), this);
    m_editButton = new QPushButton(QStringLiteral("配置状态"), this);
    m_editButton->setMaximumWidth(80);
    top->addWidget(m_summaryLabel);
    top->addStretch();
    top->addWidget(m_editButton);
    layout->addLayout(top);

    m_table = new QTableWidget(0, 6, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("状态名称"), QStringLiteral("条件"), QStringLiteral("值/范围"),
                                        QStringLiteral("优先级"), QStringLiteral("颜色"), QStringLiteral("启用")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setMaximumHeight(200);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table);

    connect(m_editButton, &QPushButton::clicked, this, &StateConfigPreview::editRequested);
}

void StateConfigPreview::setStateConfig(const StateConfig& config)
{
    m_config = config;
    m_hasConfig = config.getStateCount() > 0;
    updatePreview();
}

void StateConfigPreview::clear()
{
    m_hasConfig = false;
    m_config.clearStates();
    updatePreview();
}

void StateConfigPreview::updatePreview()
{
    m_table->setRowCount(0);
    if (!m_hasConfig) {
        m_summaryLabel->setText(QStringLiteral("未配置状态"));
        m_table->hide();
        return;
    }
    m_summaryLabel->setText(QStringLiteral("已配置 %1 个状态").arg(m_config.getStateCount()));
    m_table->show();

    const QList<StateDefinition> states = m_config.getAllStates();
    for (int row = 0; row < qMin(kShownStates, static_cast<int>(states.size())); ++row) {
        const StateDefinition& state = states.at(row);
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(state.name));
        m_table->setItem(row, 1, new QTableWidgetItem(staterules::conditionDisplayName(state.condition)));
        m_table->setItem(row, 2,
                         new QTableWidgetItem(staterules::valueOrRangeText(state, staterules::RangeStyle::Preview)));
        m_table->setItem(row, 3, new QTableWidgetItem(QString::number(state.priority)));
        auto* colorCell = new QTableWidgetItem(QString());
        colorCell->setBackground(staterules::colorBrush(state.color));
        m_table->setItem(row, 4, colorCell);
        m_table->setItem(row, 5, new QTableWidgetItem(state.enabled ? QStringLiteral("是") : QStringLiteral("否")));
    }
    if (states.size() > kShownStates) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("...")));
        for (int column = 1; column < 6; ++column)
            m_table->setItem(row, column, new QTableWidgetItem(QString()));
    }
}
