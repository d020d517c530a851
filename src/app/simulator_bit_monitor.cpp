#include "app/simulator_bit_monitor.h"

#include "app/simulator_table_edit.h"
#include "dialogs/window_size.h"
#include "simulator/controller_simulator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum BitType { kFlags = 0, kInputs = 1, kOutputs = 2 };

struct BitTypeInfo {
    const char* text;
    int count;
    int perRow;
};

constexpr BitTypeInfo kTypes[] = {
    {"辅助标志位(B) - 1000位", 1000, 10},
    {"输入状态位(DI) - 320位", 320, 8},
    {"输出状态位(DO) - 320位", 320, 8},
};

const BitTypeInfo* typeInfo(int type)
{
    return type >= 0 && type < int(std::size(kTypes)) ? &kTypes[type] : nullptr;
}

} // namespace

BitMonitorDialog::BitMonitorDialog(std::shared_ptr<Tessary::ControllerSimulator> simulator, QWidget* parent)
    : QDialog(parent), m_sim(std::move(simulator))
{
    setWindowTitle(QStringLiteral("位监控器-实时位状态监控"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    window_size::setMinimumWithinScreen(this, {600, 400});
    setSizeGripEnabled(true);
    window_size::resizeWithinScreen(this, {900, 600});
    setupUI();
    rebuildTable();
    m_timer = new QTimer(this);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &BitMonitorDialog::refreshValues);
    m_timer->start();
}

void BitMonitorDialog::setupUI()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new QLabel(QStringLiteral("位类型:"), this));
    m_typeBox = new QComboBox(this);
    m_typeBox->setMinimumWidth(220);
    for (int t = 0; t < int(std::size(kTypes)); ++t)
        m_typeBox->addItem(QString::fromUtf8(kTypes[t].text), t);
    top->addWidget(m_typeBox);
    top->addStretch();
    m_refreshButton = new QPushButton(QStringLiteral("刷新"), this);
    m_refreshButton->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 20px; }"));
    top->addWidget(m_refreshButton);
    layout->addLayout(top);

    m_table = new QTableWidget(this);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_table);

    connect(m_typeBox, &QComboBox::currentIndexChanged, this, &BitMonitorDialog::onTypeChanged);
    connect(m_refreshButton, &QPushButton::clicked, this, &BitMonitorDialog::onRefresh);
    connect(m_table, &QTableWidget::cellChanged, this, &BitMonitorDialog::onCellChanged);
}

int BitMonitorDialog::currentType() const
{
    return m_typeBox->currentData().toInt();
}

int BitMonitorDialog::currentBitCount() const
{
    const BitTypeInfo* info = typeInfo(currentType());
    return info ? info->count : 0;
}

int BitMonitorDialog::bitsPerRow() const
{
    const BitTypeInfo* info = typeInfo(currentType());
    return info ? info->perRow : 10;
}

unsigned char BitMonitorDialog::readBit(int n) const
{
    const Tessary::RegisterBanks& banks = m_sim->banks();
    switch (currentType()) {
    case kFlags: return banks.mb_get_Mreg(uint32_t(n));
    case kInputs: return n < Tessary::RegisterBanks::kBits ? banks.plc_get_input_state(uint8_t(n)) : 0;
    case kOutputs: return banks.mb_get_Yreg(uint32_t(n));
    default: return 0;
    }
}

void BitMonitorDialog::writeBit(int n, unsigned char value)
{
    Tessary::RegisterBanks& banks = m_sim->banks();
    const uint8_t bit = value ? 1 : 0;
    switch (currentType()) {
    case kFlags: banks.mb_set_Mreg(uint32_t(n), bit); break;
    case kInputs:
        if (n < Tessary::RegisterBanks::kBits)
            banks.plc_set_input_state(uint8_t(n), bit != 0);
        break;
    case kOutputs: banks.mb_set_Yreg(uint32_t(n), bit); break;
    default: break;
    }
}

QString BitMonitorDialog::rowLabel(int row) const
{
    switch (currentType()) {
    case kFlags: return QStringLiteral("B%1").arg(row * 10);
    case kInputs: return QStringLiteral("DI%1.0").arg(row);
    case kOutputs: return QStringLiteral("DO%1.0").arg(row);
    default: return QString::number(row);
    }
}

QString BitMonitorDialog::columnHeaderText(int col) const
{
    if (col == 0)
        return QStringLiteral("起始位号");
    switch (currentType()) {
    case kInputs: return QStringLiteral("DI0.%1").arg(col - 1);
    case kOutputs: return QStringLiteral("DO0.%1").arg(col - 1);
    default: return QStringLiteral("B%1").arg(col - 1);
    }
}

void BitMonitorDialog::rebuildTable()
{
    m_updating = true;
    m_table->clear();
    const int count = currentBitCount();
    const int perRow = bitsPerRow();
    const int rows = (count + perRow - 1) / perRow;
    m_table->setColumnCount(perRow + 1);
    m_table->setRowCount(rows);
    QStringList headers;
    for (int c = 0; c <= perRow; ++c)
        headers << columnHeaderText(c);
    m_table->setHorizontalHeaderLabels(headers);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (int c = 1; c <= perRow; ++c)
        m_table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    for (int r = 0; r < rows; ++r) {
        auto* label = new QTableWidgetItem(rowLabel(r));
        label->setTextAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setWeight(QFont::Bold);
        label->setFont(font);
        label->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(r, 0, label);
        for (int c = 1; c <= perRow; ++c) {
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignCenter);
            if (r * perRow + c - 1 < count) {
                cell->setText(QStringLiteral("0"));
                cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
            } else {
                cell->setBackground(QColor(QStringLiteral("#f0f0f0")));
                cell->setFlags(Qt::ItemIsEnabled);
            }
            m_table->setItem(r, c, cell);
        }
    }
    m_updating = false;
    refreshValues();
}

void BitMonitorDialog::showBit(int row, int col, int n)
{
    QTableWidgetItem* cell = m_table->item(row, col);
    if (!cell)
        return;
    const bool on = readBit(n) != 0;
    cell->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
    cell->setForeground(on ? QColor(QStringLiteral("#f44336")) : QColor(Qt::black));
    QFont font = cell->font();
    font.setWeight(on ? QFont::Bold : QFont::Normal);
    cell->setFont(font);
}

void BitMonitorDialog::refreshValues()
{
    if (simulatorTableIsEditing(m_table))
        return;
    m_updating = true;
    const int count = currentBitCount();
    const int perRow = bitsPerRow();
    for (int r = 0; r < m_table->rowCount(); ++r)
        for (int c = 1; c <= perRow; ++c)
            if (const int n = r * perRow + c - 1; n < count)
                showBit(r, c, n);
    m_updating = false;
}

void BitMonitorDialog::onTypeChanged(int)
{
    rebuildTable();
}

void BitMonitorDialog::onRefresh()
{
    refreshValues();
}

void BitMonitorDialog::onCellChanged(int row, int col)
{
    if (m_updating || col == 0)
        return;
    const int n = row * bitsPerRow() + col - 1;
    if (n < 0 || n >= currentBitCount())
        return;
    const QString text = m_table->item(row, col) ? m_table->item(row, col)->text().trimmed() : QString();
    if (text == QLatin1String("0") || text == QStringLiteral("断"))
        writeBit(n, 0);
    else if (text == QLatin1String("1") || text == QStringLiteral("通"))
        writeBit(n, 1);
    m_updating = true;
    showBit(row, col, n);
    m_updating = false;
}
