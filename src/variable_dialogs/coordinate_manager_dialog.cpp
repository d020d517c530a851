#include "variable_dialogs/coordinate_manager_dialog.h"

#include "dialogs/window_size.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum Column { IndexColumn = 0, FirstAxisColumn = 1, LastAxisColumn = 4, ModbusColumn = 5, ColumnCount = 6 };

// Register bases of the four axis values of coordinate 0; each further
// coordinate is two registers on.
const int kAxisRegisterBases[] = {0x11000, 0x12000, 0x13000, 0x14000};
const double kValueLimit = 1000000000.0;
const int kDecimals = 4;

QString valueText(double value)
{
    return QString::number(value, 'f', kDecimals);
}

double cellNumber(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    if (!item)
        return 0.0;
    bool ok = false;
    const double value = item->text().toDouble(&ok);
    return ok ? value : 0.0;
}

QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

std::optional<double> promptForValue(QWidget* parent, double current)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("编辑坐标值"));
    auto* spin = new QDoubleSpinBox(&dialog);
    spin->setDecimals(kDecimals);
    spin->setRange(-kValueLimit, kValueLimit);
    spin->setValue(current);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(spin);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return spin->value();
}

void showInformation(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

} // namespace

CoordinateManagerDialog::CoordinateManagerDialog(QWidget* parent)
    : QDialog(parent), m_valuePrompt(promptForValue), m_notifier(showInformation)
{
    auto* layout = new QVBoxLayout(this);

    m_table = new QTableWidget(kRowCount, ColumnCount, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("X"), QStringLiteral("Y"),
                                        QStringLiteral("Z"), QStringLiteral("U"),
                                        QStringLiteral("modbus设定值地址")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(IndexColumn, 60);
    for (int column = FirstAxisColumn; column <= LastAxisColumn; ++column)
        m_table->setColumnWidth(column, 120);
    // A double click opens the value editor; typing still edits in place.
    m_table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    layout->addWidget(m_table);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch();
    m_saveButton = new QPushButton(QStringLiteral("保存"), this);
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    buttonRow->addWidget(m_saveButton);
    buttonRow->addWidget(m_closeButton);
    layout->addLayout(buttonRow);

    connect(m_table, &QTableWidget::cellDoubleClicked, this, &CoordinateManagerDialog::onCellDoubleClicked);
    connect(m_saveButton, &QPushButton::clicked, this, &CoordinateManagerDialog::onSaveButtonClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    initTableData();
    syncFromStaticData();

    setWindowTitle(QStringLiteral("坐标管理器"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    window_size::setMinimumWithinScreen(this, {700, 400});
    setSizeGripEnabled(true);
    window_size::resizeWithinScreen(this, {1000, 600});
}

QString CoordinateManagerDialog::modbusAddressText(int row)
{
    QStringList parts;
    const char* const axes[] = {"X", "Y", "Z", "U"};
    for (int axis = 0; axis < 4; ++axis) {
        parts.append(QStringLiteral("%1 4x%2")
                         .arg(QLatin1String(axes[axis]))
                         .arg(kAxisRegisterBases[axis] + 2 * row, 5, 16, QLatin1Char('0')));
    }
    return parts.join(QLatin1Char('_'));
}

void CoordinateManagerDialog::setValuePrompt(ValuePrompt prompt)
{
    m_valuePrompt = std::move(prompt);
}

void CoordinateManagerDialog::setNotifier(Notifier notifier)
{
    m_notifier = std::move(notifier);
}

void CoordinateManagerDialog::initTableData()
{
    for (int row = 0; row < kRowCount; ++row) {
        m_table->setItem(row, IndexColumn, readOnlyItem(QString::number(row)));
        for (int column = FirstAxisColumn; column <= LastAxisColumn; ++column)
            m_table->setItem(row, column, new QTableWidgetItem(valueText(0.0)));
        updateModbusAddress(row);
    }
}

void CoordinateManagerDialog::updateModbusAddress(int row)
{
    m_table->setItem(row, ModbusColumn, readOnlyItem(modbusAddressText(row)));
}

void CoordinateManagerDialog::syncFromStaticData()
{
    for (int row = 0; row < kRowCount; ++row) {
        auto it = s_coordinateData.constFind(row);
        if (it == s_coordinateData.cend())
            continue;
        const double values[] = {it->x, it->y, it->z, it->u};
        for (int axis = 0; axis < 4; ++axis)
            m_table->item(row, FirstAxisColumn + axis)->setText(valueText(values[axis]));
    }
}

void CoordinateManagerDialog::syncToStaticData()
{
    for (int row = 0; row < kRowCount; ++row) {
        CoordinateTable::setCoordinate(row, cellNumber(m_table, row, 1), cellNumber(m_table, row, 2),
                                       cellNumber(m_table, row, 3), cellNumber(m_table, row, 4));
    }
}

void CoordinateManagerDialog::onSaveButtonClicked()
{
    syncToStaticData();
    if (m_notifier)
        m_notifier(this, QStringLiteral("提示"), QStringLiteral("坐标数据已保存！"));
}

void CoordinateManagerDialog::onCellDoubleClicked(int row, int column)
{
    if (column < FirstAxisColumn || column > LastAxisColumn || row < 0 || row >= kRowCount)
        return;
    if (!m_valuePrompt)
        return;
    const std::optional<double> value = m_valuePrompt(this, cellNumber(m_table, row, column));
    if (!value)
        return;
    m_table->item(row, column)->setText(valueText(*value));
    syncToStaticData();
}
