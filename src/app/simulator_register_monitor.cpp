/*
 * Shows one register bank of the simulated controller as a ten-column table that can be searched,
 * edited and exported as CSV. The position in the type list, m_current, picks both the description
 * in m_types and the bank in kBanks, and reads, writes, titles and tooltips follow it. A change of
 * type, a search, a refresh and the timer all lead to loadRegisters, which rebuilds the cells from
 * the simulator with the table's signals blocked. Edits go the other way, through onCellChanged to
 * writeRegister, and input that isn't a valid word is replaced by the register's present value.
 */
#include "app/simulator_register_monitor.h"

#include "app/simulator_table_edit.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "simulator/controller_simulator.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using WB = Tessary::RegisterBanks::WordBank;

// The banks behind the type list, by position.
constexpr WB kBanks[] = {WB::G, WB::W, WB::T, WB::C, WB::X, WB::Y16, WB::Z, WB::U};
// Loading, editing and export all map register i to row i / 10 and column i % 10, so register 123
// is in row 12, column 3.
constexpr int kColumns = 10;

} // namespace

// The order matters: m_types must be filled before setupUI, which lists the types and loads the
// first table, and the timer starts last, when the table it reloads exists.
RegisterMonitorDialog::RegisterMonitorDialog(std::shared_ptr<Tessary::ControllerSimulator> simulator, QWidget* parent)
    : QDialog(parent), m_sim(std::move(simulator))
{
    m_timer = new QTimer(this);
    setWindowTitle(QStringLiteral("寄存器监控器 - 多类型寄存器监控监控"));
    // Clearing this hint keeps the frame resizable on Windows.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    window_size::setMinimumWithinScreen(this, {700, 450});
    setSizeGripEnabled(true);
    window_size::resizeWithinScreen(this, {1000, 700});
    // The order must match kBanks entry for entry, since one index is used for both. The code
    // forms the register names and the suggested file name; the count sets the number of rows and
    // the highest index that is read or written.
    m_types = {
        {QStringLiteral("通用寄存器 (G)"), QStringLiteral("G"), 720},
        {QStringLiteral("32位寄存器 (W)"), QStringLiteral("W"), 480},
        {QStringLiteral("定时器寄存器 (T)"), QStringLiteral("T"), 68},
        {QStringLiteral("计数器寄存器 (C)"), QStringLiteral("C"), 68},
        {QStringLiteral("X轴位置寄存器"), QStringLiteral("X"), 128},
        {QStringLiteral("Y轴位置寄存器"), QStringLiteral("Y"), 128},
        {QStringLiteral("Z轴位置寄存器"), QStringLiteral("Z"), 128},
        {QStringLiteral("U轴位置寄存器"), QStringLiteral("U"), 128},
    };
    setupUI();
    connect(m_timer, &QTimer::timeout, this, &RegisterMonitorDialog::onTimerTimeout);
    m_timer->start(1500);
}

void RegisterMonitorDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    m_dialogs.set(std::move(dialogs));
}

void RegisterMonitorDialog::setupUI()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(10, 10, 10, 10);

    auto* top = new QHBoxLayout;
    auto* typeLabel = new QLabel(QStringLiteral("寄存器类型:"), this);
    typeLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    top->addWidget(typeLabel);
    m_typeBox = new QComboBox(this);
    for (const RegTypeConfig& t : m_types)
        m_typeBox->addItem(QStringLiteral("%1 - %2个").arg(t.label).arg(t.count));
    m_typeBox->setFixedWidth(220);
    m_typeBox->setStyleSheet(QStringLiteral(
        "QComboBox { border: 2px solid #e53935; border-radius: 4px; padding: 5px; background-color: white; }"
        "QComboBox::drop-down { border-left: none; }"
        "QComboBox QAbstractItemView { border: 1px solid #ccc; selection-background-color: #e53935; }"));
    top->addWidget(m_typeBox);
    top->addStretch();
    m_searchField = new QLineEdit(this);
    m_searchField->setPlaceholderText(QStringLiteral("搜索寄存器编号..."));
    m_searchField->setFixedWidth(200);
    m_searchField->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #ccc; border-radius: 4px; padding: 5px; }"));
    top->addWidget(m_searchField);
    m_refreshButton = new QPushButton(QStringLiteral("刷新"), this);
    m_exportButton = new QPushButton(QStringLiteral("导出"), this);
    m_refreshButton->setFixedWidth(60);
    m_exportButton->setFixedWidth(60);
    m_refreshButton->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #e53935; color: white; border: none; border-radius: 4px; padding: 5px 10px; }"
        "QPushButton:hover { background-color: #c62828; }"));
    m_exportButton->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #ff9800; color: white; border: none; border-radius: 4px; padding: 5px 10px; }"
        "QPushButton:hover { background-color: #f57c00; }"));
    top->addWidget(m_refreshButton);
    top->addWidget(m_exportButton);
    layout->addLayout(top);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: #666;"));
    layout->addWidget(m_titleLabel);
    updateTableTitle();

    auto* frame = new QFrame(this);
    frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #ccc; border-radius: 4px; background-color: white; }"));
    auto* frameLayout = new QVBoxLayout(frame);
    m_table = new QTableWidget(frame);
    m_table->setColumnCount(kColumns);
    m_table->setAlternatingRowColors(true);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    m_table->setStyleSheet(QStringLiteral(
        "QTableWidget { gridline-color: #ddd; }"
        "QHeaderView::section { background-color: #c62828; color: white; padding: 8px; font-weight: bold; }"
        "QTableWidget::item { padding: 5px; text-align: center; }"
        "QTableWidget::item:alternate { background-color: #f5f5f5; }"
        "QTableWidget::item:selected { background-color: #ffe0b2; }"));
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setStretchLastSection(true);
    frameLayout->addWidget(m_table);
    layout->addWidget(frame);

    // Connected after the list is filled. The first addItem moves the current index from -1 to 0,
    // which would otherwise call onRegTypeChanged before the title label and the table exist.
    connect(m_typeBox, &QComboBox::currentIndexChanged, this, &RegisterMonitorDialog::onRegTypeChanged);
    connect(m_searchField, &QLineEdit::textChanged, this, &RegisterMonitorDialog::onSearch);
    connect(m_refreshButton, &QPushButton::clicked, this, &RegisterMonitorDialog::onRefresh);
    connect(m_exportButton, &QPushButton::clicked, this, &RegisterMonitorDialog::onExport);
    connect(m_table, &QTableWidget::cellChanged, this, &RegisterMonitorDialog::onCellChanged);
    loadRegisters();
}

// Neither this nor writeRegister checks the index. The callers keep it below the count of the
// current type.
uint16_t RegisterMonitorDialog::readRegister(int index) const
{
    return m_sim->banks().word(kBanks[m_current], uint32_t(index));
}

void RegisterMonitorDialog::writeRegister(int index, uint16_t value)
{
    m_sim->banks().setWord(kBanks[m_current], uint32_t(index), value);
}

// Returns the tooltip for a register that a project variable occupies and reports through named
// whether there is one. Only G and W have variables to look up; for the other types, a missing
// table or a variable without a name, the result is empty and named is false.
QString RegisterMonitorDialog::toolTipOf(int index, bool* named) const
{
    *named = false;
    const QString code = m_types[m_current].code;
    if (code != QLatin1String("G") && code != QLatin1String("W"))
        return QString();
    TypedVariableManager* manager = TypedVariableManager::getInstance();
    TypedVariableTable* table = manager ? manager->getTable(code) : nullptr;
    // A W variable holds two words, 2 x index and the one after it.
    const int variableIndex = code == QLatin1String("W") ? index / 2 : index;
    // W6 and W7 both give variable index 3, so the two cells show the same variable, each under
    // its own register name.
    const VariableEntry* entry = table ? table->getVariableByIndex(variableIndex) : nullptr;
    if (!entry || entry->name.isEmpty())
        return QString();
    *named = true;
    const QString scope = entry->isGlobal ? QStringLiteral("全局") : QStringLiteral("局部(%1)").arg(entry->nodeId);
    // This form of arg fills all four places in one pass, so a percent sign within a variable's
    // name isn't mistaken for a place mark.
    QString tip = QStringLiteral("%1\n变量名: %2\n作用域: %3\n地址: %4")
                      .arg(QStringLiteral("%1%2").arg(code).arg(index), entry->name, scope,
                           QString::number(entry->address));
    if (!entry->description.isEmpty())
        tip += QStringLiteral("\n描述: %1").arg(entry->description);
    return tip;
}

// Rebuilds the whole table for the current type. Values, tooltips, bold names and search marks are
// all made anew, so nothing is left over from the type or search shown before.
void RegisterMonitorDialog::loadRegisters()
{
    // Setting an item emits cellChanged. Unblocked, filling the table would run onCellChanged for
    // each cell as if the user had typed the value.
    const QSignalBlocker block(m_table);
    const RegTypeConfig& type = m_types[m_current];
    // Rounds up so that a partly filled last row counts: 68 registers give 77 / 10 = 7 rows, 128
    // give 13.
    const int rows = (type.count + kColumns - 1) / kColumns;
    m_table->setRowCount(rows);
    QStringList columns, rowNames;
    // A register's number is the sum of its two headers: row G120 and column G3 meet at G123.
    for (int c = 0; c < kColumns; ++c)
        columns << QStringLiteral("%1%2").arg(type.code).arg(c);
    for (int r = 0; r < rows; ++r)
        rowNames << QStringLiteral("%1%2").arg(type.code).arg(r * kColumns);
    m_table->setHorizontalHeaderLabels(columns);
    m_table->setVerticalHeaderLabels(rowNames);
    // Upper case matches the type codes, so "g12" finds G12 and G120. The test looks for the text
    // anywhere in the name, so "12" also finds G112. Matches are coloured; the other registers
    // stay in view.
    const QString search = m_searchField->text().trimmed().toUpper();
    for (int i = 0; i < type.count; ++i) {
        auto* cell = new QTableWidgetItem(QString::number(readRegister(i)));
        cell->setTextAlignment(Qt::AlignCenter);
        bool named = false;
        const QString tip = toolTipOf(i, &named);
        if (named) {
            cell->setToolTip(tip);
            QFont font = cell->font();
            font.setWeight(QFont::Bold);
            cell->setFont(font);
        }
        if (!search.isEmpty() && QStringLiteral("%1%2").arg(type.code).arg(i).contains(search))
            cell->setBackground(QColor(255, 255, 153));
        // The table takes ownership of the new item and deletes the one it replaces, so repeated
        // loading doesn't pile up cells.
        m_table->setItem(i / kColumns, i % kColumns, cell);
    }
    // Cells of the last row beyond the count stay empty.
    for (int i = type.count; i < rows * kColumns; ++i)
        delete m_table->takeItem(i / kColumns, i % kColumns);
}

void RegisterMonitorDialog::updateTableTitle()
{
    const RegTypeConfig& type = m_types[m_current];
    m_titleLabel->setText(QStringLiteral("实时监控: %1 - 共%2个寄存器").arg(type.label).arg(type.count));
}

void RegisterMonitorDialog::onRegTypeChanged(int index)
{
    // QComboBox reports -1 when nothing is selected. m_current indexes m_types and kBanks
    // unchecked, so it must never take such a value.
    if (index < 0 || index >= m_types.size())
        return;
    // Set before the two calls below, which read the type from it.
    m_current = index;
    updateTableTitle();
    loadRegisters();
}

void RegisterMonitorDialog::onSearch()
{
    loadRegisters();
}

void RegisterMonitorDialog::onRefresh()
{
    loadRegisters();
}

void RegisterMonitorDialog::onTimerTimeout()
{
    // Loading replaces the item under the open editor, which would disturb what the user is
    // typing. This round is skipped, and the next one comes 1.5 seconds later.
    if (simulatorTableIsEditing(m_table))
        return;
    loadRegisters();
}

// Takes a value typed by the user to the simulator. Programmatic changes from loadRegisters don't
// arrive here because that method blocks the table's signals.
void RegisterMonitorDialog::onCellChanged(int row, int column)
{
    const int index = row * kColumns + column;
    // The last row can have cells with no register behind them: with 68 registers, indexes 68 and
    // 69. Text typed there is not written, and the next load removes it.
    if (index >= m_types[m_current].count)
        return;
    const QTableWidgetItem* cell = m_table->item(row, column);
    bool ok = false;
    // Base 10 refuses hexadecimal, signs such as "-1" and empty text. A missing cell leaves ok
    // false and is handled the same way.
    const uint value = cell ? cell->text().trimmed().toUInt(&ok, 10) : 0;
    // The limit has to be tested before the cast to 16 bits, which would turn 65536 into 0.
    if (!ok || value > 65535) {
        // Puts the register's present value back in place of the refused text.
        loadRegisters();
        return;
    }
    writeRegister(index, uint16_t(value));
}

// Writes all registers of the current type, whatever the search field holds. Values are read from
// the simulator as each line is built, not from the table, so they can be newer than those on
// screen.
void RegisterMonitorDialog::onExport()
{
    const RegTypeConfig& type = m_types[m_current];
    const QString path = dialogs().getSaveFileName(this, QStringLiteral("导出寄存器数据"),
                                                   QStringLiteral("%1寄存器数据.csv").arg(type.code),
                                                   QStringLiteral("CSV文件 (*.csv)"));
    // An empty path means the user cancelled, so no message is shown.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        dialogs().warning(this, QStringLiteral("导出失败"), QStringLiteral("无法打开文件进行写入"));
        return;
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    QStringList header{QStringLiteral("寄存器编号")};
    for (int c = 0; c < kColumns; ++c)
        header << QStringLiteral("%1%2").arg(type.code).arg(c);
    out << header.join(QLatin1Char(',')) << '\n';
    const int rows = (type.count + kColumns - 1) / kColumns;
    for (int r = 0; r < rows; ++r) {
        // Each line begins with the name of its first register, as in the table's row headers,
        // under the heading added first to the header line.
        QStringList fields{QStringLiteral("%1%2").arg(type.code).arg(r * kColumns)};
        for (int c = 0; c < kColumns; ++c) {
            const int i = r * kColumns + c;
            // Places beyond the count become empty fields, so each line has eleven, like the
            // header. The last line for T is T60, eight values and two empty fields.
            fields << (i < type.count ? QString::number(readRegister(i)) : QString());
        }
        out << fields.join(QLatin1Char(',')) << '\n';
    }
    // The stream buffers its text and flushes it when the file closes, so this comes before the
    // message that reports the export.
    file.close();
    dialogs().information(this, QStringLiteral("导出成功"), QStringLiteral("寄存器数据已成功导出到:\n%1").arg(path));
}
